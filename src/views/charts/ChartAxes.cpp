#include "views/charts/ChartAxes.h"

#include "common/NumberFormat.h"
#include "incidents/IncidentNarrativeBuilder.h"
#include "views/charts/ChartView.h"
#include "views/charts/PlotFrame.h"

#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QPainter>
#include <QtCharts/QChart>

#include <algorithm>
#include <cmath>

void setCategoryTicks(QCategoryAxis* axis, double min, double max, const std::vector<double>& values,
                      const QStringList& labels)
{
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    axis->setRange(min, max);
    // A category ends at its value; the first begins just below the first
    // tick, so that a tick on the axis minimum still gets its label.
    const double epsilon = std::max(std::fabs(max - min), 1.0) * 1e-9;
    axis->setStartValue(values.empty() ? min : std::min(min, values.front()) - epsilon);
    const QStringList unique = AxisTickRules::uniqueLabels(labels);
    for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(unique.size()); ++i)
        axis->append(unique[static_cast<qsizetype>(i)], values[i]);
}

namespace {
QCategoryAxis* makeAxis(ChartView& view, Qt::Alignment alignment)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setMinorGridLineVisible(false);
    view.chart()->addAxis(axis, alignment);
    view.styleAxis(axis);
    return axis;
}
} // namespace

// The painted labels of a time axis.
class TimeLabelsItem final : public QGraphicsObject {
public:
    using QGraphicsObject::QGraphicsObject;

    std::vector<DateAxis::DrawnLabel> labels;
    QFont font;
    QColor color;

    QRectF boundingRect() const override { return m_bounds; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setFont(font);
        painter->setPen(color);
        for (const DateAxis::DrawnLabel& label : labels)
            painter->drawText(label.rect, Qt::AlignCenter | Qt::TextSingleLine, label.text);
    }

    void setLabels(std::vector<DateAxis::DrawnLabel> next)
    {
        prepareGeometryChange();
        labels = std::move(next);
        m_bounds = QRectF();
        for (const DateAxis::DrawnLabel& label : labels)
            m_bounds = m_bounds.united(label.rect.adjusted(-1, -1, 1, 1));
        update();
    }

private:
    QRectF m_bounds;
};

namespace {
// With the chart's frame, under its series.
constexpr qreal kTimeLabelsZ = 2.5;
constexpr int kMostTicks = 12;
// From the plot's bottom to the labels' top, where the chart's own stand.
constexpr qreal kLabelDrop = PlotFrame::kTickLength + 0.5;
} // namespace

DateAxis::DateAxis(ChartView& view)
    : QObject(&view)
    , m_view(view)
    , m_axis(makeAxis(view, Qt::AlignBottom))
    , m_labels(new TimeLabelsItem(view.chart()))
{
    // The chart's own labels would be cut at its edges and shortened to
    // "…" where they are many: they keep their room under the plot (above a
    // legend there), unseen, and these are drawn in their place, in the
    // colour the chart's would have.
    m_labels->setZValue(kTimeLabelsZ);
    m_labels->font = m_axis->labelsFont();
    const auto takeColor = [this](const QColor& color) {
        if (color.alpha() == 0)
            return;
        if (m_labels) {
            m_labels->color = color;
            m_labels->update();
        }
        m_axis->setLabelsColor(Qt::transparent);
    };
    takeColor(m_axis->labelsColor());
    connect(m_axis, &QAbstractAxis::labelsColorChanged, this, takeColor);
    connect(m_axis, &QAbstractAxis::labelsFontChanged, this, [this](const QFont& font) {
        if (m_labels)
            m_labels->font = font;
        m_laidOut.reset();
        relabel();
    });
    connect(view.chart(), &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        if (std::fabs(plot.width() - m_laidOutWidth) >= 1)
            relabel();
        else
            placeLabels();
    });
    setSpan(0, 0);
}

DateAxis::~DateAxis()
{
    // Unless the chart went first and took the item with it.
    delete m_labels.data();
}

