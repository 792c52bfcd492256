#include "views/charts/SmoothSeries.h"

#include "views/charts/ChartView.h"
#include "views/charts/DashedLine.h"
#include "views/charts/MonotoneCurve.h"
#include "views/charts/PointMarks.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// With the series' lines, above their areas and below the rules.
constexpr qreal kLonePointZ = 4.6;
} // namespace

SmoothSeries::SmoothSeries(ChartView& view, const QString& name, const SmoothSeriesStyle& style,
                           QAbstractAxis* xAxis, QAbstractAxis* yAxis)
    : QObject(&view)
    , m_view(view)
    , m_style(style)
    , m_xAxis(xAxis)
    , m_yAxis(yAxis)
    , m_lonePoints(new PointMarks(view, yAxis))
{
    m_lonePoints->setParent(this);
    m_lonePoints->setZValue(kLonePointZ);
    m_pieces.push_back(makePiece(name));
    applyColors();
    connect(&view, &ChartView::appearanceChanged, this, &SmoothSeries::applyColors);
    connect(view.chart(), &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        if (m_style.curved && std::fabs(plot.width() - m_sampledWidth) >= 1)
            resample();
    });
}

SmoothSeries::Piece SmoothSeries::makePiece(const QString& name)
{
    QChart* chart = m_view.chart();
    const bool first = m_pieces.empty();
    // The series belong to the chart once added; the lower series of the
    // area belongs to the area.
    Piece piece;
    piece.line = new QLineSeries;
    piece.line->setName(name);
    const auto attach = [this](QAbstractSeries* series) {
        if (m_xAxis)
            series->attachAxis(m_xAxis);
        if (m_yAxis)
            series->attachAxis(m_yAxis);
    };
    if (m_style.fill != SmoothSeriesStyle::Fill::None) {
        // The area goes in first, so the line is drawn over it.
        piece.lower = new QLineSeries;
        piece.area = new QAreaSeries(piece.line, piece.lower);
        piece.lower->setParent(piece.area);
        piece.area->setName(name);
        chart->addSeries(piece.area);
        attach(piece.area);
        for (QLegendMarker* marker : chart->legend()->markers(piece.area))
            marker->setVisible(false);
    }
    chart->addSeries(piece.line);
    attach(piece.line);
    // A later piece continues the first: one entry in a legend.
    if (!first) {
        for (QLegendMarker* marker : chart->legend()->markers(piece.line))
            marker->setVisible(false);
    }
    if (m_style.dashesApart && !m_style.dash.isEmpty())
        new DashedLine(m_view, *piece.line);
    return piece;
}

QList<QLineSeries*> SmoothSeries::lines() const
{
    QList<QLineSeries*> lines;
    for (qsizetype i = 0; i < m_runEnds.size(); ++i)
        lines << m_pieces[static_cast<std::size_t>(i)].line;
    return lines;
}

void SmoothSeries::setPoints(const QList<QPointF>& points)
{
    QList<QPointF> sorted = points;
    sorted.removeIf([](const QPointF& p) { return !std::isfinite(p.x()); });
    std::stable_sort(sorted.begin(), sorted.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    m_points.clear();
    m_points.reserve(sorted.size());
    m_runEnds.clear();
    // A piece ends at a gap after at least one point, and at the last point.
    const auto endPiece = [this] {
        if (m_runEnds.isEmpty() || m_runEnds.back() < m_points.size())
            m_runEnds.append(m_points.size());
    };
    for (const QPointF& p : sorted) {
        if (std::isfinite(p.y()))
            m_points.append(p);
        else if (!m_points.isEmpty())
            endPiece();
    }
    endPiece();
    const bool added = m_pieces.size() < static_cast<std::size_t>(m_runEnds.size());
    while (m_pieces.size() < static_cast<std::size_t>(m_runEnds.size()))
        m_pieces.push_back(makePiece(line()->name()));
    if (added)
        applyColors();
    resample();
}

void SmoothSeries::resample()
{
    const qreal plotWidth = m_view.chart()->plotArea().width();
    m_sampledWidth = plotWidth;
    // Before the first layout the plot has no width yet: sample for the
    // widget's, and again once the plot is laid out.
    const qreal width = plotWidth > 0 ? plotWidth : m_view.width();
    const qreal span = m_points.size() > 1 ? m_points.back().x() - m_points.front().x() : 0;
    // A dot of twice the line's width.
    const qreal loneArea = std::numbers::pi * m_style.lineWidth * m_style.lineWidth;
    std::vector<PointMarks::Point> lone;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& piece = m_pieces[i];
        QList<QPointF> run;
        if (i < static_cast<std::size_t>(m_runEnds.size())) {
            const qsizetype start = i == 0 ? 0 : m_runEnds[qsizetype(i) - 1];
            run = m_points.mid(start, m_runEnds[qsizetype(i)] - start);
        }
        if (run.size() == 1)
            lone.push_back({ run.front().x(), run.front().y(), m_style.color, loneArea });
        if (!m_style.curved) {
            piece.line->replace(run);
        } else {
            // Each piece is sampled for its share of the width.
            const qreal share = span > 0 && run.size() > 1 ? (run.back().x() - run.front().x()) / span : 1;
            piece.line->replace(MonotoneCurve::sample(run, width * share));
        }
        if (piece.lower) {
            QList<QPointF> zero;
            if (!run.isEmpty())
                zero = { QPointF(run.front().x(), 0), QPointF(run.back().x(), 0) };
            piece.lower->replace(zero);
        }
    }
    m_lonePoints->setPoints(std::move(lone));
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
    QBrush fill;
    if (m_style.fill == SmoothSeriesStyle::Fill::Flat) {
        fill = m_view.color(m_style.color, m_style.fillTopOpacity);
    } else {
        // Top to bottom of the area itself: from its highest point down to zero.
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, m_view.color(m_style.color, m_style.fillTopOpacity));
        gradient.setColorAt(1, m_view.color(m_style.color, m_style.fillBottomOpacity));
        fill = gradient;
    }
    for (const Piece& piece : m_pieces) {
        piece.line->setPen(pen);
        if (piece.area) {
            piece.area->setPen(Qt::NoPen);
            piece.area->setBrush(fill);
        }
    }
}
