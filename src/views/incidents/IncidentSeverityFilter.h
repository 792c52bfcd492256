#pragma once

#include "incidents/PerformanceIncident.h"

#include <QString>
#include <array>
#include <optional>

// Which severity the timeline lists; an equality test, so "Elevated" does
// not let critical incidents through.
enum class IncidentSeverityFilter { all, elevated, critical };

namespace IncidentSeverityFilters {

inline constexpr std::array<IncidentSeverityFilter, 3> allCases {
    IncidentSeverityFilter::all, IncidentSeverityFilter::elevated, IncidentSeverityFilter::critical
};

QString rawValue(IncidentSeverityFilter filter);
std::optional<IncidentSeverityFilter> fromRawValue(const QString& raw);
inline QString id(IncidentSeverityFilter filter) { return rawValue(filter); }
QString label(IncidentSeverityFilter filter);
bool includes(IncidentSeverityFilter filter, const PerformanceIncident& incident);

} // namespace IncidentSeverityFilters
