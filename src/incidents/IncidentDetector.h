#pragma once

#include "incidents/IncidentObservation.h"
#include "incidents/IncidentPersistence.h"
#include "incidents/IncidentRuleConfiguration.h"
#include "incidents/IncidentStateMachine.h"

#include <cstdint>
#include <functional>
#include <optional>

// Feeds each sampling cycle's observation to the incident state machine with
// the rule switches in force and writes every transition to the history
// store. Main thread only.
class IncidentDetector {
public:
    using RulesProvider = std::function<IncidentRuleConfiguration()>;

    // The rules are asked for on every observation; without a provider every
    // rule is on.
    IncidentDetector(IncidentPersistence& persistence, RulesProvider rules);

    // The detector over the history database and the settings' rule switches.
    static IncidentDetector& shared();

    // Every cycle.
    void observe(const IncidentObservation& observation);
    // Right after the cycle stored a history row, with the same observation.
    void recordPersistedObservation(const IncidentObservation& observation);

    // The row of the incident being recorded; none while no incident is open
    // or when its row could not be created.
    std::optional<std::int64_t> activeIncidentID() const { return m_activeIncidentID; }
    void setActiveIncidentID(std::optional<std::int64_t> id) { m_activeIncidentID = id; }

private:
    IncidentPersistence& m_persistence;
    RulesProvider m_rules;
    IncidentStateMachine m_stateMachine;
    std::optional<std::int64_t> m_activeIncidentID;
};
