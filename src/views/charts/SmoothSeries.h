#pragma once

#include "common/NamedColor.h"

#include <QList>
#include <QObject>
#include <QPointF>

class ChartView;
class QAbstractAxis;
class QAreaSeries;
class QLineSeries;

// How a smooth series is drawn.
struct SmoothSeriesStyle {
    enum class Fill {
        None,     // the line alone
        Gradient, // from the colour at topOpacity under the line to bottomOpacity at zero
        Flat,     // the colour at topOpacity
    };

    NamedColor color = NamedColor::Blue;
    qreal lineWidth = 2;
    QList<qreal> dash; // on, off, … in points; empty for a solid line
    Fill fill = Fill::None;
    qreal fillTopOpacity = 0.4;
    qreal fillBottomOpacity = 0.01;
};

// One data series drawn as a monotone curve (see MonotoneCurve), optionally
// with an area filled from zero up to its own line: never stacked on another
// series. The series belong to the chart. The curve is sampled for the plot's width and sampled again when
// that changes; colours follow the view's appearance.
class SmoothSeries : public QObject {
    Q_OBJECT
public:
    SmoothSeries(ChartView& view, const QString& name, const SmoothSeriesStyle& style, QAbstractAxis* xAxis,
                 QAbstractAxis* yAxis);

    // The data points, x increasing (out-of-order points are sorted, points
    // that are not finite left out).
    void setPoints(const QList<QPointF>& points);
    const QList<QPointF>& points() const { return m_points; }

    QLineSeries* line() const { return m_line; }
    // The filled area, none without a fill. Its lower series lies at zero
    // under the whole line.
    QAreaSeries* area() const { return m_area; }

    const SmoothSeriesStyle& style() const { return m_style; }

private:
    void resample();
    void applyColors();

    ChartView& m_view;
    SmoothSeriesStyle m_style;
    QList<QPointF> m_points;
    QLineSeries* m_line = nullptr;
    QLineSeries* m_lower = nullptr;
    QAreaSeries* m_area = nullptr;
    qreal m_sampledWidth = -1;
};
