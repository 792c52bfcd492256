/*
 * Turns a time-ordered stream of observations into incident transitions. For each enabled signal
 * it keeps a run: the date and uptime of the first elevated observation in an unbroken stretch.
 * Runs that last long enough become an incident, with combined ranked above thermal, memory and
 * CPU. While an incident is open, each observation can raise its severity, widen its kind to
 * combined, or move it through a recovery run that ends it after recoveryDuration. A break in
 * either clock ends an open incident at the last regular observation and restarts every run.
 */
#include "incidents/IncidentStateMachine.h"

#include <algorithm>

namespace {

// Case-insensitive; only serious and critical count, fair does not.
bool isThermalTextElevated(const QString& thermalState)
{
    const QString lowered = thermalState.toLower();
    return lowered == QLatin1String("serious") || lowered == QLatin1String("critical");
}

bool isMemoryElevated(const IncidentObservation& o)
{
    return MemoryPressureLevels::isElevated(o.memoryPressureState);
}

// Elevated enough to keep an open incident from recovering.
bool isStillElevated(const IncidentObservation& o, const IncidentRuleConfiguration& rules)
{
    // CPU is tested against combinedCPUThreshold here, not cpuThreshold. Only enabled signals can
    // hold off recovery.
    return (rules.cpuEnabled && o.cpuUsage >= IncidentStateMachine::combinedCPUThreshold)
        || (rules.memoryEnabled && isMemoryElevated(o)) || (rules.thermalEnabled && isThermalTextElevated(o.thermalState));
}

// Regular when both clocks moved forward by more than nothing and at most the
// largest allowed step; NaN, a standing or a backward clock is a gap.
bool isRegularStep(const IncidentObservation& previous, const IncidentObservation& next)
{
    // A step above maximumObservationGap on either clock, or a clock that stands still or moves
    // back, breaks the stream.
    const double uptimeStep = next.systemUptime - previous.systemUptime;
    const double wallStep = static_cast<double>(previous.timestamp.msecsTo(next.timestamp)) / 1000.0;
    const auto inRange = [](double step) { return step > 0 && step <= IncidentStateMachine::maximumObservationGap; };
    return previous.timestamp.isValid() && next.timestamp.isValid() && inRange(uptimeStep) && inRange(wallStep);
}

} // namespace

// Resets the recovery run as well as the four signal runs.
void IncidentStateMachine::clearCandidates()
{
    m_cpuCandidate.reset();
    m_memoryCandidate.reset();
    m_combinedCandidate.reset();
    m_thermalCandidate.reset();
    m_recoveryCandidate.reset();
}

void IncidentStateMachine::updateCandidates(const IncidentObservation& o, const IncidentRuleConfiguration& rules)
{
    // A run keeps its first date and uptime while the signal stays elevated and is dropped on the
    // first observation that is not, so any dip restarts the count. A disabled signal never has a
    // run.
    const auto track = [&o](std::optional<Candidate>& candidate, bool elevated) {
        if (!elevated)
            candidate.reset();
        else if (!candidate)
            candidate = Candidate { o.timestamp, o.systemUptime };
    };
    track(m_cpuCandidate, rules.cpuEnabled && o.cpuUsage >= cpuThreshold);
    track(m_memoryCandidate, rules.memoryEnabled && isMemoryElevated(o));
    track(m_combinedCandidate,
          rules.cpuEnabled && rules.memoryEnabled && o.cpuUsage >= combinedCPUThreshold && isMemoryElevated(o));
    track(m_thermalCandidate, rules.thermalEnabled && isThermalTextElevated(o.thermalState));
}

// Combined when its own run or both the CPU and memory runs are sustained; otherwise thermal,
// memory, then CPU. Durations are measured on uptime, and thermal uses its own duration.
std::optional<IncidentKind> IncidentStateMachine::currentKind(double uptime) const
{
    const auto sustained = [uptime](const std::optional<Candidate>& candidate, double duration) {
        return candidate && uptime - candidate->uptime >= duration;
    };
    const bool combined = sustained(m_combinedCandidate, sustainedDuration);
    const bool cpu = sustained(m_cpuCandidate, sustainedDuration);
    const bool memory = sustained(m_memoryCandidate, sustainedDuration);
    const bool thermal = sustained(m_thermalCandidate, thermalSustainedDuration);
    if (combined || (cpu && memory))
        return IncidentKind::combined;
    if (thermal)
        return IncidentKind::thermal;
    if (memory)
        return IncidentKind::memory;
    if (cpu)
        return IncidentKind::cpu;
    return std::nullopt;
}

