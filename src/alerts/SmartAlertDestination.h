#pragma once

#include <array>

// Where the detail action of the dashboard's alert banner leads.
enum class SmartAlertDestination {
    none,          // no detail action
    aiExplanation, // the AI explanation of the alert's recorded snapshot
    incidents,     // the Center window's incidents section
    history,       // the Center window's history section
};

namespace SmartAlertDestinations {
inline constexpr std::array<SmartAlertDestination, 4> allCases {
    SmartAlertDestination::none,
    SmartAlertDestination::aiExplanation,
    SmartAlertDestination::incidents,
    SmartAlertDestination::history,
};
} // namespace SmartAlertDestinations
