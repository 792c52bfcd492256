#include "views/charts/DashedLine.h"

#include "views/charts/ChartView.h"

#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QGraphicsObject>
#include <QPainter>

#include <cmath>

// The painted line: the series' points in the chart's coordinates, split
// into dashes when something moved, drawn dash by dash.
class DashedLineItem final : public QGraphicsObject {
public:
    DashedLineItem(QChart* chart, QLineSeries* series) : QGraphicsObject(chart), m_chart(chart), m_series(series) { }

    QRectF boundingRect() const override { return m_clip; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (!m_series || m_clip.isEmpty())
            return;
        if (m_dirty)
            rebuild();
        QPen pen = m_series->pen();
        if (pen.style() == Qt::NoPen)
            return;
        pen.setStyle(Qt::SolidLine);
        painter->save();
        painter->setClipRect(m_clip);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Straight dashes go to the engine sixteen at a time (each batch a
        // small outline); dashes that turn a corner keep their join.
        painter->drawLines(m_straight);
        for (const QPolygonF& dash : m_dashes)
            if (dash.size() > 2)
                painter->drawPolyline(dash);
        painter->restore();
    }

    void invalidate()
    {
        // The plot as the chart clips its own lines: widened by the
        // fractions that keep a line along its edges whole.
        const QRectF plot = m_chart->plotArea();
        const qreal x1 = plot.left() - std::floor(plot.left());
        const qreal y1 = plot.top() - std::floor(plot.top());
        const qreal x2 = (plot.width() + 0.5) - std::floor(plot.width() + 0.5);
        const qreal y2 = (plot.height() + 0.5) - std::floor(plot.height() + 0.5);
        const QRectF clip = plot.adjusted(-x1, -y1, std::max(x1, x2), std::max(y1, y2));
        if (clip != m_clip) {
            prepareGeometryChange();
            m_clip = clip;
        }
        m_dirty = true;
        update();
    }

    const QList<QPolygonF>& dashes()
    {
        if (m_dirty)
            rebuild();
        return m_dashes;
    }

private:
    void rebuild()
    {
        m_dirty = false;
        m_dashes.clear();
        m_straight.clear();
        split();
        for (const QPolygonF& dash : m_dashes)
            if (dash.size() == 2)
                m_straight << QLineF(dash[0], dash[1]);
    }

    void split()
    {
        if (!m_series)
            return;
        QPolygonF line;
        line.reserve(m_series->count());
        for (const QPointF& p : m_series->points())
            line << m_chart->mapToPosition(p, m_series);
        const QPen pen = m_series->pen();
        if (pen.style() == Qt::SolidLine) {
            // A solid line goes segment by segment, as the chart draws its
            // own: one long outline would be as slow as the dashes.
            for (qsizetype i = 1; i < line.size(); ++i)
                m_dashes << QPolygonF { line[i - 1], line[i] };
            return;
        }
        // Qt counts a pen's dashes in pen widths.
        const qreal unit = std::max<qreal>(pen.widthF(), 1);
        QList<qreal> pattern;
        for (const qreal d : pen.dashPattern())
            pattern << d * unit;
        m_dashes = DashedLine::split(line, pattern, pen.dashOffset() * unit);
    }

    QChart* m_chart;
    QPointer<QLineSeries> m_series;
    QRectF m_clip;
    QList<QPolygonF> m_dashes;
    QList<QLineF> m_straight;
    bool m_dirty = true;
};

namespace {
// Just above the chart's own series, below its legend and our rules.
constexpr qreal kDashedLineZ = 4.5;
} // namespace

DashedLine::DashedLine(ChartView& view, QLineSeries& series)
    : QObject(&view)
    , m_view(view)
    , m_series(&series)
    , m_item(new DashedLineItem(view.chart(), &series))
{
    m_item->setZValue(kDashedLineZ);
    m_item->setVisible(series.isVisible());
    // The chart's own drawing of the series is turned off; its legend entry
    // stays.
    series.setOpacity(0);
    QChart* chart = view.chart();
    connect(chart, &QChart::plotAreaChanged, this, &DashedLine::invalidate);
    for (auto* axis : series.attachedAxes())
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            connect(values, &QValueAxis::rangeChanged, this, &DashedLine::invalidate);
    connect(&series, &QXYSeries::pointsReplaced, this, &DashedLine::invalidate);
    connect(&series, &QXYSeries::pointReplaced, this, &DashedLine::invalidate);
    connect(&series, &QXYSeries::pointAdded, this, &DashedLine::invalidate);
    connect(&series, &QXYSeries::pointRemoved, this, &DashedLine::invalidate);
    connect(&series, &QXYSeries::pointsRemoved, this, &DashedLine::invalidate);
    connect(&series, &QXYSeries::penChanged, this, &DashedLine::invalidate);
    connect(&series, &QAbstractSeries::visibleChanged, this, [this] {
        if (m_item && m_series)
            m_item->setVisible(m_series->isVisible());
    });
    invalidate();
}

DashedLine::~DashedLine()
{
    // Unless the chart went first and took the item with it.
    delete m_item.data();
}

QList<QPolygonF> DashedLine::dashes() const
{
    return m_item ? m_item->dashes() : QList<QPolygonF>();
}

void DashedLine::invalidate()
{
    if (m_item)
        m_item->invalidate();
}

QList<QPolygonF> DashedLine::split(const QPolygonF& line, const QList<qreal>& pattern, qreal offset)
{
    if (line.size() < 2)
        return {};
    qreal cycle = 0;
    for (const qreal d : pattern) {
        if (!(d >= 0) || !std::isfinite(d))
            return { line };
        cycle += d;
    }
    if (pattern.size() < 2 || !(cycle > 0))
        return { line };

    // Where the pattern stands at the start of the line.
    const qsizetype n = pattern.size();
    qsizetype index = 0;
    qreal left = pattern[0];
    qreal skip = std::isfinite(offset) ? std::fmod(offset, cycle) : 0;
    if (skip < 0)
        skip += cycle;
    while (skip > 0) {
        if (skip >= left) {
            skip -= left;
            index = (index + 1) % n;
            left = pattern[index];
        } else {
            left -= skip;
            skip = 0;
        }
    }

    QList<QPolygonF> out;
    bool on = index % 2 == 0;
    QPolygonF current;
    if (on)
        current << line[0];
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF b = line[i];
        const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!(length > 0) || !std::isfinite(length))
            continue;
        qreal at = 0;
        // Each pattern entry that ends inside this segment.
        while (length - at > left) {
            at += left;
            const QPointF p = a + (b - a) * (at / length);
            if (on) {
                current << p;
                out << current;
                current.clear();
            } else {
                current = QPolygonF { p };
            }
            on = !on;
            index = (index + 1) % n;
            left = pattern[index];
        }
        left -= length - at;
        if (on)
            current << b;
    }
    if (on && current.size() >= 2)
        out << current;
    return out;
}