// Judged on this observation alone, whichever rules are enabled.
IncidentSeverity IncidentStateMachine::severity(const IncidentObservation& o)
{
    const bool critical = o.cpuUsage >= 95 || o.memoryPressureState == MemoryPressureLevel::critical
        || o.thermalState.toLower() == QLatin1String("critical");
    return critical ? IncidentSeverity::critical : IncidentSeverity::warning;
}

// Earliest first date among the sustained runs, so a new incident is dated back to where its
// signal began rather than to when it crossed the duration.
std::optional<QDateTime> IncidentStateMachine::earliestEligibleStart(double uptime) const
{
    std::optional<QDateTime> earliest;
    const auto consider = [&](const std::optional<Candidate>& candidate, double duration) {
        if (candidate && uptime - candidate->uptime >= duration && (!earliest || candidate->date < *earliest))
            earliest = candidate->date;
    };
    consider(m_cpuCandidate, sustainedDuration);
    consider(m_memoryCandidate, sustainedDuration);
    consider(m_combinedCandidate, sustainedDuration);
    consider(m_thermalCandidate, thermalSustainedDuration);
    return earliest;
}

IncidentTransition IncidentStateMachine::ingest(const IncidentObservation& o, const IncidentRuleConfiguration& rules)
{
    // A break in the stream ends the incident at the last regular observation
    // and starts every run afresh from this one.
    m_lastStepWasGap = m_lastObservation && !isRegularStep(*m_lastObservation, o);
    if (m_lastStepWasGap) {
        const std::optional<ActiveIncidentState> previous = activeIncident;
        const QDateTime lastTimestamp = m_lastObservation->timestamp;
        clearCandidates();
        activeIncident.reset();
        m_lastObservation = o;
        updateCandidates(o, rules);
        // Reports the copy taken before the reset, dated at the last regular observation rather
        // than at this one.
        return previous ? IncidentTransition::ended(*previous, lastTimestamp) : IncidentTransition::none();
    }

    m_lastObservation = o;
    updateCandidates(o, rules);

    if (activeIncident) {
        ActiveIncidentState& active = *activeIncident;
        // With no sustained run the stored kind is kept; a different sustained kind turns the
        // incident into combined, and it never changes back.
        const IncidentKind current = currentKind(o.systemUptime).value_or(active.kind);
        // Severity only rises; max relies on critical having the larger raw value.
        const IncidentSeverity newSeverity = std::max(severity(o), active.severity);
        const IncidentKind newKind = current == active.kind ? active.kind : IncidentKind::combined;
        const bool changed = newKind != active.kind || newSeverity != active.severity;
        active.kind = newKind;
        active.severity = newSeverity;

        // A recovery event returned in this call carries any kind or severity change made above,
        // in place of a changed transition.
        if (isStillElevated(o, rules)) {
            if (m_recoveryCandidate) {
                m_recoveryCandidate.reset();
                return IncidentTransition::recoveryCancelled(active);
            }
        } else if (!m_recoveryCandidate) {
            m_recoveryCandidate = Candidate { o.timestamp, o.systemUptime };
            return IncidentTransition::recoveryStarted(active, o.timestamp);
        } else if (o.systemUptime - m_recoveryCandidate->uptime >= recoveryDuration) {
            const ActiveIncidentState endedState = active;
            const QDateTime endedAt = m_recoveryCandidate->date;
            activeIncident.reset();
            // Clearing the runs means a new incident needs its signal sustained again from
            // scratch.
            clearCandidates();
            return IncidentTransition::ended(endedState, endedAt);
        }
        return changed ? IncidentTransition::changed(active) : IncidentTransition::none();
    }

    const auto kind = currentKind(o.systemUptime);
    if (!kind)
        return IncidentTransition::none();
    const auto start = earliestEligibleStart(o.systemUptime);
    // Severity comes from this observation; the start falls back to this observation's time when
    // no run date is found.
    activeIncident = ActiveIncidentState { start.value_or(o.timestamp), *kind, severity(o) };
    m_recoveryCandidate.reset();
    return IncidentTransition::started(*activeIncident);
}
