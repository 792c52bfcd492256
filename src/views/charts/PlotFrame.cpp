#include "views/charts/PlotFrame.h"

#include "views/charts/ChartView.h"

#include <QPainter>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>

#include <cmath>
#include <vector>

namespace {

// The grid and axis items of the chart lie under its series, as the axes'
// own would.
constexpr qreal kFrameZ = 2.5;

// The device pixel a position falls in; a position on a pixel boundary, to a
// hair, belongs to the pixel after it.
qreal pixelAt(qreal deviceCoordinate)
{
    return std::floor(deviceCoordinate + 1e-6);
}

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
    // whole pixels in the item's coordinates.
    const QTransform toDevice = painter->deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return;
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    const QRectF device = toDevice.mapRect(plot);
    const qreal left = pixelAt(device.left());
    const qreal right = pixelAt(device.right());
    const qreal top = pixelAt(device.top());
    const qreal bottom = pixelAt(device.bottom());
    const qreal tick = std::max<qreal>(1, std::round(kTickLength * std::fabs(toDevice.m11())));

    painter->save();
    painter->setPen(Qt::NoPen);
    const auto fill = [&](qreal x1, qreal y1, qreal x2, qreal y2, const QColor& color) {
        painter->fillRect(fromDevice.mapRect(QRectF(QPointF(x1, y1), QPointF(x2, y2))), color);
    };

    // The grid, leaving out the lines the axes draw.
    std::vector<qreal> columns;
    if (xAxis) {
        const QColor grid = penColor(xAxis, true);
        for (const double value : marksOf(xAxis)) {
            const auto x = m_view.chartX(value);
            if (!x)
                continue;
            const qreal column = pixelAt(toDevice.map(QPointF(*x, plot.top())).x());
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
            const qreal row = pixelAt(toDevice.map(QPointF(plot.left(), *y)).y());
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
