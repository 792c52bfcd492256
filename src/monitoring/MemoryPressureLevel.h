#pragma once

#include "common/NamedColor.h"

#include <QString>
#include <array>
#include <optional>

// How hard the system is pressed for memory: the level the kernel reports,
// the level estimated from memory statistics, and the value stored in the
// history database (the raw value).
enum class MemoryPressureLevel {
    unavailable = 0,
    normal = 1,
    warning = 2,
    critical = 4,
};

namespace MemoryPressureLevels {

inline constexpr std::array<MemoryPressureLevel, 4> allCases {
    MemoryPressureLevel::unavailable,
    MemoryPressureLevel::normal,
    MemoryPressureLevel::warning,
    MemoryPressureLevel::critical,
};

int rawValue(MemoryPressureLevel level);
std::optional<MemoryPressureLevel> fromRawValue(int raw);
QString label(MemoryPressureLevel level);
QString sfSymbol(MemoryPressureLevel level);
NamedColor color(MemoryPressureLevel level);
bool isElevated(MemoryPressureLevel level);

// 80 % and more: critical; 50 % and more: warning; otherwise (NaN included) normal.
MemoryPressureLevel fromEstimate(double percentage);

} // namespace MemoryPressureLevels