QColor DateAxis::labelColor() const
{
    return m_labels ? m_labels->color : QColor();
}

void DateAxis::setSpan(std::int64_t first, std::int64_t last)
{
    if (last < first)
        std::swap(first, last);
    m_first = first;
    m_last = last;
    m_format = DateAxisRules::formatForSpan(last - first);
    relabel();
}

void DateAxis::relabel()
{
    std::int64_t min = m_first;
    std::int64_t max = m_last;
    if (max == min) {
        min -= kSinglePointMargin;
        max += kSinglePointMargin;
    }
    const qreal width = m_view.chart()->plotArea().width();
    m_laidOutWidth = width;
    // The ticks and labels stay while range, format and width do.
    const LaidOut laidOut { min, max, m_format, width };
    if (m_laidOut == laidOut) {
        placeLabels();
        return;
    }
    m_laidOut = laidOut;
    // The local zone is looked up once for all the labels.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QLocale locale;
    // A first guess of how many labels fit with room between them, from a
    // widest sample label; fewer where the labels themselves do not fit.
    const QFontMetricsF metrics(m_axis->labelsFont());
    const auto roomFor = [&](bool seconds) {
        const qreal labelWidth
            = metrics.horizontalAdvance(DateAxisRules::label(1765800000 + 36000, m_format, locale, zone, seconds)) + 20;
        return std::clamp(static_cast<int>(width / labelWidth), 2, kMostTicks);
    };
    const auto labelsOf = [&](const std::vector<std::int64_t>& ticks) {
        const bool seconds = DateAxisRules::ticksNeedSeconds(ticks);
        QStringList texts;
        for (const std::int64_t t : ticks)
            texts << DateAxisRules::label(t, m_format, locale, zone, seconds);
        return texts;
    };
    const auto fit = [&](const std::vector<std::int64_t>& ticks) {
        bool fits = false;
        layOutLabels(ticks, labelsOf(ticks), &fits);
        return fits || width <= 0;
    };
    const auto ticksFor = [&](int most) { return DateAxisRules::ticks(min, max, m_format, most, zone); };

    int most = roomFor(false);
    // Round times far apart (whole days over a day and a half) may leave a
    // narrow chart one tick: it takes a finer step.
    while (most < kMostTicks && ticksFor(most).size() < 2)
        ++most;
    std::vector<std::int64_t> ticks = ticksFor(most);
    // Ticks within a minute are labelled with their seconds: fewer fit.
    if (DateAxisRules::ticksNeedSeconds(ticks) && roomFor(true) < most) {
        if (std::vector<std::int64_t> fewer = ticksFor(roomFor(true)); fewer.size() >= 2)
            ticks = std::move(fewer);
    }
    // Fewer while the labels themselves do not fit side by side, two at the least …
    while (ticks.size() > 2 && !fit(ticks)) {
        std::vector<std::int64_t> fewer = ticksFor(static_cast<int>(ticks.size()) - 1);
        if (fewer.size() < 2)
            break;
        ticks = std::move(fewer);
    }
    // … and where the fewest round times still leave no room, every other
    // one of them is marked (every third, …).
    const std::vector<std::int64_t> all = ticks;
    for (std::size_t every = 2; !fit(ticks) && every < all.size(); ++every) {
        std::vector<std::int64_t> thinned;
        for (std::size_t i = 0; i < all.size(); i += every)
            thinned.push_back(all[i]);
        if (thinned.size() < 2)
            break;
        ticks = std::move(thinned);
    }
    m_ticks = std::move(ticks);
    m_texts = labelsOf(m_ticks);

    std::vector<double> values;
    for (const std::int64_t t : m_ticks)
        values.push_back(static_cast<double>(t));
    setCategoryTicks(m_axis, static_cast<double>(min), static_cast<double>(max), values, m_texts);
    placeLabels();
}

