/*
 * Reads a stored severity number back into the enum, accepting only 1 and 2, and gives each
 * severity its display label.
 */
#include "incidents/IncidentSeverity.h"

namespace IncidentSeverities {

std::optional<IncidentSeverity> fromRawValue(std::int64_t raw)
{
    switch (raw) {
    case 1: return IncidentSeverity::warning;
    case 2: return IncidentSeverity::critical;
    default: return std::nullopt;
    }
}

QString label(IncidentSeverity severity)
{
    return severity == IncidentSeverity::critical ? QStringLiteral("Critical") : QStringLiteral("Elevated");
}

} // namespace IncidentSeverities
