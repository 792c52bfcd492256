/*
 * Gives each severity filter a raw value, a label and an incident test, with fromRawValue scanning
 * allCases for the string rawValue gives.
 */
#include "views/incidents/IncidentSeverityFilter.h"

namespace IncidentSeverityFilters {

QString rawValue(IncidentSeverityFilter filter)
{
    switch (filter) {
    case IncidentSeverityFilter::all: return QStringLiteral("all");
    case IncidentSeverityFilter::elevated: return QStringLiteral("elevated");
    case IncidentSeverityFilter::critical: return QStringLiteral("critical");
    }
    return {};
}

std::optional<IncidentSeverityFilter> fromRawValue(const QString& raw)
{
    // Each case has a distinct raw value, so the first match is the only one.
    for (auto filter : allCases) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString label(IncidentSeverityFilter filter)
{
    switch (filter) {
    case IncidentSeverityFilter::all: return QStringLiteral("All severities");
    case IncidentSeverityFilter::elevated: return QStringLiteral("Elevated");
    case IncidentSeverityFilter::critical: return QStringLiteral("Critical");
    }
    return {};
}

bool includes(IncidentSeverityFilter filter, const PerformanceIncident& incident)
{
    switch (filter) {
    case IncidentSeverityFilter::all: return true;
    // Tests the incident's own severity, whereas the list row colours its symbol by the group's
    // highest severity; the filter named elevated matches the severity named warning.
    case IncidentSeverityFilter::elevated: return incident.severity == IncidentSeverity::warning;
    case IncidentSeverityFilter::critical: return incident.severity == IncidentSeverity::critical;
    }
    return false;
}

} // namespace IncidentSeverityFilters
