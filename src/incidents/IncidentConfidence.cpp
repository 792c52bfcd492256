/*
 * Converts stored integers back to confidence levels and gives each level its display label.
 */
#include "incidents/IncidentConfidence.h"

namespace IncidentConfidences {

std::optional<IncidentConfidence> fromRawValue(std::int64_t raw)
{
    // Only 1, 2 and 3 map to a level. Zero, a negative number or 4 gives none, so an unknown
    // stored value can be detected.
    switch (raw) {
    case 1: return IncidentConfidence::limited;
    case 2: return IncidentConfidence::moderate;
    case 3: return IncidentConfidence::strong;
    default: return std::nullopt;
    }
}

QString label(IncidentConfidence confidence)
{
    switch (confidence) {
    case IncidentConfidence::limited: return QStringLiteral("Limited evidence");
    case IncidentConfidence::moderate: return QStringLiteral("Moderate confidence");
    case IncidentConfidence::strong: return QStringLiteral("Strong confidence");
    }
    // Reached only for a value outside the enumerators, for example one produced by a cast; it
    // yields empty text.
    return {};
}

} // namespace IncidentConfidences
