/*
 * Turns one performance incident and its timeline samples into display-ready values for the
 * evidence page. These are fixed and system-named texts, the hero card's range and badge, the
 * narrative, metric and process cards, and the point lists of the resource, network and
 * battery/thermal charts. Each function reads only its arguments, RunningSystem and the current
 * locale, and returns fresh values. incidentSamples narrows samples to the incident window, and
 * batterySamples, chargingObserved, batteryContext and processEvidence build on it; the chart
 * builders plot every sample they are given. All chart x values use one scale, seconds since 1970,
 * so chartTimeSpan's bounds apply to any of them.
 */
#include "views/incidents/IncidentDetailPresenter.h"

#include "common/ByteCountFormatter.h"
#include "common/NumberFormat.h"
#include "common/PlausibleValue.h"
#include "common/ProcessNameText.h"
#include "incidents/IncidentNarrativeBuilder.h"
#include "monitoring/MemoryPressureLevel.h"
#include "platform/RunningSystem.h"
#include "views/charts/SmoothSeries.h"
#include "views/incidents/DisplayDates.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace IncidentDetailPresenter {

namespace {

// Used wherever a value is missing or cannot be shown, in place of a number.
const QString kDash = QStringLiteral("\u2014");

// Chart x values: seconds since 1970.
double xOf(const QDateTime& moment)
{
    // The milliseconds are divided as a double, so sub-second parts survive; 1500 ms after the
    // epoch gives 1.5.
    return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0;
}

// The stored peak throughput; "—" where it is missing (stored as no number).
QString peakNetworkText(double bytesPerSecond)
{
    // Only NaN is treated as missing; any other value is passed to formatSpeed as is.
    return std::isnan(bytesPerSecond) ? kDash : IncidentNarrativeBuilder::formatSpeed(bytesPerSecond);
}

} // namespace

QString percentText(double value)
{
    return IncidentNarrativeBuilder::percentText(value);
}

// --- Fixed texts -------------------------------------------------------------

QString heroEyebrow()
{
    return QStringLiteral("WHY CORVANTA RECORDED THIS");
}

QString resourceChartSubtitle()
{
    // The system name is read at call time, so the text follows whatever RunningSystem reports.
    return QStringLiteral("CPU and the counter estimate; native ") + RunningSystem::name()
        + QStringLiteral(" pressure is summarized above");
}

QString networkChartSubtitle()
{
    return QStringLiteral("Aggregate physical-interface throughput; VPN overlays are not double-counted");
}

QString batteryChartSubtitle()
{
    return QStringLiteral("Battery level is plotted when available; thermal pressure markers use ")
        + RunningSystem::name() + QStringLiteral(" system state");
}

QString memoryPressureCardTitle()
{
    return RunningSystem::name() + QStringLiteral(" memory pressure");
}

QString methodologyNote()
{
    // The 60, 10 and 90 second figures are plain text that no code here reads, so if the detection
    // rules change this sentence has to be changed by hand.
    return QStringLiteral("Detection requires sustained conditions: 60 seconds for CPU or ") + RunningSystem::name()
        + QStringLiteral("-reported memory pressure, 10 seconds for serious thermal pressure, followed by 90 seconds "
                         "of recovery. The separate counter estimate provides chart context. Samples stay on this ")
        + RunningSystem::machineNoun() + QLatin1Char('.');
}

QString openMonitorLabel()
{
    return QStringLiteral("Open System Monitor");
}

QString openMonitorTooltip()
{
    return QStringLiteral("Inspect current processes in the system's own process monitor");
}

// --- Hero card ---------------------------------------------------------------

QString timeRangeText(const PerformanceIncident& incident, const QDateTime& now)
{
    // Start as date and time, end as time only, then the duration. Both the end and the duration
    // are evaluated against the now passed in.
    return DisplayDates::abbreviatedDateTime(incident.startedAt) + QStringLiteral(" \u2013 ")
        + DisplayDates::shortTime(incident.windowEnd(now)) + QStringLiteral(" \u00B7 ")
        + IncidentNarrativeBuilder::durationString(incident.duration(now));
}

