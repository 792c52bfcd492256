/*
 * Maps each kind filter to and from its raw string, and matches an incident when its kind's raw
 * value equals the filter's; `all` has its own raw value and matches every incident.
 */
#include "views/incidents/IncidentKindFilter.h"

namespace IncidentKindFilters {

QString rawValue(IncidentKindFilter filter)
{
    switch (filter) {
    case IncidentKindFilter::all: return QStringLiteral("all");
    case IncidentKindFilter::cpu: return QStringLiteral("cpu");
    case IncidentKindFilter::memory: return QStringLiteral("memory");
    case IncidentKindFilter::thermal: return QStringLiteral("thermal");
    case IncidentKindFilter::combined: return QStringLiteral("combined");
    }
    return {};
}

std::optional<IncidentKindFilter> fromRawValue(const QString& raw)
{
    // Linear search over allCases; text that matches no case exactly gives nullopt.
    for (auto filter : allCases) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString label(IncidentKindFilter filter)
{
    if (filter == IncidentKindFilter::all)
        return QStringLiteral("All categories");
    // The label goes through the raw string: the incident kind with the same raw value supplies
    // it, and no such kind gives an empty label.
    const auto kind = IncidentKinds::fromRawValue(rawValue(filter));
    return kind ? IncidentKinds::label(*kind) : QString();
}

bool includes(IncidentKindFilter filter, const PerformanceIncident& incident)
{
    return filter == IncidentKindFilter::all || IncidentKinds::rawValue(incident.kind) == rawValue(filter);
}

} // namespace IncidentKindFilters
