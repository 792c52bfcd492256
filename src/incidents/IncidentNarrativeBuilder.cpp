/*
 * Turns one stored incident and the stored samples around it into an IncidentNarrative made of
 * fixed sentences. build splits the samples into the incident's own window and the five minutes
 * before it. Helpers then pick items by thresholds: overlapping signals come from peaks during the
 * incident, and changes come from comparing that window with the baseline. Resolution and
 * confidence texts follow from the incident's ended, recovering and interrupted state and the time
 * passed in. Confidence is a point score built from sample counts, signal clarity, process
 * evidence, baseline size and whether the incident has finished. The exported formatters render
 * speeds, percentages and durations for these sentences and for other callers.
 */
#include "incidents/IncidentNarrativeBuilder.h"

#include "platform/RunningSystem.h"
#include "common/NumberFormat.h"
#include "common/PlausibleValue.h"
#include "common/ProcessNameText.h"
#include "incidents/IncidentCorrelation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Samples = std::vector<IncidentTimelineSample>;

// Length of the baseline window: samples from 300 s before startedAt up to, but not including,
// startedAt form the baseline.
constexpr double kBaselineSeconds = 300;
// Stable time needed before recovery is confirmed; resolutionDetail counts down from it. The fixed
// sentences below state 90 seconds on their own, so they must change together with this value.
constexpr double kRecoveryConfirmationSeconds = 90;

// Shortcut to the exported percentText, so the helpers read the same way as the public formatter.
QString percent(double value)
{
    return IncidentNarrativeBuilder::percentText(value);
}

// "%+.0f": the sign is always written.
QString signedWhole(double value)
{
    const QString text = NumberFormat::fixed(value, 0);
    // A text that already starts with a minus keeps it; any other text, zero included, gets a plus
    // in front.
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text;
}

// Signed, with millisecond precision: the result is negative when to lies before from.
double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

// Orders thermal texts case-insensitively: critical 3, serious 2, fair 1, and any other text,
// including empty or unknown text, 0.
int thermalRank(const QString& state)
{
    const QString lowered = state.toLower();
    if (lowered == QLatin1String("critical"))
        return 3;
    if (lowered == QLatin1String("serious"))
        return 2;
    if (lowered == QLatin1String("fair"))
        return 1;
    return 0;
}

bool isElevated(MemoryPressureLevel level)
{
    return MemoryPressureLevels::isElevated(level);
}

QString lowerLabel(MemoryPressureLevel level)
{
    return MemoryPressureLevels::label(level).toLower();
}

// Returns the level with the highest raw value, the first of equal ones, because only a strictly
// higher value replaces it; an empty list gives unavailable.
MemoryPressureLevel worstMemoryState(const Samples& samples)
{
    MemoryPressureLevel worst = MemoryPressureLevel::unavailable;
    for (const auto& sample : samples) {
        if (MemoryPressureLevels::rawValue(sample.memoryPressureState) > MemoryPressureLevels::rawValue(worst))
            worst = sample.memoryPressureState;
    }
    return worst;
}

// The highest-ranked text as stored; the earliest among equal ranks.
QString worstThermalState(const Samples& samples)
{
    if (samples.empty())
        return QStringLiteral("Unavailable");
    // Starts from the first sample, so when no sample has a ranked state the result is that
    // sample's own text, not a fixed word.
    const IncidentTimelineSample* worst = &samples.front();
    for (const auto& sample : samples) {
        if (thermalRank(sample.thermalState) > thermalRank(worst->thermalState))
            worst = &sample;
    }
    return worst->thermalState;
}

// A sample's figures that can be real.
std::optional<double> cpuOf(const IncidentTimelineSample& sample)
{
    return PlausibleValue::percent(sample.cpuUsage);
}

std::optional<double> networkOf(const IncidentTimelineSample& sample)
{
    return PlausibleValue::throughput(sample.uploadSpeed, sample.downloadSpeed);
}

// The stored peak throughput when it can be real.
std::optional<double> peakNetwork(const PerformanceIncident& incident)
{
    return PlausibleValue::byteCount(incident.peakNetworkBytesPerSecond);
}

