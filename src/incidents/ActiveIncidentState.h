#pragma once

#include "incidents/IncidentKind.h"
#include "incidents/IncidentSeverity.h"

#include <QDateTime>

// The open incident as the state machine holds it.
struct ActiveIncidentState {
    QDateTime startedAt;
    IncidentKind kind = IncidentKind::cpu;
    IncidentSeverity severity = IncidentSeverity::warning;

    bool operator==(const ActiveIncidentState&) const = default;
};
