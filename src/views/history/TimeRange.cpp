/*
 * Converts a TimeRange to and from its raw value in seconds and gives its short label.
 * fromRawValue accepts only a value that matches one of allCases, so any other stored number
 * yields no range.
 */
#include "views/history/TimeRange.h"

namespace TimeRanges {

int rawValue(TimeRange range)
{
    return static_cast<int>(range);
}

std::optional<TimeRange> fromRawValue(int raw)
{
    for (TimeRange range : allCases) {
        if (rawValue(range) == raw)
            return range;
    }
    return std::nullopt;
}

QString label(TimeRange range)
{
    switch (range) {
    case TimeRange::hour1:
        return QStringLiteral("1h");
    case TimeRange::hours24:
        return QStringLiteral("24h");
    case TimeRange::days7:
        return QStringLiteral("7d");
    case TimeRange::days30:
        return QStringLiteral("30d");
    }
    return {};
}

} // namespace TimeRanges
