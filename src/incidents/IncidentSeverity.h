#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// How serious an incident is; ordered by raw value (the stored form).
enum class IncidentSeverity : std::int64_t { warning = 1, critical = 2 };

namespace IncidentSeverities {

inline constexpr std::array<IncidentSeverity, 2> allCases { IncidentSeverity::warning, IncidentSeverity::critical };

inline std::int64_t rawValue(IncidentSeverity severity) { return static_cast<std::int64_t>(severity); }
std::optional<IncidentSeverity> fromRawValue(std::int64_t raw);
// "Elevated" for warning, "Critical" for critical.
QString label(IncidentSeverity severity);

} // namespace IncidentSeverities