// A signal is listed when either the incident's stored worst value or any sample inside the window
// reaches it, so a stored peak counts even when no samples are left. An empty optional compares
// below any number, so a sample without a plausible reading never passes these tests.
std::vector<IncidentNarrativeItem> overlappingSignalItems(const PerformanceIncident& incident, const Samples& active)
{
    std::vector<IncidentNarrativeItem> items;
    const auto anySample = [&](auto predicate) { return std::any_of(active.begin(), active.end(), predicate); };

    // Example: a stored peak of 80 with one sample at 90 still lists CPU, and the sentence quotes
    // the stored 80%.
    if (incident.peakCPU >= 85 || anySample([](const auto& s) { return cpuOf(s) >= 85; })) {
        items.push_back({ QStringLiteral("CPU"),
                          QStringLiteral("System CPU peaked at ") + percent(incident.peakCPU) + QLatin1Char('.'),
                          QStringLiteral("cpu") });
    }
    // The sentence names the incident's stored worst level, even when only a sample was elevated.
    if (isElevated(incident.worstMemoryPressureState)
        || anySample([](const auto& s) { return isElevated(s.memoryPressureState); })) {
        items.push_back({ QStringLiteral("Memory"),
                          RunningSystem::name() + QStringLiteral(" memory pressure reached ")
                              + lowerLabel(incident.worstMemoryPressureState) + QLatin1Char('.'),
                          QStringLiteral("memorychip") });
    }
    // Serious or critical, by thermalRank.
    if (thermalRank(incident.worstThermalState) >= 2
        || anySample([](const auto& s) { return thermalRank(s.thermalState) >= 2; })) {
        items.push_back({ QStringLiteral("Thermal"),
                          RunningSystem::name() + QStringLiteral(" thermal state reached ") + incident.worstThermalState.toLower()
                              + QLatin1Char('.'),
                          QStringLiteral("thermometer.high") });
    }
    // Only the stored peak is checked, against 1,000,000 B/s; a missing or implausible peak is an
    // empty optional and never passes.
    if (const auto peak = peakNetwork(incident); peak >= 1'000'000) {
        items.push_back({ QStringLiteral("Network context"),
                          QStringLiteral("Network activity peaked at ") + IncidentNarrativeBuilder::formatSpeed(*peak)
                              + QLatin1Char('.'),
                          QStringLiteral("network") });
    }
    return items;
}

