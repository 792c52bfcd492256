#pragma once

#include <array>

// The history chart under the pointer.
enum class HoveredChartType { cpu, memory, network, disk };

namespace HoveredChartTypes {
inline constexpr std::array<HoveredChartType, 4> allCases {
    HoveredChartType::cpu,
    HoveredChartType::memory,
    HoveredChartType::network,
    HoveredChartType::disk,
};
} // namespace HoveredChartTypes
