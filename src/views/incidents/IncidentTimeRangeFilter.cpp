/*
 * Gives each time range a raw value, a label and a fixed window in seconds. includes uses the
 * window to test a date against a range that ends at the caller's now. fromRawValue scans allCases
 * for the matching raw value.
 */
#include "views/incidents/IncidentTimeRangeFilter.h"

namespace IncidentTimeRangeFilters {

QString rawValue(IncidentTimeRangeFilter filter)
{
    switch (filter) {
    case IncidentTimeRangeFilter::day: return QStringLiteral("day");
    case IncidentTimeRangeFilter::week: return QStringLiteral("week");
    case IncidentTimeRangeFilter::month: return QStringLiteral("month");
    case IncidentTimeRangeFilter::all: return QStringLiteral("all");
    }
    return {};
}

std::optional<IncidentTimeRangeFilter> fromRawValue(const QString& raw)
{
    for (auto filter : allCases) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString label(IncidentTimeRangeFilter filter)
{
    switch (filter) {
    case IncidentTimeRangeFilter::day: return QStringLiteral("24 hours");
    case IncidentTimeRangeFilter::week: return QStringLiteral("7 days");
    case IncidentTimeRangeFilter::month: return QStringLiteral("30 days");
    case IncidentTimeRangeFilter::all: return QStringLiteral("All time");
    }
    return {};
}

std::optional<qint64> window(IncidentTimeRangeFilter filter)
{
    switch (filter) {
    // Fixed counts of seconds: 24 × 3600 = 86400 and 7 × 86400 = 604800, and a month is always 30
    // × 86400 = 2592000, whatever the calendar.
    case IncidentTimeRangeFilter::day: return 86'400;
    case IncidentTimeRangeFilter::week: return 604'800;
    case IncidentTimeRangeFilter::month: return 2'592'000;
    case IncidentTimeRangeFilter::all: return std::nullopt;
    }
    return std::nullopt;
}

bool includes(IncidentTimeRangeFilter filter, const QDateTime& date, const QDateTime& now)
{
    const auto seconds = window(filter);
    // No window means all, which passes without comparing dates, so a date ahead of now passes
    // too.
    if (!seconds)
        return true;
    // Example: with now at 12:00 and day chosen, 11:00 yesterday fails, 12:00 yesterday passes
    // because both bounds are inclusive, and 12:01 today fails.
    return date >= now.addSecs(-*seconds) && date <= now;
}

} // namespace IncidentTimeRangeFilters