StatusBadge statusBadge(const PerformanceIncident& incident)
{
    // Recovery is checked first, so a recovering incident is green whatever its severity. Only
    // after that does severity choose red (critical) or orange (any other).
    if (incident.isRecovering())
        return { NamedColor::Green, QStringLiteral("Confirming recovery"),
                 QStringLiteral("Incident pressure ended; confirming stable recovery") };
    const NamedColor tint = incident.severity == IncidentSeverity::critical ? NamedColor::Red : NamedColor::Orange;
    // An active incident reads Recording. An incident that is neither recovering nor active shows
    // its severity label on the badge, and the same label prefixed with "Severity " as its
    // assistive text.
    if (incident.isActive())
        return { tint, QStringLiteral("Recording"), QStringLiteral("Incident recording in progress") };
    const QString label = IncidentSeverities::label(incident.severity);
    return { tint, label, QStringLiteral("Severity ") + label };
}

std::optional<QString> recurrenceNote(const IncidentHistoryGroup& group)
{
    // A repeatCount of 0 or 1 yields no note, so a lone incident never claims similar ones.
    if (group.repeatCount() < 2)
        return std::nullopt;
    return QString::number(group.repeatCount())
        + QStringLiteral(" similar incidents occurred within six hours. They are grouped here to reduce noise; every "
                         "original record is preserved.");
}

// --- Narrative evidence grid ------------------------------------------------

std::vector<NarrativeCard> narrativeCards(const IncidentNarrative& narrative)
{
    std::vector<NarrativeCard> cards;
    // The trigger card is always orange and keeps the narrative's own icon name.
    cards.push_back({ narrative.trigger.title, narrative.trigger.detail, narrative.trigger.systemImage,
                      NamedColor::Orange });
    QString icon;
    NamedColor color = NamedColor::Secondary;
    // Each listed resolution state sets both icon and colour. The Secondary default and empty icon
    // remain only for a value the switch does not list.
    switch (narrative.resolutionState) {
    case IncidentResolutionState::active:
        icon = QStringLiteral("record.circle");
        color = NamedColor::Orange;
        break;
    case IncidentResolutionState::recovering:
        icon = QStringLiteral("hourglass.circle");
        color = NamedColor::Green;
        break;
    case IncidentResolutionState::recovered:
        icon = QStringLiteral("checkmark.circle.fill");
        color = NamedColor::Green;
        break;
    case IncidentResolutionState::interrupted:
        icon = QStringLiteral("stop.circle");
        color = NamedColor::Secondary;
        break;
    }
    cards.push_back({ IncidentResolutionStates::label(narrative.resolutionState), narrative.resolutionDetail, icon, color });
    // Any confidence other than moderate or strong stays orange.
    NamedColor confidenceColor = NamedColor::Orange;
    if (narrative.confidence == IncidentConfidence::moderate)
        confidenceColor = NamedColor::Blue;
    else if (narrative.confidence == IncidentConfidence::strong)
        confidenceColor = NamedColor::Green;
    cards.push_back({ IncidentConfidences::label(narrative.confidence), narrative.confidenceDetail,
                      QStringLiteral("checkmark.seal"), confidenceColor });
    return cards;
}

// --- Samples of the incident window -----------------------------------------

std::vector<IncidentTimelineSample> incidentSamples(const PerformanceIncident& incident,
                                                    const std::vector<IncidentTimelineSample>& samples,
                                                    const QDateTime& now)
{
    // Both window ends are inclusive, so a sample exactly at the start or at windowEnd(now) is
    // kept. Input order is preserved, so the callers that take the first and last entry rely on
    // samples arriving in time order.
    const QDateTime end = incident.windowEnd(now);
    std::vector<IncidentTimelineSample> inside;
    for (const auto& sample : samples) {
        if (sample.timestamp >= incident.startedAt && sample.timestamp <= end)
            inside.push_back(sample);
    }
    return inside;
}

std::vector<IncidentTimelineSample> batterySamples(const PerformanceIncident& incident,
                                                   const std::vector<IncidentTimelineSample>& samples,
                                                   const QDateTime& now)
{
    std::vector<IncidentTimelineSample> battery;
    // The filtered vector is a temporary that the loop owns, so its samples can be moved out
    // instead of copied.
    for (auto& sample : incidentSamples(incident, samples, now)) {
        if (sample.batteryLevel())
            battery.push_back(std::move(sample));
    }
    return battery;
}

bool chargingObserved(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples,
                      const QDateTime& now)
{
    const auto battery = batterySamples(incident, samples, now);
    // A missing isCharging counts as not charging, so only an explicit true among the windowed
    // battery samples picks the charging symbol.
    return std::any_of(battery.begin(), battery.end(),
                       [](const IncidentTimelineSample& s) { return s.isCharging.value_or(false); });
}

