#pragma once

#include <QString>
#include <array>
#include <optional>

// How far back the history view reaches; the raw value is in seconds.
enum class TimeRange {
    hour1 = 3600,
    hours24 = 86400,
    days7 = 604800,
    days30 = 2592000,
};

namespace TimeRanges {

// The picker's order.
inline constexpr std::array<TimeRange, 4> allCases {
    TimeRange::hour1,
    TimeRange::hours24,
    TimeRange::days7,
    TimeRange::days30,
};

int rawValue(TimeRange range);
std::optional<TimeRange> fromRawValue(int raw);
// "1h", "24h", "7d", "30d".
QString label(TimeRange range);

} // namespace TimeRanges
