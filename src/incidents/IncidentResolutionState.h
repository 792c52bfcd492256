#pragma once

#include <QString>
#include <array>
#include <optional>

// Where a stored incident stands in its life; worked out, never stored.
enum class IncidentResolutionState { active, recovering, recovered, interrupted };

namespace IncidentResolutionStates {

inline constexpr std::array<IncidentResolutionState, 4> allCases {
    IncidentResolutionState::active, IncidentResolutionState::recovering,
    IncidentResolutionState::recovered, IncidentResolutionState::interrupted
};

QString rawValue(IncidentResolutionState state);
std::optional<IncidentResolutionState> fromRawValue(const QString& raw);
inline QString id(IncidentResolutionState state) { return rawValue(state); }
QString label(IncidentResolutionState state);

} // namespace IncidentResolutionStates
