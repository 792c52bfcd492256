#pragma once

#include "common/NamedColor.h"

#include <QMargins>
#include <QtCharts/QChartView>

#include <optional>

class PlotFrame;
class QAbstractAxis;

// The chart widget every view uses: a chart with no background, legend or
// margins of its own (the card around it has them), axes and series in the
// named colours of the view's light or dark appearance, repainted when the
// appearance changes, and pointer tracking over the plot area.
//
// x values are plain numbers in the unit of the horizontal axis (seconds
// since 1970 for time axes).
//
// The chart's own items (series, axes, grid) paint into kept pictures, so a
// repaint that moves the hover rule blits them instead of drawing them again.
// An item does not always drop its picture when its points change within the
// same bounds, so every picture is dropped whenever any series' points, any
// axis' range or the plot area change: no picture outlives the data it shows.
// Texts and the marks the views add (rules, points, read-outs) keep none.
class ChartView : public QChartView {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    // Light or dark, from the window colour this widget is given.
    bool isDark() const;
    QColor color(NamedColor color, qreal opacity = 1.0) const;

    // The first horizontal axis and the position of an x value on it, in the
    // chart's coordinates; none without an axis or outside its range.
    QAbstractAxis* xAxis() const;
    std::optional<qreal> chartX(double x) const;
    // The y position of a value on a vertical axis, in the chart's coordinates.
    std::optional<qreal> chartY(double y, QAbstractAxis* yAxis) const;
    // The x value at a point of the widget; none outside the plot area.
    std::optional<double> xValueAt(QPointF widgetPos) const;

    // Gives an axis the chart's fonts and colours, now and on every change
    // of appearance. The axis helpers call this. Its line, ticks and grid
    // are drawn by the chart's frame (PlotFrame), on whole device pixels.
    void styleAxis(QAbstractAxis* axis);

    // A font of the widget's family at a size in points.
    QFont fontOfSize(qreal pointSize, QFont::Weight weight = QFont::Normal) const;

    // Axis label, grid and tick colours as named colours with opacity.
    static constexpr qreal kLabelOpacity = 0.5;
    static constexpr qreal kGridOpacity = 0.1;
    static constexpr qreal kTickOpacity = 0.2;
    static constexpr qreal kAxisLabelPointSize = 9;
    // Room around the plot for the outermost axis labels (a time label that
    // needs more moves inward).
    static constexpr QMargins kMargins { 2, 8, 24, 2 };

    // Makes room above the plot for annotations this high.
    void reserveTopRoom(qreal height);

signals:
    // The appearance changed: whoever painted in named colours paints again.
    void appearanceChanged();
    // The pointer is over the plot area at this x value.
    void hovered(double x);
    // The pointer left the plot area (or the widget).
    void hoverEnded();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyAppearance();
    void endHover();
    // Follows every series and axis of the chart for changes of content.
    void watchContent();
    void contentChanged();
    void frameChanged();

    PlotFrame* m_frame;
    bool m_dark = false;
    bool m_hovering = false;
    bool m_picturesStale = true;
};
