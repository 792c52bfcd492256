#pragma once

#include "incidents/PerformanceIncident.h"

#include <QString>
#include <optional>

// Which process most likely drove a stored incident, and the sentences that
// say so. Pure functions of the incident; they never fail.
namespace IncidentCorrelation {

// The first non-blank of the two stored leaders, in an order that depends on
// the kind, trimmed of white space and line breaks; none when both are blank.
std::optional<QString> likelyContributor(const PerformanceIncident& incident);

// One paragraph by kind, closed by the most prominent process when known.
QString summary(const PerformanceIncident& incident);

// The likely contributor with the peak recorded for it (resident memory or
// process CPU, held to 100 % for each of the machine's logical cores); none
// without a contributor, a matching stored leader or a finite peak.
std::optional<QString> evidenceDescription(const PerformanceIncident& incident, int logicalCores);

} // namespace IncidentCorrelation
