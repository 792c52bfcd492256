/*
 * Reports a group's highest member severity by enum order, falling back to the representative's
 * severity when there are no members.
 */
#include "incidents/IncidentHistoryGroup.h"

IncidentSeverity IncidentHistoryGroup::highestSeverity() const
{
    if (incidents.empty())
        return representative.severity;
    IncidentSeverity highest = incidents.front().severity;
    for (const auto& incident : incidents)
        highest = std::max(highest, incident.severity);
    return highest;
}
