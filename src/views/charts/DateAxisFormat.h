#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <vector>

// How a time axis labels its ticks, chosen by the span of the data it shows:
// up to six hours the time of day, up to 36 hours the weekday and hour,
// beyond that the month and day.
enum class DateAxisFormat {
    HourMinute,
    WeekdayHour,
    MonthDay,
};

namespace DateAxisRules {

inline constexpr std::int64_t kHourMinuteMaxSpan = 21600;  // 6 hours, inclusive
inline constexpr std::int64_t kWeekdayHourMaxSpan = 129600; // 36 hours, inclusive

DateAxisFormat formatForSpan(std::int64_t spanSeconds);

// The date-time pattern of a format's labels in a locale: the hour in the
// locale's 12- or 24-hour style, month and day in the locale's order. The
// time of day takes its seconds too where the ticks fall within a minute.
QString pattern(DateAxisFormat format, const QLocale& locale = QLocale(), bool seconds = false);

// The pattern of a pointer read-out's time: weekday, hour and minute up to
// 36 hours, month, day, hour and minute beyond; month and day in the
// locale's order and the hour on the locale's clock, as the axis below it
// shows them ("Dec 1, 12:59 AM", "1. Dez., 00:59").
QString readoutPattern(std::int64_t spanSeconds, const QLocale& locale = QLocale());

QString label(std::int64_t secondsSinceEpoch, DateAxisFormat format, const QLocale& locale = QLocale(),
              const QTimeZone& zone = QTimeZone::systemTimeZone(), bool seconds = false);

// Round tick times (whole seconds since 1970) from first to last, both
// included, at most maxTicks of them: steps of minutes, hours, days or weeks
// that the format can label, on round times of the zone's local clock
// (10:15, 18:00, midnight, Mondays). A span too short for two whole minutes
// (a session of seconds, the first minutes of history) is marked in steps of
// seconds instead (10:03:10, 10:03:20), so that it never goes unlabelled.
std::vector<std::int64_t> ticks(std::int64_t first, std::int64_t last, DateAxisFormat format, int maxTicks,
                                const QTimeZone& zone = QTimeZone::systemTimeZone());

// Whether the labels of these ticks need their seconds: some tick lies
// between whole minutes.
bool ticksNeedSeconds(const std::vector<std::int64_t>& ticks);

} // namespace DateAxisRules
