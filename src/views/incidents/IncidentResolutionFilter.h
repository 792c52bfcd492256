#pragma once

#include "incidents/PerformanceIncident.h"

#include <QString>
#include <array>
#include <optional>

// How the listed incidents ended, if they did.
enum class IncidentResolutionFilter { all, active, recovered, interrupted };

namespace IncidentResolutionFilters {

inline constexpr std::array<IncidentResolutionFilter, 4> allCases {
    IncidentResolutionFilter::all, IncidentResolutionFilter::active, IncidentResolutionFilter::recovered,
    IncidentResolutionFilter::interrupted
};

QString rawValue(IncidentResolutionFilter filter);
std::optional<IncidentResolutionFilter> fromRawValue(const QString& raw);
inline QString id(IncidentResolutionFilter filter) { return rawValue(filter); }
QString label(IncidentResolutionFilter filter);
// active: no end yet (recovery being confirmed included); recovered: ended
// with a recovery start; interrupted: ended without one.
bool includes(IncidentResolutionFilter filter, const PerformanceIncident& incident);

} // namespace IncidentResolutionFilters
