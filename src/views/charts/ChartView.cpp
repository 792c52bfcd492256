/*
 * Builds the chart widget the views share and carries its appearance, its mapping between values
 * and positions, its picture caching and its hover tracking. The constructor strips the chart to a
 * bare plot, records whether the palette is dark and styles any axes through applyAppearance;
 * changeEvent repeats that styling only when light and dark swap. chartX, chartY and xValueAt
 * convert between axis values and chart coordinates, and all of them rely on rangeOf, which
 * accepts only a value axis with a positive range. Each paint first looks over the chart's series
 * and axes, drops every kept picture if content changed, and then lets the chart's own items keep
 * pictures again. Mouse moves turn into hovered signals while the pointer is over the plot, and a
 * single hoverEnded follows when it leaves.
 */
#include "views/charts/ChartView.h"

#include "views/charts/PlotFrame.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QXYSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsObject>
#include <QGraphicsLayout>
#include <QMouseEvent>

#include <cmath>

ChartView::ChartView(QWidget* parent)
    : QChartView(new QChart, parent)
    , m_frame(new PlotFrame(*this))
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    // Tracking is set on both the view and its viewport so that mouseMoveEvent arrives without a
    // button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // A picture, not a control: no key does anything here, so the keyboard
    // passes over it (its name still reaches assistive technologies).
    setFocusPolicy(Qt::NoFocus);

    QChart* c = chart();
    c->setBackgroundVisible(false);
    c->setPlotAreaBackgroundVisible(false);
    c->setBackgroundRoundness(0);
    c->setMargins(kMargins);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->legend()->setVisible(false);
    c->setAnimationOptions(QChart::NoAnimation);
    // This must be set before applyAppearance, because color() resolves named colours by it and
    // changeEvent compares against it.
    m_dark = isDark();
    applyAppearance();
    connect(c, &QChart::plotAreaChanged, this, &ChartView::contentChanged);
    connect(c, &QChart::plotAreaChanged, this, [this] { m_frame->plotAreaChanged(); });
}

bool ChartView::isDark() const
{
    // Lightness runs from 0 to 255: a window colour of lightness 40 counts as dark, and one of 200
    // counts as light.
    return palette().color(QPalette::Window).lightness() < 128;
}

QColor ChartView::color(NamedColor named, qreal opacity) const
{
    QColor c = NamedColors::resolve(named, m_dark);
    // The opacity scales the colour's own alpha: a named colour at alpha 0.8 with opacity 0.5 ends
    // at 0.4.
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

QFont ChartView::fontOfSize(qreal pointSize, QFont::Weight weight) const
{
    QFont f = font();
    f.setPointSizeF(pointSize);
    f.setWeight(weight);
    return f;
}

QAbstractAxis* ChartView::xAxis() const
{
    const QList<QAbstractAxis*> axes = chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : axes.first();
}

namespace {
std::optional<std::pair<double, double>> rangeOf(const QAbstractAxis* axis)
{
    const auto* value = qobject_cast<const QValueAxis*>(axis);
    // A category axis, a range with max at or below min, or a NaN bound gives none, which also
    // keeps the divisions below from dividing by zero.
    if (!value || !(value->max() > value->min()))
        return std::nullopt;
    return std::make_pair(value->min(), value->max());
}
} // namespace

std::optional<qreal> ChartView::chartX(double x) const
{
    const auto range = rangeOf(xAxis());
    // An x outside the range or a NaN gives none. chartY makes no such bound check, so its values
    // beyond the range land outside the plot.
    if (!range || !(x >= range->first && x <= range->second))
        return std::nullopt;
    const QRectF plot = chart()->plotArea();
    // With a range of 0 to 100 and a plot whose left is 10 and width is 200, x = 25 gives 10 +
    // 0.25 × 200 = 60.
    return plot.left() + (x - range->first) / (range->second - range->first) * plot.width();
}

std::optional<qreal> ChartView::chartY(double y, QAbstractAxis* yAxis) const
{
    const auto range = rangeOf(yAxis);
    if (!range || !std::isfinite(y))
        return std::nullopt;
    const QRectF plot = chart()->plotArea();
    // Chart y grows downward, so the position is measured up from the plot's bottom.
    return plot.bottom() - (y - range->first) / (range->second - range->first) * plot.height();
}

std::optional<double> ChartView::xValueAt(QPointF widgetPos) const
{
    // The point goes from widget to scene to chart coordinates, and is rounded to whole pixels by
    // toPoint.
    const QPointF inChart = chart()->mapFromScene(mapToScene(widgetPos.toPoint()));
    const QRectF plot = chart()->plotArea();
    const auto range = rangeOf(xAxis());
    if (!range || plot.width() <= 0 || !plot.contains(inChart))
        return std::nullopt;
    return range->first + (inChart.x() - plot.left()) / plot.width() * (range->second - range->first);
}

void ChartView::reserveTopRoom(qreal height)
{
    QMargins margins = chart()->margins();
    // The margin only grows and never shrinks here: a height of 13.2 asks for ceil(13.2) + 2 = 16.
    const int top = static_cast<int>(std::ceil(height)) + 2;
    if (margins.top() < top) {
        margins.setTop(top);
        chart()->setMargins(margins);
    }
}

void ChartView::styleAxis(QAbstractAxis* axis)
{
    if (!axis)
        return;
    axis->setLabelsFont(fontOfSize(kAxisLabelPointSize));
    axis->setTitleFont(fontOfSize(kAxisLabelPointSize));
    axis->setLabelsColor(color(NamedColor::Primary, kLabelOpacity));
    axis->setTitleBrush(color(NamedColor::Primary, kLabelOpacity));
    // The pens only carry the colours: the chart's frame draws the lines
    // on whole device pixels, where the axis' own would straddle two of
    // them and stand a fraction of a point off the plot's edge.
    const auto hairline = [](const QColor& c) {
        QPen pen(c, 1);
        pen.setCosmetic(true);
        return pen;
    };
    axis->setGridLinePen(hairline(color(NamedColor::Primary, kGridOpacity)));
    axis->setMinorGridLinePen(hairline(color(NamedColor::Primary, kGridOpacity / 2)));
    axis->setLinePen(hairline(color(NamedColor::Primary, kTickOpacity)));
    axis->setLineVisible(false);
    axis->setGridLineVisible(false);
    axis->setMinorGridLineVisible(false);
    axis->setShadesVisible(false);
    // UniqueConnection keeps a restyle on each appearance change from adding a second connection.
    if (auto* categories = qobject_cast<QCategoryAxis*>(axis))
        connect(categories, &QCategoryAxis::categoriesChanged, this, &ChartView::frameChanged, Qt::UniqueConnection);
    if (auto* values = qobject_cast<QValueAxis*>(axis))
        connect(values, &QValueAxis::rangeChanged, this, &ChartView::frameChanged, Qt::UniqueConnection);
    frameChanged();
}

void ChartView::frameChanged()
{
    m_frame->update();
}

void ChartView::applyAppearance()
{
    QChart* c = chart();
    // This covers only the axes present now; an axis added later needs its own styleAxis call.
    for (QAbstractAxis* axis : c->axes())
        styleAxis(axis);
    c->legend()->setLabelColor(color(NamedColor::Primary));
    c->legend()->setFont(fontOfSize(10));
    c->setTitleBrush(color(NamedColor::Primary));
}

void ChartView::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        const bool dark = isDark();
        // A palette change that keeps the same side of light or dark restyles nothing.
        if (dark != m_dark) {
            m_dark = dark;
            // Kept pictures were painted in the old named colours, so they must be dropped.
            m_picturesStale = true;
            applyAppearance();
            emit appearanceChanged();
        }
    }
}

