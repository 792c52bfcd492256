#pragma once

#include "monitoring/SystemMonitor.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/LineRaster.h"
#include "views/kit/ViewTheme.h"

#include <QList>
#include <array>
#include <QPointF>
#include <QVector>
#include <QWidget>

// Small history charts that fill whatever frame they are given, oldest
// sample at the left edge and the newest at the right, over two faint dashed
// guide lines at one and two thirds of the height. No axes, labels or
// interaction, no animation: every paint draws the data it has now. The
// grid is kept as a picture; the area, shadow and lines are computed per
// pixel into one image with it (LineRaster), which costs a refresh far less
// than stroking paths. Repaints without new data reuse that image.
//
// SparklineView: one series (e.g. CPU load in percent), each value clamped to
// 0...maxScale (NaN as 0), as a 2-point line with a soft shadow over an area
// fading from the colour at 25 % at the top to nothing at the bottom.
//
//     auto* cpu = new SparklineView(NamedColor::Blue, 100);
//     cpu->setData(monitor.cpuHistory);
//
// NetworkSparklineView: upload (purple) and download (cyan) rates as two
// 1.5-point lines, not clamped: a rate above the scale runs past the top
// edge, where the view's frame cuts it.
//
//     auto* net = new NetworkSparklineView;
//     net->setData(monitor.networkHistory, peak);
//
// Both are read as a chart named by the name their owner gives them.
//
// Sparklines:: holds the geometry as pure functions.
namespace Sparklines {

// Horizontal distance between neighbouring points.
qreal stepX(qreal width, qsizetype count);
// The value drawn at the top edge: maxScale when above 1, else 1.
double topValue(double maxScale);
// A value of the single series as drawn: NaN → 0, then into [0, maxScale].
double clampValue(double value, double maxScale);
// y of a value (0 at the bottom, topValue at the top); not finite values
// and values far outside are kept within a few heights of the frame.
qreal y(double value, qreal height, double topValue);
QVector<QPointF> points(const QList<double>& data, qreal width, qreal height, double maxScale);
enum class Direction { up, down };
QVector<QPointF> networkPoints(const QList<SystemMonitor::NetworkSample>& data, Direction direction, qreal width,
                               qreal height, double maxScale);
// The two guide lines' y.
std::array<qreal, 2> gridLines(qreal height);

} // namespace Sparklines

class SparklineView : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    explicit SparklineView(const ViewColor& color = NamedColor::Blue, double maxScale = 100, QWidget* parent = nullptr);

    void setData(const QList<double>& data);
    const QList<double>& data() const { return m_data; }
    void setColor(const ViewColor& color);
    ViewColor color() const { return m_color; }
    void setMaxScale(double maxScale);
    double maxScale() const { return m_maxScale; }

    QSize sizeHint() const override { return QSize(120, 40); }
    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
    QString accessibleText() const override { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_data;
    ViewColor m_color;
    double m_maxScale;
    // The last frame, kept for repaints while the data stay the same.
    LineRaster::Canvas m_canvas;
    LineRaster::PolylineDistance m_line;
    LineRaster::PolylineDistance m_shadow;
    bool m_painted = false;
};

class NetworkSparklineView : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    explicit NetworkSparklineView(QWidget* parent = nullptr);

    void setData(const QList<SystemMonitor::NetworkSample>& data, double maxScale);
    const QList<SystemMonitor::NetworkSample>& data() const { return m_data; }
    double maxScale() const { return m_maxScale; }

    QSize sizeHint() const override { return QSize(120, 40); }
    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
    QString accessibleText() const override { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SystemMonitor::NetworkSample> m_data;
    double m_maxScale = 1;
    LineRaster::Canvas m_canvas;
    LineRaster::PolylineDistance m_down;
    LineRaster::PolylineDistance m_up;
    bool m_painted = false;
};
