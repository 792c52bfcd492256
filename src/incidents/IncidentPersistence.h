#pragma once

#include "incidents/ActiveIncidentState.h"
#include "incidents/IncidentKind.h"
#include "incidents/IncidentObservation.h"
#include "incidents/IncidentSeverity.h"

#include <QDateTime>
#include <cstdint>
#include <optional>

// Where the incident detector writes the incidents it records: the history
// store in the application, a fake in tests. Every call is synchronous and
// reports nothing back except the new row's identifier; the updates leave an
// incident that has already ended alone.
class IncidentPersistence {
public:
    virtual ~IncidentPersistence() = default;

    // Inserts an open incident; its identifier, or none when the row could not
    // be written.
    virtual std::optional<std::int64_t> createIncident(const ActiveIncidentState& state, const QDateTime& detectedAt) = 0;
    // Sets the kind and raises the stored severity to at least the given one.
    virtual void updateIncidentClassification(std::int64_t id, IncidentKind kind, IncidentSeverity severity) = 0;
    // Sets the recovery start, or clears it when none is given.
    virtual void setIncidentRecoveryStarted(std::int64_t id, const std::optional<QDateTime>& at) = 0;
    // Ends an incident whose recovery was confirmed; an empty recovery start
    // takes the end.
    virtual void endIncident(std::int64_t id, const QDateTime& endedAt) = 0;
    // Ends an incident because monitoring stopped; the recovery start stays as
    // it is, so an incident that was not recovering reads as interrupted.
    virtual void endInterruptedIncident(std::int64_t id, const QDateTime& endedAt) = 0;
    // Merges one stored observation into the incident's evidence.
    virtual void updateIncidentEvidence(std::int64_t id, const IncidentObservation& observation) = 0;
};
