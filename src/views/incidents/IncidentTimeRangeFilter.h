#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// How far back the incident timeline looks, measured from now.
enum class IncidentTimeRangeFilter { day, week, month, all };

namespace IncidentTimeRangeFilters {

inline constexpr std::array<IncidentTimeRangeFilter, 4> allCases {
    IncidentTimeRangeFilter::day, IncidentTimeRangeFilter::week, IncidentTimeRangeFilter::month,
    IncidentTimeRangeFilter::all
};

QString rawValue(IncidentTimeRangeFilter filter);
// Exact, case-sensitive match; none for anything else.
std::optional<IncidentTimeRangeFilter> fromRawValue(const QString& raw);
inline QString id(IncidentTimeRangeFilter filter) { return rawValue(filter); }
QString label(IncidentTimeRangeFilter filter);
// The window in seconds; none for `all`.
std::optional<qint64> window(IncidentTimeRangeFilter filter);
// True when the date lies within the window that ends now: not earlier than
// now minus the window and not later than now (a date stamped ahead by a
// wrong clock is no part of the last days). `all` passes everything.
bool includes(IncidentTimeRangeFilter filter, const QDateTime& date, const QDateTime& now);

} // namespace IncidentTimeRangeFilters
