/*
 * Picks the process most likely behind an incident and builds the sentences that name it.
 * likelyContributor orders the two stored leaders through memoryLeaderFirst. summary and
 * evidenceDescription both call it, so both name the same process. evidenceDescription then
 * matches that name back to the leader it came from, to choose whether to cite resident memory or
 * process CPU.
 */
#include "incidents/IncidentCorrelation.h"
#include "incidents/IncidentNarrativeBuilder.h"

#include "platform/RunningSystem.h"
#include "common/ByteCountFormatter.h"
#include "common/NumberFormat.h"
#include "common/PlausibleValue.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

QString percent(double value)
{
    return IncidentNarrativeBuilder::percentText(value);
}

// Two names are the same when they are canonically equivalent Unicode.
bool sameName(const QString& a, const QString& b)
{
    // The cheap exact comparison runs first; NFC normalization is done only when the texts differ,
    // as with a precomposed é versus an e followed by a combining accent.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// For a combined incident, peak CPU is measured against 85. At peakCPU 90 the ratio is about 1.06:
// normally that is not under the limit of 1.0, so the CPU leader comes first. Under critical
// memory pressure the limit is 1.25, so the memory leader comes first. At 110 the ratio is about
// 1.29, so CPU comes first even then.
bool memoryLeaderFirst(const PerformanceIncident& incident)
{
    switch (incident.kind) {
    case IncidentKind::memory:
        return true;
    case IncidentKind::cpu:
    case IncidentKind::thermal:
        return false;
    case IncidentKind::combined: {
        const double ratio = incident.peakCPU / 85.0;
        const double limit = incident.worstMemoryPressureState == MemoryPressureLevel::critical ? 1.25 : 1.0;
        return ratio < limit;
    }
    }
    // Reached only for a value outside the enumerators; the CPU leader then comes first.
    return false;
}

} // namespace

namespace IncidentCorrelation {

std::optional<QString> likelyContributor(const PerformanceIncident& incident)
{
    const bool memoryFirst = memoryLeaderFirst(incident);
    // Pointers avoid copying the optional names; the array holds the leader to try first, then the
    // other one.
    const std::array<const std::optional<QString>*, 2> order {
        memoryFirst ? &incident.topRAMProcess : &incident.topCPUProcess,
        memoryFirst ? &incident.topCPUProcess : &incident.topRAMProcess,
    };
    for (const auto* name : order) {
        if (!name->has_value())
            continue;
        // Trimming means a name made only of white space is skipped, and the other leader is tried
        // instead.
        const QString trimmed = (*name)->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

QString summary(const PerformanceIncident& incident)
{
    const auto contributor = likelyContributor(incident);
    // The closing starts with a space because it is appended straight after a full sentence.
    const QString closing = contributor
        ? QStringLiteral(" The most prominent process observed was ") + *contributor + QLatin1Char('.')
        : QString();
    // Both states are lowercased so they read naturally mid-sentence.
    const QString memoryLabel = MemoryPressureLevels::label(incident.worstMemoryPressureState).toLower();
    const QString thermal = incident.worstThermalState.toLower();

    switch (incident.kind) {
    case IncidentKind::cpu:
        return QStringLiteral("CPU remained elevated and peaked at ") + percent(incident.peakCPU) + QLatin1Char('.')
            + closing;
    case IncidentKind::memory:
        return RunningSystem::name() + QStringLiteral(" reported ") + memoryLabel
            + QStringLiteral(" memory pressure. Corvanta's supporting counter estimate peaked at ")
            + percent(incident.peakMemoryPressure) + QLatin1Char('.') + closing;
    case IncidentKind::thermal:
        return RunningSystem::name() + QStringLiteral(" reported ") + thermal + QStringLiteral(" thermal pressure during this period.")
            + closing;
    case IncidentKind::combined:
        return QStringLiteral("Multiple pressure signals overlapped. CPU peaked at ") + percent(incident.peakCPU)
            + QStringLiteral(", ") + RunningSystem::name() + QStringLiteral(" memory pressure reached ") + memoryLabel
            + QStringLiteral(", and the worst ") + RunningSystem::name() + QStringLiteral(" thermal state was ") + thermal + QLatin1Char('.') + closing;
    }
    // Reached only for a kind outside the enumerators. Trimming drops the closing's leading space.
    return closing.trimmed();
}

std::optional<QString> evidenceDescription(const PerformanceIncident& incident, int logicalCores)
{
    const auto contributor = likelyContributor(incident);
    if (!contributor)
        return std::nullopt;
    const QString& name = *contributor;

    // Resident memory is cited only when the contributor is the stored RAM leader and a nonzero
    // byte count was recorded. sameName lets differently normalized forms of the same name still
    // match.
    if (incident.topRAMProcess && sameName(*incident.topRAMProcess, name) && incident.topRAMBytes != 0) {
        // topRAMBytes is unsigned, so it is capped at the largest int64 to keep the cast from
        // wrapping to a negative count.
        constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        const auto bytes = static_cast<std::int64_t>(std::min(incident.topRAMBytes, largest));
        return name + QStringLiteral(" reached ")
            + ByteCountFormatter::string(bytes, ByteCountFormatter::CountStyle::Memory)
            + QStringLiteral(" resident memory.");
    }
    // Reached when the RAM branch did not apply, for example because zero bytes were recorded, and
    // the contributor is the CPU leader.
    if (incident.topCPUProcess && sameName(*incident.topCPUProcess, name)) {
        // Up to 100 % on each core; a load past that is held to it.
        const std::optional<double> usage
            = PlausibleValue::shownProcessPercent(incident.topCPUUsage, logicalCores);
        // With no figure from PlausibleValue, no sentence is given rather than one with a bad
        // number.
        if (!usage)
            return std::nullopt;
        return name + QStringLiteral(" reached ") + NumberFormat::fixed(*usage, 1) + QStringLiteral("% process CPU.");
    }
    return std::nullopt;
}

} // namespace IncidentCorrelation
