/*
 * Implements IncidentPersistence by forwarding each write to a DatabaseManager held by reference,
 * so the detector never touches the database itself.
 */
#pragma once

#include "incidents/IncidentPersistence.h"

// A forward declaration is enough here, because only a reference is stored.
class DatabaseManager;

// The incident detector's writes, made through the history database.
class DatabaseIncidentPersistence final : public IncidentPersistence {
public:
    explicit DatabaseIncidentPersistence(DatabaseManager& database);

    std::optional<std::int64_t> createIncident(const ActiveIncidentState& state, const QDateTime& detectedAt) override;
    void updateIncidentClassification(std::int64_t id, IncidentKind kind, IncidentSeverity severity) override;
    void setIncidentRecoveryStarted(std::int64_t id, const std::optional<QDateTime>& at) override;
    void endIncident(std::int64_t id, const QDateTime& endedAt) override;
    void endInterruptedIncident(std::int64_t id, const QDateTime& endedAt) override;
    void updateIncidentEvidence(std::int64_t id, const IncidentObservation& observation) override;

private:
    // Not owned; the manager must outlive this object.
    DatabaseManager& m_database;
};
