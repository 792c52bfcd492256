/*
 * observe reads the current rule switches, feeds the observation to the state machine, and turns
 * the resulting transition into a persistence call on the open incident's row, whose id is held in
 * m_activeIncidentID. recordPersistedObservation adds evidence to that same row. If createIncident
 * returns none, every later write for that incident is skipped until it ends.
 */
#include "incidents/IncidentDetector.h"

#include "history/DatabaseManager.h"
#include "incidents/DatabaseIncidentPersistence.h"
#include "settings/AppSettings.h"

IncidentDetector::IncidentDetector(IncidentPersistence& persistence, RulesProvider rules)
    : m_persistence(persistence)
    , m_rules(std::move(rules))
{
}

IncidentDetector& IncidentDetector::shared()
{
    // Both are function-local statics built on the first call. The persistence object is declared
    // first, so it is constructed before the detector that refers to it and destroyed after it.
    static DatabaseIncidentPersistence persistence(DatabaseManager::shared());
    static IncidentDetector detector(persistence, [] { return AppSettings::shared().incidentRuleConfiguration(); });
    return detector;
}

void IncidentDetector::observe(const IncidentObservation& observation)
{
    // Rules are fetched on every observation, so a settings change takes effect on the next cycle.
    const IncidentRuleConfiguration rules = m_rules ? m_rules() : IncidentRuleConfiguration::allEnabled;
    const IncidentTransition transition = m_stateMachine.ingest(observation, rules);

    using Case = IncidentTransition::Case;
    switch (transition.kind) {
    case Case::started:
        // May store none if the row could not be created; the branches below then do nothing.
        m_activeIncidentID = m_persistence.createIncident(*transition.state, observation.timestamp);
        break;
    case Case::changed:
        if (m_activeIncidentID)
            m_persistence.updateIncidentClassification(*m_activeIncidentID, transition.state->kind,
                                                       transition.state->severity);
        break;
    case Case::recoveryStarted:
        if (m_activeIncidentID)
            m_persistence.setIncidentRecoveryStarted(*m_activeIncidentID, transition.date);
        break;
    case Case::recoveryCancelled:
        if (m_activeIncidentID)
            m_persistence.setIncidentRecoveryStarted(*m_activeIncidentID, std::nullopt);
        break;
    case Case::ended:
        // An end after a gap in sampling is no confirmed recovery: it keeps
        // whatever recovery start the row has, usually none.
        if (m_activeIncidentID) {
            // The gap flag is read after ingest, so it describes this very step.
            if (m_stateMachine.lastStepWasGap())
                m_persistence.endInterruptedIncident(*m_activeIncidentID, *transition.date);
            else
                m_persistence.endIncident(*m_activeIncidentID, *transition.date);
        }
        // Cleared even when there was no row, so the next started transition begins with a clean
        // slate.
        m_activeIncidentID.reset();
        break;
    case Case::none:
        break;
    }
}

void IncidentDetector::recordPersistedObservation(const IncidentObservation& observation)
{
    // Without an open row this does nothing.
    if (m_activeIncidentID)
        m_persistence.updateIncidentEvidence(*m_activeIncidentID, observation);
}