// Lists what moved between the baseline and the incident: CPU average, memory and thermal states,
// network and battery, each only when its own condition holds.
std::vector<IncidentNarrativeItem> changeItems(const PerformanceIncident& incident, const Samples& baseline,
                                               const Samples& active)
{
    std::vector<IncidentNarrativeItem> items;

    // No CPU item at all when no sample falls inside the incident.
    if (!active.empty()) {
        // Means of the loads that can be real: without one on either side
        // there is nothing to compare.
        const std::optional<double> before = PlausibleValue::mean(baseline, cpuOf);
        const std::optional<double> during = PlausibleValue::mean(active, cpuOf);
        if (!before || !during) {
            items.push_back({ QStringLiteral("CPU peak"),
                              QStringLiteral("CPU peaked at ") + percent(incident.peakCPU)
                                  + QStringLiteral("; no usable pre-incident baseline was available."),
                              QStringLiteral("chart.line.uptrend.xyaxis") });
        } else {
            // Example: a baseline mean of 20 and an incident mean of 65 read "from 20% to 65% (+45
            // points)" with the up arrow. A delta of exactly zero also gets the up arrow.
            const double delta = *during - *before;
            const QString moved = signedWhole(delta);
            // Singular only when the rounded text is exactly one point either way.
            const bool onePoint = moved == QLatin1String("+1") || moved == QLatin1String("-1");
            items.push_back({ QStringLiteral("CPU changed"),
                              QStringLiteral("Average CPU moved from ") + percent(*before) + QStringLiteral(" to ")
                                  + percent(*during) + QStringLiteral(" (") + moved
                                  + (onePoint ? QStringLiteral(" point).") : QStringLiteral(" points).")),
                              delta >= 0 ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.right") });
        }
    }

    // Unavailable when there are no baseline samples.
    const MemoryPressureLevel baselineMemory = worstMemoryState(baseline);
    // Listed only when the incident's worst level is elevated and differs from the baseline's
    // worst, so the same elevated level before and during adds nothing.
    if (isElevated(incident.worstMemoryPressureState) && incident.worstMemoryPressureState != baselineMemory) {
        items.push_back({ QStringLiteral("Memory changed"),
                          RunningSystem::name() + QStringLiteral(" memory pressure moved from ") + lowerLabel(baselineMemory)
                              + QStringLiteral(" to ") + lowerLabel(incident.worstMemoryPressureState)
                              + QLatin1Char('.'),
                          QStringLiteral("memorychip") });
    }

    // The text "Unavailable" when there are no baseline samples; it ranks 0.
    const QString baselineThermal = worstThermalState(baseline);
    // Listed only when the incident ranks strictly above the baseline: serious after fair counts,
    // critical both before and during does not.
    if (thermalRank(incident.worstThermalState) > thermalRank(baselineThermal)) {
        items.push_back({ QStringLiteral("Thermal changed"),
                          // The baseline's state is any text stored before: kept on the item's one line.
                          QStringLiteral("Thermal state moved from ") + ProcessNameText::oneLine(baselineThermal).toLower()
                              + QStringLiteral(" to ") + incident.worstThermalState.toLower() + QLatin1Char('.'),
                          QStringLiteral("thermometer.medium") });
    }

    // Mean of the plausible baseline throughputs; when no baseline sample has one there is no mean
    // and no item.
    const std::optional<double> average = PlausibleValue::mean(baseline, networkOf);
    // Example: an average of 400,000 B/s and a peak of 1,500,000 B/s pass both tests, at least 1
    // MB/s and at least twice the average; a peak of 700,000 fails the first.
    if (const auto peak = peakNetwork(incident); average && peak >= 1'000'000 && *peak >= 2 * *average) {
        items.push_back({ QStringLiteral("Network changed"),
                          QStringLiteral("Network throughput rose from an average of ")
                              + IncidentNarrativeBuilder::formatSpeed(*average) + QStringLiteral(" to a peak of ")
                              + IncidentNarrativeBuilder::formatSpeed(*peak) + QLatin1Char('.'),
                          QStringLiteral("arrow.up.arrow.down") });
    }

    // Readings are kept in sample order, so first and last are the earliest and latest inside the
    // incident; rises and falls in between are ignored.
    std::vector<std::int64_t> battery;
    for (const auto& sample : active) {
        if (sample.batteryLevel())
            battery.push_back(*sample.batteryPercentage);
    }
    if (!battery.empty()) {
        const std::int64_t first = battery.front();
        const std::int64_t last = battery.back();
        // Absolute difference; the direction comes from comparing first and last below.
        const std::int64_t change = last > first ? last - first : first - last;
        // Example: 80 then 77 reads as "fell 3 percentage points"; a change of 1 is left out.
        if (change >= 2) {
            items.push_back({ QStringLiteral("Battery context"),
                              QStringLiteral("Battery ")
                                  + (first < last ? QStringLiteral("rose") : QStringLiteral("fell"))
                                  + QLatin1Char(' ') + QString::number(change)
                                  + QStringLiteral(" percentage points during the incident."),
                              QStringLiteral("battery.50") });
        }
    }
    return items;
}

// The sentence depends on whether the incident has ended and, if it has not, whether recovery has
// started.
QString resolutionDetail(const PerformanceIncident& incident, const QDateTime& now)
{
    using IncidentNarrativeBuilder::durationString;
    // From the start to the end, the recovery start or now, whichever applies.
    const QString lasted = durationString(incident.duration(now));
    // An ended incident is either interrupted or confirmed as recovered, and each case uses fixed
    // text.
    if (incident.endedAt) {
        if (incident.wasInterrupted()) {
            return QStringLiteral("Monitoring stopped after ") + lasted
                + QStringLiteral(". Corvanta did not record the 90-second stable window required to confirm "
                                 "recovery.");
        }
        return QStringLiteral("Recovered after ") + lasted
            + QStringLiteral(". Corvanta confirmed normal conditions remained stable for 90 seconds.");
    }
    if (!incident.recoveryStartedAt)
        return QStringLiteral("Pressure remains above the incident threshold after ") + lasted + QLatin1Char('.');
    const QString below = QStringLiteral("Pressure returned below the incident threshold after ") + lasted
        + QLatin1Char('.');
    // Example: recovery started 30 s before now leaves 60 s, read as "1m 0s". Once 90 s or more
    // have passed, max holds the value at 0 and the finishing text is used.
    const double remaining
        = std::max(0.0, kRecoveryConfirmationSeconds - secondsBetween(*incident.recoveryStartedAt, now));
    if (remaining > 0)
        return below + QStringLiteral(" Confirming stable recovery for another ") + durationString(remaining)
            + QLatin1Char('.');
    return below + QStringLiteral(" Finishing recovery confirmation.");
}

// Fixed English sentences for one incident kind; both fields point at string literals, so they
// stay valid for the whole program.
struct KindTexts {
    const char* headline;
    const char* trigger;
};

// The texts say "macOS" where they name the running system; it is replaced
// by this system's own name.
QString withSystemName(const char* text)
{
    QString result = QString::fromUtf8(text);
    result.replace(QStringLiteral("macOS"), RunningSystem::name());
    return result;
}

// A value outside the four kinds gets two empty texts.
KindTexts kindTexts(IncidentKind kind)
{
    switch (kind) {
    case IncidentKind::cpu:
        return { "The strongest signal was sustained CPU load", "CPU stayed at or above 85% for at least 60 seconds." };
    case IncidentKind::memory:
        return { "macOS reported sustained memory pressure",
                 "macOS memory pressure stayed elevated for at least 60 seconds." };
    case IncidentKind::thermal:
        return { "Thermal pressure reduced performance headroom",
                 "macOS thermal pressure stayed serious or critical for at least 10 seconds." };
    case IncidentKind::combined:
        return { "Several pressure signals overlapped",
                 "Two or more sustained CPU, memory, or thermal pressure signals overlapped." };
    }
    return { "", "" };
}

// First part of the confidence score, from the count of supporting samples in three bands: 6 or
// more, 3 to 5, or fewer. In each band a clear signal is worth two points more than an unclear
// one.
int basePoints(std::int64_t supportingSamples, bool signalClear)
{
    if (supportingSamples >= 6)
        return signalClear ? 4 : 2;
    if (supportingSamples >= 3)
        return signalClear ? 3 : 1;
    return signalClear ? 2 : 0;
}

// Limited and moderate have fixed texts. Strong is refined by where the incident stands, with
// recovering checked before active.
QString confidenceDetail(IncidentConfidence confidence, const PerformanceIncident& incident)
{
    switch (confidence) {
    case IncidentConfidence::limited:
        return QStringLiteral("The incident is retained, but too few supporting samples were available for a "
                              "stronger conclusion.");
    case IncidentConfidence::moderate:
        return QStringLiteral("The sustained system signal is clear, but baseline or process evidence is "
                              "incomplete.");
    case IncidentConfidence::strong:
        break;
    }
    const QString clear = QStringLiteral("The sustained signal, supporting samples, process evidence, and "
                                         "pre-incident baseline are clear. ");
    if (incident.isRecovering())
        return clear + QStringLiteral("Corvanta is still confirming that recovery remains stable.");
    if (incident.isActive())
        return clear + QStringLiteral("Recovery evidence is not available while the incident remains active.");
    if (incident.wasInterrupted())
        return clear + QStringLiteral("Monitoring ended before a stable recovery could be confirmed.");
    return QStringLiteral("Sustained signal, sufficient samples, recovery evidence, and a usable pre-incident "
                          "baseline were recorded.");
}

// Interrupted takes precedence; an active incident splits by whether recovery has started;
// anything else has recovered.
IncidentResolutionState resolutionState(const PerformanceIncident& incident)
{
    if (incident.wasInterrupted())
        return IncidentResolutionState::interrupted;
    if (incident.isActive())
        return incident.isRecovering() ? IncidentResolutionState::recovering : IncidentResolutionState::active;
    return IncidentResolutionState::recovered;
}

} // namespace

namespace IncidentNarrativeBuilder {

IncidentNarrative build(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples,
                        const QDateTime& now, int logicalCores)
{
    // An end stored before the start leaves the start itself in the window,
    // as for the shortest incident, never an empty one.
    const QDateTime end = incident.windowEnd(now);
    // Start of the baseline window, 300 s before the incident began.
    const QDateTime baselineStart = incident.startedAt.addMSecs(static_cast<qint64>(-kBaselineSeconds * 1000));

    Samples active;
    Samples baseline;
    // A sample exactly at startedAt is active, not baseline. Samples outside both windows are
    // dropped, and each list keeps the input order.
    for (const auto& sample : samples) {
        if (sample.timestamp >= incident.startedAt && sample.timestamp <= end)
            active.push_back(sample);
        else if (sample.timestamp >= baselineStart && sample.timestamp < incident.startedAt)
            baseline.push_back(sample);
    }

    const KindTexts texts = kindTexts(incident.kind);
    IncidentNarrative narrative;
    // Both kind texts get the running system's name in place of the platform word they contain.
    narrative.headline = withSystemName(texts.headline);
    narrative.overview = IncidentCorrelation::summary(incident);
    narrative.trigger = { QStringLiteral("Trigger"), withSystemName(texts.trigger),
                          IncidentKinds::systemImage(incident.kind) };
    narrative.overlappingSignals = overlappingSignalItems(incident, active);
    narrative.changes = changeItems(incident, baseline, active);
    // When this evidence is present, it also adds a confidence point below.
    narrative.contributorDetail = IncidentCorrelation::evidenceDescription(incident, logicalCores);
    narrative.resolutionState = resolutionState(incident);
    narrative.resolutionDetail = resolutionDetail(incident, now);

    // The stored sampleCount can exceed the samples still available, so the larger of the two is
    // used.
    const std::int64_t supporting = std::max(static_cast<std::int64_t>(active.size()), incident.sampleCount);
    // Only a CPU incident whose stored peak is under 85 counts as unclear; every other kind is
    // clear.
    const bool signalClear = !(incident.kind == IncidentKind::cpu && incident.peakCPU < 85);
    // Example: 4 supporting samples with a clear signal give 3. Process evidence, at least 3
    // baseline samples and an ended incident add one each, reaching 6 and strong. The highest
    // possible score is 7.
    int score = basePoints(supporting, signalClear);
    if (narrative.contributorDetail)
        ++score;
    if (baseline.size() >= 3)
        ++score;
    if (!incident.isActive())
        ++score;
    // Strong at 6 or more, moderate at 3 to 5, limited below 3.
    narrative.confidence = score >= 6 ? IncidentConfidence::strong
        : score >= 3                  ? IncidentConfidence::moderate
                                      : IncidentConfidence::limited;
    narrative.confidenceDetail = confidenceDetail(narrative.confidence, incident);
    return narrative;
}

QString formatSpeed(double bytesPerSecond)
{
    if (bytesPerSecond >= PlausibleValue::kByteCountLimit) // infinity too
        return QStringLiteral("\u2014");
    const double v = bytesPerSecond >= 0 ? bytesPerSecond : 0.0; // NaN compares false
    // Each band divides by its decimal unit; GB/s and MB/s keep one decimal, while KB/s and B/s
    // keep none.
    if (v >= 1'000'000'000)
        return NumberFormat::fixed(v / 1'000'000'000, 1) + QStringLiteral(" GB/s");
    if (v >= 1'000'000)
        return NumberFormat::fixed(v / 1'000'000, 1) + QStringLiteral(" MB/s");
    if (v >= 1'000)
        return NumberFormat::fixed(v / 1'000, 0) + QStringLiteral(" KB/s");
    return NumberFormat::fixed(v, 0) + QStringLiteral(" B/s");
}

QString percentText(double value)
{
    const std::optional<double> shown = PlausibleValue::shownPercent(value);
    return shown ? NumberFormat::fixed(*shown, 0) + QLatin1Char('%') : QStringLiteral("\u2014");
}

QString durationString(double seconds)
{
    // Non-finite input becomes 0. The cast below is guarded, so a huge finite value saturates at
    // the largest int64 instead of overflowing.
    const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0.0;
    constexpr double largest = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    const std::int64_t n = rounded <= 0 ? 0 : (rounded >= largest ? std::numeric_limits<std::int64_t>::max()
                                                                   : static_cast<std::int64_t>(rounded));
    // Example: 725 reads "12m 5s"; 3725 reads "1h 2m", and the remaining 5 s are dropped.
    if (n <= 59)
        return QString::number(n) + QLatin1Char('s');
    if (n <= 3599)
        return QString::number(n / 60) + QStringLiteral("m ") + QString::number(n % 60) + QLatin1Char('s');
    return QString::number(n / 3600) + QStringLiteral("h ") + QString::number((n % 3600) / 60) + QLatin1Char('m');
}

} // namespace IncidentNarrativeBuilder
