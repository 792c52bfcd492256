#pragma once

#include "incidents/PerformanceIncident.h"

#include <QString>
#include <array>
#include <optional>

// Which kind of incident the timeline lists. The cases other than `all`
// carry the raw values of the incident kinds.
enum class IncidentKindFilter { all, cpu, memory, thermal, combined };

namespace IncidentKindFilters {

inline constexpr std::array<IncidentKindFilter, 5> allCases {
    IncidentKindFilter::all, IncidentKindFilter::cpu, IncidentKindFilter::memory, IncidentKindFilter::thermal,
    IncidentKindFilter::combined
};

QString rawValue(IncidentKindFilter filter);
std::optional<IncidentKindFilter> fromRawValue(const QString& raw);
inline QString id(IncidentKindFilter filter) { return rawValue(filter); }
// "All categories", else the label of the incident kind of the same raw value.
QString label(IncidentKindFilter filter);
bool includes(IncidentKindFilter filter, const PerformanceIncident& incident);

} // namespace IncidentKindFilters
