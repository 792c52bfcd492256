/*
 * Draws a list of points as filled circles of given areas and named colours, all in one PointItem
 * on the chart. `setPoints` stores a changed list and calls `layout`. `layout` maps each point
 * through the view's chartX and chartY into a circle's rectangle and hands them to the item.
 * Changes to the plot area, the appearance, or a value axis' range rerun it.
 */
#include "views/charts/PointMarks.h"

#include "views/charts/ChartView.h"

#include <QGraphicsObject>
#include <QPainter>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <numbers>

// The painted circles.
class PointItem : public QGraphicsObject {
public:
    using QGraphicsObject::QGraphicsObject;

    struct Circle {
        QRectF rect; // empty: not drawn
        QColor color;
    };
    std::vector<Circle> circles;
    QRectF bounds;

    QRectF boundingRect() const override { return bounds; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        for (const Circle& circle : circles) {
            if (circle.rect.isEmpty())
                continue;
            painter->setBrush(circle.color);
            painter->drawEllipse(circle.rect);
        }
    }

    void setCircles(std::vector<Circle> next)
    {
        prepareGeometryChange();
        circles = std::move(next);
        bounds = QRectF();
        for (const Circle& circle : circles)
            if (!circle.rect.isEmpty())
                bounds = bounds.united(circle.rect.adjusted(-1, -1, 1, 1));
        update();
    }
};

namespace {
// Above the series and the rules.
constexpr qreal kPointZ = 60;
} // namespace

qreal PointMarks::diameterOf(qreal area)
{
    // Diameter of a circle of that area: area π gives 2. A non-positive area gives 0, so the point
    // is not drawn.
    return area > 0 ? 2 * std::sqrt(area / std::numbers::pi) : 0;
}

PointMarks::PointMarks(ChartView& view, QAbstractAxis* yAxis)
    : QObject(&view), m_view(view), m_yAxis(yAxis), m_item(new PointItem(view.chart()))
{
    m_item->setZValue(kPointZ);
    connect(view.chart(), &QChart::plotAreaChanged, this, &PointMarks::layout);
    connect(&view, &ChartView::appearanceChanged, this, &PointMarks::layout);
    // Only a QValueAxis is followed for range changes; other y axes relayout only on plot or
    // appearance changes.
    if (auto* axis = qobject_cast<QValueAxis*>(yAxis))
        connect(axis, &QValueAxis::rangeChanged, this, &PointMarks::layout);
    // The x axis may come after the marks.
    const auto followX = [this] {
        if (auto* axis = qobject_cast<QValueAxis*>(m_view.xAxis()))
            connect(axis, &QValueAxis::rangeChanged, this, &PointMarks::layout, Qt::UniqueConnection);
        layout();
    };
    connect(view.chart(), &QChart::plotAreaChanged, this, followX);
    followX();
}

PointMarks::~PointMarks()
{
    // Unless the chart went first and took the item with it.
    delete m_item.data();
}

void PointMarks::setZValue(qreal z)
{
    if (m_item)
        m_item->setZValue(z);
}

void PointMarks::setPoints(std::vector<Point> points)
{
    // An equal list changes nothing and skips the relayout.
    if (points == m_points)
        return;
    m_points = std::move(points);
    layout();
}

std::vector<QRectF> PointMarks::markerRects() const
{
    std::vector<QRectF> rects;
    rects.reserve(m_points.size());
    for (const Point& point : m_points) {
        const auto x = m_view.chartX(point.x);
        const auto y = m_view.chartY(point.y, m_yAxis);
        const qreal d = diameterOf(point.area);
        if (!x || !y || d <= 0) {
            // An empty rectangle keeps the result index-aligned with m_points, which `layout`
            // relies on.
            rects.emplace_back();
            continue;
        }
        rects.emplace_back(*x - d / 2, *y - d / 2, d, d);
    }
    return rects;
}

void PointMarks::layout()
{
    if (!m_item)
        return;
    const std::vector<QRectF> rects = markerRects();
    std::vector<PointItem::Circle> circles;
    circles.reserve(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        circles.push_back({ rects[i], m_view.color(m_points[i].color) });
    m_item->setCircles(std::move(circles));
}
