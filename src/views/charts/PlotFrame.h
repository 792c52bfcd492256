#pragma once

#include <QGraphicsObject>

class ChartView;

// The lines of a chart's frame: the grid at its axes' marks, the value
// axis' line along the plot's left edge, the time axis' line along its
// bottom, and the ticks outside them. Each line is one device pixel wide and
// covers whole device pixels, at any scale: positions are rounded to the
// pixels of the device painted on when painting, so that no line is smeared
// over two pixels, and the left edge and the value axis' line are one line.
//
// The axes' own lines and grid are hidden (see ChartView::styleAxis); their
// pens give the colours here.
class PlotFrame final : public QGraphicsObject {
public:
    explicit PlotFrame(ChartView& view);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Ticks reach this far outside the plot, in points.
    static constexpr qreal kTickLength = 4;

    // Called when the plot area changes.
    void plotAreaChanged();

private:
    ChartView& m_view;
    QRectF m_bounds;
};
