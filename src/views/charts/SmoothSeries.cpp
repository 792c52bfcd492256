#include "views/charts/SmoothSeries.h"

#include "views/charts/ChartView.h"
#include "views/charts/MonotoneCurve.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

#include <QLinearGradient>

#include <cmath>

SmoothSeries::SmoothSeries(ChartView& view, const QString& name, const SmoothSeriesStyle& style,
                           QAbstractAxis* xAxis, QAbstractAxis* yAxis)
    : QObject(&view)
    , m_view(view)
    , m_style(style)
{
    QChart* chart = view.chart();
    // The series belong to the chart once added; the lower series of the
    // area belongs to the area.
    m_line = new QLineSeries;
    m_line->setName(name);
    if (style.fill != SmoothSeriesStyle::Fill::None) {
        // The area goes in first, so the line is drawn over it.
        m_lower = new QLineSeries;
        m_area = new QAreaSeries(m_line, m_lower);
        m_lower->setParent(m_area);
        m_area->setName(name);
        chart->addSeries(m_area);
        if (xAxis)
            m_area->attachAxis(xAxis);
        if (yAxis)
            m_area->attachAxis(yAxis);
        for (QLegendMarker* marker : chart->legend()->markers(m_area))
            marker->setVisible(false);
    }
    chart->addSeries(m_line);
    if (xAxis)
        m_line->attachAxis(xAxis);
    if (yAxis)
        m_line->attachAxis(yAxis);

    applyColors();
    connect(&view, &ChartView::appearanceChanged, this, &SmoothSeries::applyColors);
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        if (std::fabs(plot.width() - m_sampledWidth) >= 1)
            resample();
    });
}

void SmoothSeries::setPoints(const QList<QPointF>& points)
{
    m_points = points;
    m_points.removeIf([](const QPointF& p) { return !std::isfinite(p.x()) || !std::isfinite(p.y()); });
    std::stable_sort(m_points.begin(), m_points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    resample();
}

void SmoothSeries::resample()
{
    const qreal width = m_view.chart()->plotArea().width();
    m_sampledWidth = width;
    // Before the first layout the plot has no width yet: sample for the
    // widget's, and again once the plot is laid out.
    m_line->replace(MonotoneCurve::sample(m_points, width > 0 ? width : m_view.width()));
    if (m_lower) {
        QList<QPointF> zero;
        if (!m_points.isEmpty())
            zero = { QPointF(m_points.front().x(), 0), QPointF(m_points.back().x(), 0) };
        m_lower->replace(zero);
    }
}

void SmoothSeries::applyColors()
{
    QPen pen(m_view.color(m_style.color), m_style.lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (!m_style.dash.isEmpty()) {
        // Qt counts dashes in pen widths; the style gives them in points.
        QList<qreal> pattern;
        for (const qreal d : m_style.dash)
            pattern << d / m_style.lineWidth;
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(pattern);
    }
    m_line->setPen(pen);
    if (!m_area)
        return;
    m_area->setPen(Qt::NoPen);
    if (m_style.fill == SmoothSeriesStyle::Fill::Flat) {
        m_area->setBrush(m_view.color(m_style.color, m_style.fillTopOpacity));
        return;
    }
    // Top to bottom of the area itself: from its highest point down to zero.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, m_view.color(m_style.color, m_style.fillTopOpacity));
    gradient.setColorAt(1, m_view.color(m_style.color, m_style.fillBottomOpacity));
    m_area->setBrush(gradient);
}