namespace {

// Whether an item may keep a picture: Qt Charts' own items, which drop it
// when redrawn for new content (see ChartView::contentChanged), but not the
// texts, nor the plain graphics objects the views add.
bool keepsPicture(const QGraphicsItem* item)
{
    if (item->type() == QGraphicsTextItem::Type || item->type() == QGraphicsSimpleTextItem::Type)
        return false;
    // Only objects whose meta-object is exactly QGraphicsObject's keep none, meaning subclasses
    // that declare no meta-object of their own; Qt Charts' objects have their own meta-object and
    // keep one.
    if (const QGraphicsObject* object = item->toGraphicsObject())
        return object->metaObject() != &QGraphicsObject::staticMetaObject;
    return true;
}

void setPictures(QGraphicsItem* item, bool keep)
{
    for (QGraphicsItem* child : item->childItems()) {
        // Each child is visited, so the mode reaches every item in the chart's tree.
        const auto mode = keep && keepsPicture(child) ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache;
        if (child->cacheMode() != mode)
            child->setCacheMode(mode);
        setPictures(child, keep);
    }
}

} // namespace

void ChartView::contentChanged()
{
    // Only a flag is set here; the next paintEvent drops the pictures.
    m_picturesStale = true;
}

void ChartView::watchContent()
{
    // A connection made for the first time means new content.
    const auto follow = [this](const auto* sender, auto signal) {
        // A UniqueConnection that already exists is not made again and tests false, so only a new
        // connection marks the pictures stale.
        if (connect(sender, signal, this, &ChartView::contentChanged, Qt::UniqueConnection))
            m_picturesStale = true;
    };
    const auto watch = [&follow](const QXYSeries* series) {
        if (!series)
            return;
        follow(series, &QXYSeries::pointReplaced);
        follow(series, &QXYSeries::pointAdded);
        follow(series, &QXYSeries::pointRemoved);
        follow(series, &QXYSeries::pointsReplaced);
        follow(series, &QXYSeries::pointsRemoved);
    };
    for (const QAbstractSeries* series : chart()->series()) {
        if (const auto* xy = qobject_cast<const QXYSeries*>(series)) {
            watch(xy);
        } else if (const auto* area = qobject_cast<const QAreaSeries*>(series)) {
            watch(area->upperSeries());
            watch(area->lowerSeries());
        }
    }
    for (const QAbstractAxis* axis : chart()->axes()) {
        if (const auto* value = qobject_cast<const QValueAxis*>(axis)) {
            follow(value, &QValueAxis::rangeChanged);
            follow(value, &QValueAxis::tickCountChanged);
        }
    }
}

void ChartView::paintEvent(QPaintEvent* event)
{
    // Series and axes come and go, and so do the axes' items: look them
    // over at each paint. Content that changed since the last paint drops
    // every kept picture first.
    watchContent();
    if (m_picturesStale) {
        // Every item is set to NoCache first, which discards its picture, and the next step
        // restores caching so the pictures are drawn afresh during this paint.
        setPictures(chart(), false);
        m_picturesStale = false;
    }
    setPictures(chart(), true);
    QChartView::paintEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    // Outside the plot area, or without a value axis, xValueAt gives none and the hover ends.
    if (const auto x = xValueAt(event->position())) {
        m_hovering = true;
        emit hovered(*x);
    } else {
        endHover();
    }
}

void ChartView::leaveEvent(QEvent* event)
{
    QChartView::leaveEvent(event);
    endHover();
}

void ChartView::endHover()
{
    // This guard makes hoverEnded fire once per hover, not on each move outside the plot.
    if (!m_hovering)
        return;
    m_hovering = false;
    emit hoverEnded();
}
