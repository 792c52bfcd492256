#include "views/charts/ChartView.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

#include <QEvent>
#include <QGraphicsLayout>
#include <QMouseEvent>

#include <cmath>

ChartView::ChartView(QWidget* parent)
    : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    QChart* c = chart();
    c->setBackgroundVisible(false);
    c->setPlotAreaBackgroundVisible(false);
    c->setBackgroundRoundness(0);
    c->setMargins(kMargins);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->legend()->setVisible(false);
    c->setAnimationOptions(QChart::NoAnimation);
    m_dark = isDark();
    applyAppearance();
}

bool ChartView::isDark() const
{
    return palette().color(QPalette::Window).lightness() < 128;
}

QColor ChartView::color(NamedColor named, qreal opacity) const
{
    QColor c = NamedColors::resolve(named, m_dark);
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
    if (!value || !(value->max() > value->min()))
        return std::nullopt;
    return std::make_pair(value->min(), value->max());
}
} // namespace

std::optional<qreal> ChartView::chartX(double x) const
{
    const auto range = rangeOf(xAxis());
    if (!range || !(x >= range->first && x <= range->second))
        return std::nullopt;
    const QRectF plot = chart()->plotArea();
    return plot.left() + (x - range->first) / (range->second - range->first) * plot.width();
}

std::optional<qreal> ChartView::chartY(double y, QAbstractAxis* yAxis) const
{
    const auto range = rangeOf(yAxis);
    if (!range || !std::isfinite(y))
        return std::nullopt;
    const QRectF plot = chart()->plotArea();
    return plot.bottom() - (y - range->first) / (range->second - range->first) * plot.height();
}

std::optional<double> ChartView::xValueAt(QPointF widgetPos) const
{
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
    // Hairlines in a cosmetic pen: one pixel wide at any scale, and drawn
    // straight to the pixels rather than filled as outlines (a chart has a
    // dozen of them, each the plot's height).
    const auto hairline = [](const QColor& c) {
        QPen pen(c, 1);
        pen.setCosmetic(true);
        return pen;
    };
    axis->setGridLinePen(hairline(color(NamedColor::Primary, kGridOpacity)));
    axis->setMinorGridLinePen(hairline(color(NamedColor::Primary, kGridOpacity / 2)));
    axis->setLinePen(hairline(color(NamedColor::Primary, kTickOpacity)));
    axis->setShadesVisible(false);
}

void ChartView::applyAppearance()
{
    QChart* c = chart();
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
        if (dark != m_dark) {
            m_dark = dark;
            applyAppearance();
            emit appearanceChanged();
        }
    }
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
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
    if (!m_hovering)
        return;
    m_hovering = false;
    emit hoverEnded();
}
