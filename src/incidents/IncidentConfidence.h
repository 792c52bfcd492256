#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// How much evidence stands behind an incident's explanation; ordered.
enum class IncidentConfidence : std::int64_t { limited = 1, moderate = 2, strong = 3 };

namespace IncidentConfidences {

inline std::int64_t rawValue(IncidentConfidence confidence) { return static_cast<std::int64_t>(confidence); }
std::optional<IncidentConfidence> fromRawValue(std::int64_t raw);
QString label(IncidentConfidence confidence);

} // namespace IncidentConfidences
