#pragma once

#include "incidents/PerformanceIncident.h"

#include <cstdint>
#include <vector>

// Recurrences of one incident shown as one row: the newest incident and every
// member, newest first (the representative is the first member).
struct IncidentHistoryGroup {
    PerformanceIncident representative;
    std::vector<PerformanceIncident> incidents;

    // The representative's id, so a row keeps its identity as older
    // recurrences join it.
    std::int64_t id() const { return representative.id; }
    std::int64_t repeatCount() const { return static_cast<std::int64_t>(incidents.size()); }
    // The highest severity of the members; the representative's without members.
    IncidentSeverity highestSeverity() const;
    bool isDismissed() const { return representative.isDismissed(); }

    bool operator==(const IncidentHistoryGroup&) const = default;
};
