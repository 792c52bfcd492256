#include "views/charts/PlotFrame.h"

#include "views/charts/ChartView.h"
#include "views/charts/DevicePixels.h"

#include <QPainter>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>

#include <cmath>
#include <vector>

namespace {

// The grid and axis items of the chart lie under its series, as the axes'
// own would.
constexpr qreal kFrameZ = 2.5;

std::vector<double> marksOf(QAbstractAxis* axis)
{
    std::vector<double> marks;
    if (auto* categories = qobject_cast<QCategoryAxis*>(axis)) {
        for (const QString& label : categories->categoriesLabels()) {
            const double value = categories->endValue(label);
            if (value >= categories->min() && value <= categories->max())
                marks.push_back(value);
        }
    }
    return marks;
}

QColor penColor(const QAbstractAxis* axis, bool grid)
{
    return axis ? (grid ? axis->gridLinePen() : axis->linePen()).color() : QColor();
}

} // namespace

PlotFrame::PlotFrame(ChartView& view)
    : QGraphicsObject(view.chart())
    , m_view(view)
{
    setZValue(kFrameZ);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void PlotFrame::plotAreaChanged()
{
    const QRectF plot = m_view.chart()->plotArea();
    // The ticks and the pixels the edges are rounded into lie just outside.
    const qreal margin = kTickLength + 2;
    const QRectF bounds = plot.adjusted(-margin, -2, 2, margin);
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    update();
}

QRectF PlotFrame::boundingRect() const
{
    return m_bounds;
}

void PlotFrame::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF plot = m_view.chart()->plotArea();
    if (plot.isEmpty())
        return;
    const QList<QAbstractAxis*> horizontal = m_view.chart()->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> vertical = m_view.chart()->axes(Qt::Vertical);
    QAbstractAxis* xAxis = horizontal.isEmpty() ? nullptr : horizontal.first();
    QAbstractAxis* yAxis = vertical.isEmpty() ? nullptr : vertical.first();

    // Everything is placed in device pixels, then drawn as rectangles of
    // whole pixels.
    const std::optional<DevicePixels> pixels = DevicePixels::of(*painter);
    if (!pixels)
        return;
    const qreal left = pixels->column(plot.left());
    const qreal right = pixels->column(plot.right());
    const qreal top = pixels->row(plot.top());
    const qreal bottom = pixels->row(plot.bottom());
    const qreal tick = pixels->heightInPixels(kTickLength);

    painter->save();
    painter->setPen(Qt::NoPen);
    const auto fill = [&](qreal x1, qreal y1, qreal x2, qreal y2, const QColor& color) {
        pixels->fill(*painter, x1, y1, x2, y2, color);
    };

    // The grid, leaving out the lines the axes draw.
    std::vector<qreal> columns;
    if (xAxis) {
        const QColor grid = penColor(xAxis, true);
        for (const double value : marksOf(xAxis)) {
            const auto x = m_view.chartX(value);
            if (!x)
                continue;
            const qreal column = pixels->column(*x);
            columns.push_back(column);
            if (column != left)
                fill(column, top, column + 1, bottom, grid);
        }
    }
    std::vector<qreal> rows;
    if (yAxis) {
        const QColor grid = penColor(yAxis, true);
        for (const double value : marksOf(yAxis)) {
            const auto y = m_view.chartY(value, yAxis);
            if (!y)
                continue;
            const qreal row = pixels->row(*y);
            rows.push_back(row);
            if (row != bottom)
                fill(left + 1, row, right + 1, row + 1, grid);
        }
    }

    // The axes: the value axis' line up the left edge with its ticks left
    // of it, the time axis' line along the bottom with its ticks below.
    if (yAxis) {
        const QColor line = penColor(yAxis, false);
        fill(left, top, left + 1, bottom + 1, line);
        for (const qreal row : rows)
            fill(left - tick, row, left, row + 1, line);
    }
    if (xAxis) {
        const QColor line = penColor(xAxis, false);
        fill(yAxis ? left + 1 : left, bottom, right + 1, bottom + 1, line);
        for (const qreal column : columns)
            fill(column, bottom + 1, column + 1, bottom + 1 + tick, line);
    }
    painter->restore();
}
