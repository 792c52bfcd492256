#pragma once

#include "incidents/ActiveIncidentState.h"
#include "incidents/IncidentObservation.h"
#include "incidents/IncidentRuleConfiguration.h"
#include "incidents/IncidentTransition.h"

#include <QDateTime>
#include <optional>

// Decides when a performance incident opens, changes, begins to recover,
// stops recovering and ends, from one observation per sampling cycle.
//
// A signal (CPU, memory pressure, the two together, thermal pressure) must
// stay elevated without a break for a while on the uptime clock before it
// opens an incident; recovery must hold for 90 s of uptime before the
// incident ends, at the moment recovery began. A step of more than 30 s, or
// one that does not move forward, on either clock ends the incident at once at
// the last regular observation. The machine reads no clock and stores nothing.
class IncidentStateMachine {
public:
    IncidentStateMachine() = default;

    // Feeds one observation with the rule switches in force; exactly one
    // transition comes back.
    IncidentTransition ingest(const IncidentObservation& observation,
                              const IncidentRuleConfiguration& rules = IncidentRuleConfiguration::allEnabled);

    // True when the last observation followed a gap: an `ended` of that step
    // means monitoring stopped, not that a recovery was confirmed.
    bool lastStepWasGap() const { return m_lastStepWasGap; }

    // The open incident: start, kind and severity.
    std::optional<ActiveIncidentState> activeIncident;

    static constexpr double cpuThreshold = 85;
    static constexpr double combinedCPUThreshold = 70;
    static constexpr double sustainedDuration = 60;
    static constexpr double thermalSustainedDuration = 10;
    static constexpr double recoveryDuration = 90;
    static constexpr double maximumObservationGap = 30;

private:
    // The first observation of an unbroken run of one signal.
    struct Candidate {
        QDateTime date;
        double uptime = 0;
    };

    void updateCandidates(const IncidentObservation& observation, const IncidentRuleConfiguration& rules);
    std::optional<IncidentKind> currentKind(double uptime) const;
    static IncidentSeverity severity(const IncidentObservation& observation);
    std::optional<QDateTime> earliestEligibleStart(double uptime) const;
    void clearCandidates();

    std::optional<Candidate> m_cpuCandidate;
    std::optional<Candidate> m_memoryCandidate;
    std::optional<Candidate> m_combinedCandidate;
    std::optional<Candidate> m_thermalCandidate;
    std::optional<Candidate> m_recoveryCandidate;
    std::optional<IncidentObservation> m_lastObservation;
    bool m_lastStepWasGap = false;
};
