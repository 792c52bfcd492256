#include "views/charts/DateAxisFormat.h"

#include "views/kit/LocaleDates.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace DateAxisRules {

DateAxisFormat formatForSpan(std::int64_t spanSeconds)
{
    const std::int64_t span = spanSeconds < 0 ? -spanSeconds : spanSeconds;
    if (span <= kHourMinuteMaxSpan)
        return DateAxisFormat::HourMinute;
    if (span <= kWeekdayHourMaxSpan)
        return DateAxisFormat::WeekdayHour;
    return DateAxisFormat::MonthDay;
}

namespace {
bool usesTwelveHourClock(const QLocale& locale)
{
    return locale.timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
}
} // namespace

QString pattern(DateAxisFormat format, const QLocale& locale, bool seconds)
{
    const bool twelve = usesTwelveHourClock(locale);
    switch (format) {
    case DateAxisFormat::HourMinute:
        if (seconds)
            return twelve ? QStringLiteral("h:mm:ss AP") : QStringLiteral("HH:mm:ss");
        return twelve ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm");
    // A whole hour: "Mon 3 PM" on a 12-hour clock, "Mon 15" on a 24-hour one.
    case DateAxisFormat::WeekdayHour: return twelve ? QStringLiteral("ddd h AP") : QStringLiteral("ddd HH");
    // Month and day in the locale's order: "Nov 16", "16. Nov.".
    case DateAxisFormat::MonthDay: return LocaleDates::abbreviatedMonthDayPattern(locale);
    }
    return QStringLiteral("MMM d");
}

QString readoutPattern(std::int64_t spanSeconds, const QLocale& locale)
{
    const QString time = pattern(DateAxisFormat::HourMinute, locale);
    // Month and day as the axis writes them, in the locale's order.
    if (formatForSpan(spanSeconds) == DateAxisFormat::MonthDay)
        return pattern(DateAxisFormat::MonthDay, locale) + QStringLiteral(", ") + time;
    return QStringLiteral("ddd ") + time;
}

QString label(std::int64_t secondsSinceEpoch, DateAxisFormat format, const QLocale& locale, const QTimeZone& zone,
              bool seconds)
{
    return locale.toString(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, zone), pattern(format, locale, seconds));
}

namespace {

constexpr std::int64_t kDay = 86400;

// Steps a format can label: the time of day labels any whole minute, the
// weekday-and-hour labels whole hours, the date whole days.
std::vector<std::int64_t> stepsFor(DateAxisFormat format)
{
    static constexpr std::array<std::int64_t, 16> all { 60,     120,     300,     600,     900,     1800,
                                                        3600,   7200,    10800,   21600,   43200,   kDay,
                                                        2 * kDay, 7 * kDay, 14 * kDay, 28 * kDay };
    const std::int64_t smallest = format == DateAxisFormat::HourMinute    ? 60
                                  : format == DateAxisFormat::WeekdayHour ? 3600
                                                                          : kDay;
    std::vector<std::int64_t> steps;
    for (const std::int64_t s : all)
        if (s >= smallest)
            steps.push_back(s);
    return steps;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t offsetAt(const QTimeZone& zone, std::int64_t utc)
{
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
}

std::vector<std::int64_t> ticksWithStep(std::int64_t first, std::int64_t last, std::int64_t step,
                                        const QTimeZone& zone)
{
    // Weekly steps fall on Mondays: day 0 of the epoch was a Thursday.
    const std::int64_t shift = step % (7 * kDay) == 0 ? 3 * kDay : 0;
    const std::int64_t localFirst = first + offsetAt(zone, first) + shift;
    std::vector<std::int64_t> out;
    for (std::int64_t k = floorDiv(localFirst, step);; ++k) {
        const std::int64_t local = k * step - shift;
        // Back to UTC with the offset in force at that moment.
        std::int64_t utc = local - offsetAt(zone, local - offsetAt(zone, first));
        utc = local - offsetAt(zone, utc);
        if (utc > last)
            break;
        if (utc >= first && (out.empty() || utc > out.back()))
            out.push_back(utc);
    }
    return out;
}

// The finest of the steps that marks first to last with at most maxTicks
// ticks; none when no step does.
std::optional<std::vector<std::int64_t>> finestFitting(std::int64_t first, std::int64_t last,
                                                       const std::vector<std::int64_t>& steps, int maxTicks,
                                                       const QTimeZone& zone)
{
    for (const std::int64_t step : steps) {
        // Cheap bound first, so a month of minutes is never walked.
        if ((last - first) / step + 1 > maxTicks + 1)
            continue;
        std::vector<std::int64_t> t = ticksWithStep(first, last, step, zone);
        if (static_cast<int>(t.size()) <= maxTicks)
            return t;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::int64_t> ticks(std::int64_t first, std::int64_t last, DateAxisFormat format, int maxTicks,
                                const QTimeZone& zone)
{
    if (last < first)
        std::swap(first, last);
    maxTicks = std::max(1, maxTicks);
    const std::vector<std::int64_t> steps = stepsFor(format);
    std::optional<std::vector<std::int64_t>> fitting = finestFitting(first, last, steps, maxTicks, zone);
    // Less than two whole minutes in the span: seconds mark it instead,
    // where they fit.
    const std::size_t wanted = std::min(2, maxTicks);
    if (format == DateAxisFormat::HourMinute && fitting && fitting->size() < wanted) {
        static const std::vector<std::int64_t> seconds { 1, 2, 5, 10, 15, 30 };
        std::optional<std::vector<std::int64_t>> finer = finestFitting(first, last, seconds, maxTicks, zone);
        if (finer && finer->size() > fitting->size())
            return *finer;
    }
    if (fitting)
        return *fitting;
    // A span longer than the largest step can label in so few ticks (years
    // of rows, a clock far ahead): whole multiples of that step, spread
    // over the whole span rather than piled at its start.
    const std::int64_t largest = steps.back();
    for (std::int64_t times = std::max<std::int64_t>(1, (last - first) / largest / maxTicks);; ++times) {
        std::vector<std::int64_t> t = ticksWithStep(first, last, largest * times, zone);
        if (static_cast<int>(t.size()) <= maxTicks)
            return t;
    }
}

bool ticksNeedSeconds(const std::vector<std::int64_t>& ticks)
{
    return std::any_of(ticks.begin(), ticks.end(), [](std::int64_t t) { return t % 60 != 0; });
}

} // namespace DateAxisRules
