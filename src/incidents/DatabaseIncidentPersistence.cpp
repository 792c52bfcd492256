/*
 * Passes each incident write from the detector straight to the DatabaseManager it was built with,
 * one call per write. Only endInterruptedIncident differs from a plain forward: it adds an
 * argument marking the recovery as unconfirmed.
 */
#include "incidents/DatabaseIncidentPersistence.h"

#include "history/DatabaseManager.h"

// Keeps only a reference, so the database must outlive this object.
DatabaseIncidentPersistence::DatabaseIncidentPersistence(DatabaseManager& database)
    : m_database(database)
{
}

std::optional<std::int64_t> DatabaseIncidentPersistence::createIncident(const ActiveIncidentState& state,
                                                                        const QDateTime& detectedAt)
{
    return m_database.createIncident(state, detectedAt);
}

void DatabaseIncidentPersistence::updateIncidentClassification(std::int64_t id, IncidentKind kind,
                                                               IncidentSeverity severity)
{
    m_database.updateIncidentClassification(id, kind, severity);
}

void DatabaseIncidentPersistence::setIncidentRecoveryStarted(std::int64_t id, const std::optional<QDateTime>& at)
{
    m_database.setIncidentRecoveryStarted(id, at);
}

void DatabaseIncidentPersistence::endIncident(std::int64_t id, const QDateTime& endedAt)
{
    // Calls the two-argument form, leaving the recovery flag to the manager.
    m_database.endIncident(id, endedAt);
}

void DatabaseIncidentPersistence::endInterruptedIncident(std::int64_t id, const QDateTime& endedAt)
{
    // A sampling gap ended this incident, so the end is written with recoveryConfirmed false.
    m_database.endIncident(id, endedAt, /*recoveryConfirmed=*/false);
}

void DatabaseIncidentPersistence::updateIncidentEvidence(std::int64_t id, const IncidentObservation& observation)
{
    m_database.updateIncidentEvidence(id, observation);
}
