#pragma once

#include "incidents/IncidentHistoryGroup.h"

#include <vector>

// Folds incidents that keep coming back into one group each: same kind, same
// likely process, same stage and same dismissal state, starting within the
// recurrence window of the group's newest incident.
namespace IncidentHistoryGrouper {

inline constexpr double defaultRecurrenceWindow = 21'600; // six hours

// Incidents in any order; groups newest first, each led by its newest member.
std::vector<IncidentHistoryGroup> group(const std::vector<PerformanceIncident>& incidents,
                                        double recurrenceWindow = defaultRecurrenceWindow);

} // namespace IncidentHistoryGrouper