QString batteryContext(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples,
                       const QDateTime& now)
{
    const auto battery = batterySamples(incident, samples, now);
    if (battery.empty())
        return QStringLiteral("Battery data unavailable");
    // Only the first and last windowed readings are compared, so dips in between are ignored. For
    // example, 50 then 53 gives a delta of 3 and "Battery rose 3 points to 53%"; a negative delta
    // says "fell" with its absolute size.
    const std::int64_t first = *battery.front().batteryPercentage;
    const std::int64_t last = *battery.back().batteryPercentage;
    const std::int64_t delta = last - first;
    if (delta == 0)
        return QStringLiteral("Battery held at ") + QString::number(last) + QLatin1Char('%');
    const std::int64_t points = delta < 0 ? -delta : delta;
    return QStringLiteral("Battery ") + (delta < 0 ? QStringLiteral("fell") : QStringLiteral("rose")) + QLatin1Char(' ')
        + NumberFormat::counted(points, u"point", u"points") + QStringLiteral(" to ") + QString::number(last) + QLatin1Char('%');
}

// --- Process evidence ------------------------------------------------------

double ProcessEvidence::score() const
{
    // A non-finite CPU peak counts as 0, so that process ranks by memory alone. CPU is scaled so
    // that 100% equals 1.0, and memory is counted in units of 2^30 bytes; the larger of the two is
    // the score. For example, 250% CPU (2.5) outranks 2 × 2^30 bytes (2.0).
    const double cpu = std::isfinite(peakCPU) ? peakCPU / 100.0 : 0.0;
    return std::max(cpu, static_cast<double>(peakRAMBytes) / 1'073'741'824.0);
}

std::optional<QString> ProcessEvidence::cpuText() const
{
    // The negated test also rejects NaN, since NaN > 0 is false. Positive infinity passes here and
    // then gets the dash instead of a number.
    if (!(peakCPU > 0))
        return std::nullopt;
    if (!std::isfinite(peakCPU))
        return kDash + QStringLiteral(" CPU");
    // One decimal place, e.g. 12.46 gives "12.5% CPU".
    return NumberFormat::fixed(peakCPU, 1) + QStringLiteral("% CPU");
}

std::optional<QString> ProcessEvidence::memoryText() const
{
    if (peakRAMBytes == 0)
        return std::nullopt;
    // The formatter takes a signed 64-bit count, so a byte count above its maximum is clamped
    // instead of turning negative.
    const auto capped = static_cast<std::int64_t>(
        std::min<std::uint64_t>(peakRAMBytes, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    return ByteCountFormatter::string(capped, ByteCountFormatter::CountStyle::Memory);
}

std::vector<ProcessEvidence> processEvidence(const PerformanceIncident& incident,
                                             const std::vector<IncidentTimelineSample>& samples,
                                             const QDateTime& now, int logicalCores)
{
    std::vector<ProcessEvidence> records; // in the order the names were first seen
    // Maps each trimmed name to its slot in records, so a process seen both as top CPU and as top
    // RAM shares one entry.
    std::map<QString, std::size_t> index;
    const auto recordFor = [&](const QString& name) -> ProcessEvidence& {
        // emplace leaves an existing mapping untouched, so only the first sighting appends a
        // record. The reference is taken after any push_back, so it stays valid until the next
        // call.
        auto [it, inserted] = index.emplace(name, records.size());
        if (inserted)
            records.push_back({ name, 0, 0 });
        return records[it->second];
    };
    for (const auto& sample : incidentSamples(incident, samples, now)) {
        if (sample.topCPUProcess) {
            // Trimming merges names that differ only in surrounding whitespace and skips blank
            // ones.
            const QString name = sample.topCPUProcess->trimmed();
            if (!name.isEmpty()) {
                ProcessEvidence& record = recordFor(name);
                // A load that cannot be real is no evidence of one.
                const auto usage = PlausibleValue::processPercent(sample.topCPUUsage, logicalCores);
                // A rejected load leaves the peak unchanged, but the name is still recorded, so a
                // process can appear with a CPU peak of 0.
                if (usage && *usage > record.peakCPU)
                    record.peakCPU = *usage;
            }
        }
        if (sample.topRAMProcess) {
            const QString name = sample.topRAMProcess->trimmed();
            if (!name.isEmpty()) {
                ProcessEvidence& record = recordFor(name);
                // Memory gets no plausibility check; the largest reported byte count wins.
                record.peakRAMBytes = std::max(record.peakRAMBytes, sample.topRAMBytes);
            }
        }
    }
    // The cut to six happens after sorting, so the six highest scores survive, not the six names
    // seen first.
    std::stable_sort(records.begin(), records.end(),
                     [](const ProcessEvidence& a, const ProcessEvidence& b) { return a.score() > b.score(); });
    if (records.size() > 6)
        records.resize(6);
    return records;
}

// --- Metric cards -----------------------------------------------------------

NamedColor thermalColor(const QString& thermalState)
{
    // Matching ignores case. Any other text, including an empty one, is green.
    const QString state = thermalState.toLower();
    if (state == QLatin1String("critical"))
        return NamedColor::Red;
    if (state == QLatin1String("serious"))
        return NamedColor::Orange;
    if (state == QLatin1String("fair"))
        return NamedColor::Yellow;
    return NamedColor::Green;
}

std::vector<MetricCard> metricCards(const PerformanceIncident& incident)
{
    // The order of this list is the order the cards are shown.
    std::vector<MetricCard> cards {
        { QStringLiteral("Peak CPU"), percentText(incident.peakCPU), QStringLiteral("cpu"), NamedColor::Blue },
        { memoryPressureCardTitle(), MemoryPressureLevels::label(incident.worstMemoryPressureState),
          QStringLiteral("memorychip"), MemoryPressureLevels::color(incident.worstMemoryPressureState) },
        { QStringLiteral("Peak counter estimate"), percentText(incident.peakMemoryPressure),
          QStringLiteral("chart.line.uptrend.xyaxis"), NamedColor::Orange },
        { QStringLiteral("Peak network"), peakNetworkText(incident.peakNetworkBytesPerSecond),
          QStringLiteral("network"), NamedColor::Cyan },
        // The state as stored: shown on one line, set off.
        { QStringLiteral("Thermal"), ProcessNameText::isolated(incident.worstThermalState),
          QStringLiteral("thermometer.medium"), thermalColor(incident.worstThermalState) },
    };
    // The battery card appears only when a minimum was stored, and it is green however low the
    // value is.
    if (incident.minimumBatteryPercentage)
        cards.push_back({ QStringLiteral("Lowest battery"),
                          percentText(static_cast<double>(*incident.minimumBatteryPercentage)),
                          QStringLiteral("battery.50"), NamedColor::Green });
    return cards;
}

// --- Actions ------------------------------------------------------------------

ActionButton copyButton(bool copied)
{
    // The copied flag swaps only the label and the symbol; the tooltip is the same in both states.
    return { copied ? QStringLiteral("Copied") : QStringLiteral("Copy incident summary"),
             copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
             QStringLiteral("Copy the evidence-based incident explanation") };
}

ActionButton dismissButton(bool groupDismissed)
{
    // The button names the action it would take next, so a dismissed group offers Restore.
    if (groupDismissed)
        return { QStringLiteral("Restore to history"), QStringLiteral("arrow.uturn.backward.circle"),
                 QStringLiteral("Restore this incident group to normal history") };
    return { QStringLiteral("Dismiss from history"), QStringLiteral("eye.slash"),
             QStringLiteral("Hide this incident group without deleting any evidence") };
}

// --- Charts -------------------------------------------------------------------

ResourceChartData resourceChart(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples)
{
    ResourceChartData data;
    // Each sample yields one point in each series, and an implausible value becomes a gap through
    // yOrGap, so both series stay index-aligned with samples.
    data.cpu.reserve(samples.size());
    data.pressure.reserve(samples.size());
    for (const auto& sample : samples) {
        const double x = xOf(sample.timestamp);
        data.cpu.emplace_back(x, SmoothSeries::yOrGap(PlausibleValue::percent(sample.cpuUsage)));
        data.pressure.emplace_back(x, SmoothSeries::yOrGap(PlausibleValue::percent(sample.memoryPressure)));
    }
    data.start = { incident.startedAt, QStringLiteral("Incident start"), NamedColor::Orange, QStringLiteral("Incident"),
                   false };
    // The recovery rule exists only when recordedEnd has a value. When endedAt is set, the rule is
    // labelled Recovery with no annotation; otherwise it marks where recovery began and carries a
    // Recovery annotation.
    if (const std::optional<QDateTime> at = incident.recordedEnd()) {
        if (incident.endedAt)
            data.recovery = RuleMark { *at, QStringLiteral("Recovery"), NamedColor::Green, std::nullopt, true };
        else
            data.recovery = RuleMark { *at, QStringLiteral("Recovery started"), NamedColor::Green,
                                       QStringLiteral("Recovery"), true };
    }
    data.accessibleLabel = QStringLiteral("CPU and counter-estimated memory pressure timeline");
    // Spoken values are rounded to whole percent, or read as a dash when shownPercent rejects
    // them; e.g. 87.6 reads as "88 percent".
    const auto percent = [](double value) {
        const std::optional<double> shown = PlausibleValue::shownPercent(value);
        return shown ? NumberFormat::fixed(*shown, 0) + QStringLiteral(" percent") : kDash;
    };
    data.accessibleValue = QStringLiteral("Peak CPU ") + percent(incident.peakCPU) + QStringLiteral("; ")
        + RunningSystem::name() + QStringLiteral(" memory pressure ")
        + MemoryPressureLevels::label(incident.worstMemoryPressureState) + QStringLiteral("; peak counter estimate ")
        + percent(incident.peakMemoryPressure);
    return data;
}

NetworkChartData networkChart(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples)
{
    NetworkChartData data;
    data.throughput.reserve(samples.size());
    for (const auto& sample : samples) {
        // PlausibleValue::throughput merges upload and download into one rate; when it returns no
        // value, that sample becomes a gap.
        const std::optional<double> rate = PlausibleValue::throughput(sample.uploadSpeed, sample.downloadSpeed);
        data.throughput.emplace_back(xOf(sample.timestamp), SmoothSeries::yOrGap(rate));
    }
    data.accessibleLabel = QStringLiteral("Network throughput timeline");
    data.accessibleValue
        = QStringLiteral("Peak throughput ") + peakNetworkText(incident.peakNetworkBytesPerSecond);
    return data;
}

ChartTimeSpan chartTimeSpan(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples)
{
    // Starting from the incident start means an empty sample list still yields a span. With no
    // recorded end and no samples, first equals last.
    double first = xOf(incident.startedAt);
    double last = first;
    const auto include = [&](const QDateTime& moment) {
        const double x = xOf(moment);
        first = std::min(first, x);
        last = std::max(last, x);
    };
    if (const std::optional<QDateTime> at = incident.recordedEnd())
        include(*at);
    for (const auto& sample : samples)
        include(sample.timestamp);
    // Rounding outward keeps every point inside the span; e.g. 100.4 and 200.2 become 100 and 201.
    return { static_cast<std::int64_t>(std::floor(first)), static_cast<std::int64_t>(std::ceil(last)) };
}

BatteryThermalChartData batteryAndThermalChart(const PerformanceIncident& incident,
                                               const std::vector<IncidentTimelineSample>& samples,
                                               const QDateTime& now)
{
    BatteryThermalChartData data;
    for (const auto& sample : samples) {
        const double x = xOf(sample.timestamp);
        // Only samples with a stored percentage add a battery point, so this series can be shorter
        // than samples and is not index-aligned with the other charts.
        if (sample.batteryPercentage)
            data.battery.emplace_back(x, SmoothSeries::yOrGap(sample.batteryLevel()));
        const QString state = sample.thermalState.toLower();
        // Thermal markers sit at y = 100. Critical and serious share size 42, fair gets 24, and
        // any other state adds no marker.
        if (state == QLatin1String("critical"))
            data.thermal.push_back({ QPointF(x, 100), NamedColor::Red, 42 });
        else if (state == QLatin1String("serious"))
            data.thermal.push_back({ QPointF(x, 100), NamedColor::Orange, 42 });
        else if (state == QLatin1String("fair"))
            data.thermal.push_back({ QPointF(x, 100), NamedColor::Yellow, 24 });
    }
    // Unlike the resource chart's start rule, this one has no annotation.
    data.start = { incident.startedAt, QStringLiteral("Incident start"), NamedColor::Orange, std::nullopt, false };
    // The caption is built from the incident window only, while the plotted points cover every
    // sample passed in, so the caption can describe a narrower span than the line.
    const QString context = batteryContext(incident, samples, now);
    data.accessibleLabel = QStringLiteral("Battery and ") + RunningSystem::name() + QStringLiteral(" thermal-state timeline");
    // The spoken value runs the stored state through oneLine, while the visible caption below uses
    // isolated.
    data.accessibleValue
        = context + QStringLiteral(". Worst thermal state ") + ProcessNameText::oneLine(incident.worstThermalState) + QLatin1Char('.');
    data.batteryCaption = context;
    data.batteryCaptionSymbol = chargingObserved(incident, samples, now) ? QStringLiteral("bolt.fill")
                                                                          : QStringLiteral("battery.50");
    data.thermalCaption = QStringLiteral("Worst thermal state: ") + ProcessNameText::isolated(incident.worstThermalState);
    return data;
}

} // namespace IncidentDetailPresenter