std::vector<DateAxis::DrawnLabel> DateAxis::layOutLabels(const std::vector<std::int64_t>& ticks,
                                                          const QStringList& texts, bool* fits) const
{
    std::vector<DrawnLabel> out;
    if (fits)
        *fits = true;
    if (!m_laidOut || m_laidOut->max <= m_laidOut->min)
        return out;
    const QRectF plot = m_view.chart()->plotArea();
    const QRectF bounds = m_view.chart()->rect();
    const QFontMetricsF metrics(m_axis->labelsFont());
    const double min = static_cast<double>(m_laidOut->min);
    const double span = static_cast<double>(m_laidOut->max) - min;
    for (std::size_t i = 0; i < ticks.size() && i < static_cast<std::size_t>(texts.size()); ++i) {
        const QString& text = texts[static_cast<qsizetype>(i)];
        const QSizeF size(std::ceil(metrics.horizontalAdvance(text)) + 1, metrics.height());
        const qreal x = plot.left() + (static_cast<double>(ticks[i]) - min) / span * plot.width();
        // Centred under the tick, moved inward where that crosses an edge;
        // on a whole point, as the chart's own labels stand.
        const qreal left = std::max(std::ceil(bounds.left()),
                                    std::min(std::round(x - size.width() / 2), std::floor(bounds.right() - size.width())));
        const QRectF rect(QPointF(left, plot.bottom() + kLabelDrop), size);
        // One that would touch the label before it is left out.
        if (!out.empty() && rect.left() < out.back().rect.right() + kLabelGap) {
            if (fits)
                *fits = false;
            continue;
        }
        if (fits && rect.width() > bounds.width())
            *fits = false;
        out.push_back({ ticks[i], text, rect });
    }
    return out;
}

void DateAxis::placeLabels()
{
    m_drawn = layOutLabels(m_ticks, m_texts);
    if (m_labels)
        m_labels->setLabels(m_drawn);
}

ValueAxis::ValueAxis(ChartView& view, LabelText labelText)
    : QObject(&view)
    , m_view(view)
    , m_axis(makeAxis(view, Qt::AlignLeft))
    , m_labelText(std::move(labelText))
{
    if (!m_labelText)
        m_labelText = [](double v) { return NumberFormat::fixed(v, std::fabs(v - std::round(v)) < 1e-9 ? 0 : 1); };
    // Value labels are short ("100", "2.0 MB/s"): the axis makes room for
    // them whole, never cutting one to "…" in a low chart.
    m_axis->setTruncateLabels(false);
    apply(AxisTickRules::fixedTicks(0, 100, kDesiredCount));
}

void ValueAxis::setFixedRange(double min, double max, int desiredCount)
{
    apply(AxisTickRules::fixedTicks(min, max, desiredCount));
}

void ValueAxis::fitTo(double low, double high, int desiredCount, double unitBase)
{
    apply(AxisTickRules::ticks(low, high, desiredCount, unitBase));
}

void ValueAxis::setTitle(const QString& title)
{
    m_axis->setTitleText(title);
    m_axis->setTitleVisible(!title.isEmpty());
}

void ValueAxis::apply(const AxisTicks& ticks)
{
    QStringList labels;
    for (const double v : ticks.values)
        labels << m_labelText(v);
    // The same marks again leave the axis, and the chart's layout, alone.
    if (m_applied && ticks == m_ticks && labels == m_labels)
        return;
    m_applied = true;
    m_ticks = ticks;
    m_labels = labels;
    setCategoryTicks(m_axis, ticks.min, ticks.max, ticks.values, labels);
}

ValueAxis::LabelText ValueAxis::byteLabels(ByteCountFormatter::CountStyle style, unsigned allowedUnits,
                                           const QString& suffix)
{
    return [style, allowedUnits, suffix](double value) {
        const std::optional<std::int64_t> bytes = ByteCountFormatter::toByteCount(value);
        return bytes ? ByteCountFormatter::string(*bytes, style, allowedUnits) + suffix : QString();
    };
}

ValueAxis::LabelText ValueAxis::speedLabels()
{
    return [](double value) { return IncidentNarrativeBuilder::formatSpeed(value); };
}
