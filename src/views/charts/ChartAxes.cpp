#include "views/charts/ChartAxes.h"

#include "common/NumberFormat.h"
#include "incidents/IncidentNarrativeBuilder.h"
#include "views/charts/ChartView.h"

#include <QFontMetricsF>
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

DateAxis::DateAxis(ChartView& view)
    : QObject(&view)
    , m_view(view)
    , m_axis(makeAxis(view, Qt::AlignBottom))
{
    connect(view.chart(), &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        if (std::fabs(plot.width() - m_laidOutWidth) >= 1)
            relabel();
    });
    setSpan(0, 0);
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
    if (m_laidOut == laidOut)
        return;
    m_laidOut = laidOut;
    // The local zone is looked up once for all the labels.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QLocale locale;
    // As many labels as fit with room between them; a widest sample label
    // stands for all of them.
    const QFontMetricsF metrics(m_axis->labelsFont());
    const auto roomFor = [&](bool seconds) {
        const qreal labelWidth
            = metrics.horizontalAdvance(DateAxisRules::label(1765800000 + 36000, m_format, locale, zone, seconds)) + 20;
        return std::clamp(static_cast<int>(width / labelWidth), 2, 12);
    };
    m_ticks = DateAxisRules::ticks(min, max, m_format, roomFor(false), zone);
    // Ticks within a minute are labelled with their seconds: fewer fit.
    if (DateAxisRules::ticksNeedSeconds(m_ticks))
        m_ticks = DateAxisRules::ticks(min, max, m_format, roomFor(true), zone);
    const bool seconds = DateAxisRules::ticksNeedSeconds(m_ticks);

    std::vector<double> values;
    QStringList labels;
    for (const std::int64_t t : m_ticks) {
        values.push_back(static_cast<double>(t));
        labels << DateAxisRules::label(t, m_format, locale, zone, seconds);
    }
    setCategoryTicks(m_axis, static_cast<double>(min), static_cast<double>(max), values, labels);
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
