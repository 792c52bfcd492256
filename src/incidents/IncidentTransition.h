/*
 * Carries the incident state machine's answer to one observation: a case tag, the incident state
 * it concerns and, for some cases, a date. Each static maker fills exactly the optionals its case
 * needs, so callers never set them by hand; none() leaves both empty.
 */
#pragma once

#include "incidents/ActiveIncidentState.h"

#include <QDateTime>
#include <optional>

// The state machine's single answer to one observation.
struct IncidentTransition {
    enum class Case { started, changed, recoveryStarted, recoveryCancelled, ended, none };

    Case kind = Case::none;
    std::optional<ActiveIncidentState> state; // every case but none
    std::optional<QDateTime> date;            // recoveryStarted: its start; ended: the end

    static IncidentTransition none() { return {}; }
    static IncidentTransition started(const ActiveIncidentState& s) { return { Case::started, s, std::nullopt }; }
    static IncidentTransition changed(const ActiveIncidentState& s) { return { Case::changed, s, std::nullopt }; }
    static IncidentTransition recoveryStarted(const ActiveIncidentState& s, const QDateTime& startedAt)
    {
        return { Case::recoveryStarted, s, startedAt };
    }
    static IncidentTransition recoveryCancelled(const ActiveIncidentState& s)
    {
        return { Case::recoveryCancelled, s, std::nullopt };
    }
    static IncidentTransition ended(const ActiveIncidentState& s, const QDateTime& endedAt)
    {
        return { Case::ended, s, endedAt };
    }

    // Two answers are equal only when the case, the state and the date all match.
    bool operator==(const IncidentTransition&) const = default;
};
