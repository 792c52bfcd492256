/*
 * Pins down the pure rules behind the chart axes, calling them directly with no chart widget
 * built. AxisTickRules picks round value ticks and unique category labels, and ValueAxis turns
 * values into byte or speed text. DateAxisRules chooses a time format from a span, labels instants
 * in an explicit locale and zone, and places ticks on round local times. nearestIndex finds the
 * sample closest to a pointer. Each test walks a table of cases and streams the case name or key
 * value into failures, so a failing row can be told apart.
 */
#include "views/charts/AxisTicks.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/DateAxisFormat.h"
#include "views/charts/NearestPoint.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {
// Binary multiples, so byte-rate inputs and expected ticks for a base of 1024 read as whole units.
constexpr double KiB = 1024;
constexpr double MiB = 1024 * 1024;
// NaN and infinity stand in for non-finite data; NaN also marks a key that nearestIndex must pass
// over.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Parses with Qt::ISODate and returns whole seconds since the epoch. Every string passed here ends
// in Z, so the result does not depend on the machine's zone.
std::int64_t utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}
} // namespace

// Ticks widen the data range out to round steps and always take in zero; the count is a target,
// not an exact number. With 3..87, count 4 and base 0, the step is 25 and the axis runs 0..100.
// With -12..30 the step is 10, giving six ticks from -20 to 30. A base of 1024 steps in binary
// units: 2.9 MiB gives 1 MiB steps up to 3 MiB, and 2.3 MiB gives half-MiB steps up to 2.5 MiB.
TEST(AxisTicks, RoundStepsFromZeroToTheData)
{
    // The inputs are low, high, desired count and base. Base 0 is used for plain numbers, 1024 for
    // binary byte units and 1000 for decimal ones.
    struct Case {
        const char* name;
        double low, high;
        int count;
        double base;
        AxisTicks expected;
    };
    // 0.6000000000000001 is what three 0.2 steps come to in doubles. An empty 0..0 range still
    // gets a unit-sized axis: 0..1 in plain numbers and 0..1024 with base 1024. NaN and infinity
    // count as zero and give 0..1.
    const Case cases[] = {
        { "percent data", 3, 87, 4, 0, { 0, 100, { 0, 25, 50, 75, 100 } } },
        { "small numbers", 0, 0.7, 4, 0, { 0, 0.8, { 0, 0.2, 0.4, 0.6000000000000001, 0.8 } } },
        { "negative data takes in zero too", -12, 30, 4, 0, { -20, 30, { -20, -10, 0, 10, 20, 30 } } },
        { "all above zero still starts at zero", 200, 210, 4, 0, { 0, 250, { 0, 50, 100, 150, 200, 250 } } },
        { "rate in mebibytes", 0, 2.9 * MiB, 4, 1024, { 0, 3 * MiB, { 0, MiB, 2 * MiB, 3 * MiB } } },
        { "rate in half mebibytes", 0, 2.3 * MiB, 4, 1024,
          { 0, 2.5 * MiB, { 0, 0.5 * MiB, MiB, 1.5 * MiB, 2 * MiB, 2.5 * MiB } } },
        { "rate in kibibytes", 0, 700 * KiB, 4, 1024, { 0, 800 * KiB, { 0, 200 * KiB, 400 * KiB, 600 * KiB, 800 * KiB } } },
        { "disk in decimal gigabytes", 0, 412e9, 4, 1000, { 0, 500e9, { 0, 100e9, 200e9, 300e9, 400e9, 500e9 } } },
        { "no traffic at all", 0, 0, 4, 1024, { 0, 1024, { 0, 256, 512, 768, 1024 } } },
        { "no data at all", 0, 0, 4, 0, { 0, 1, { 0, 0.25, 0.5, 0.75, 1 } } },
        { "not a number counts as zero", kNaN, kInf, 4, 0, { 0, 1, { 0, 0.25, 0.5, 0.75, 1 } } },
    };
    for (const Case& c : cases) {
        const AxisTicks t = AxisTickRules::ticks(c.low, c.high, c.count, c.base);
        // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last place.
        EXPECT_DOUBLE_EQ(t.min, c.expected.min) << c.name;
        EXPECT_DOUBLE_EQ(t.max, c.expected.max) << c.name;
        // A size mismatch ends the whole test, not only this case, because the loop below indexes
        // both vectors by the same position.
        ASSERT_EQ(t.values.size(), c.expected.values.size()) << c.name;
        // The tolerance scales with the axis top. For the 500e9 disk case it is 500 bytes; at or
        // below 1 it is an absolute 1e-9.
        for (std::size_t i = 0; i < t.values.size(); ++i)
            EXPECT_NEAR(t.values[i], c.expected.values[i], 1e-9 * std::max(1.0, c.expected.max)) << c.name << " tick " << i;
        // The axis must cover the data, with non-finite ends read as zero, matching what the NaN
        // case expects.
        EXPECT_LE(t.min, std::isfinite(c.low) ? c.low : 0) << c.name;
        EXPECT_GE(t.max, std::isfinite(c.high) ? c.high : 0) << c.name;
    }
}

// fixedTicks keeps the given ends exactly. For 0..90 with count 4 the step stays round at 25
// rather than 22.5, so ticks stop at 75 and the top of 90 carries no tick.
TEST(AxisTicks, FixedRangeKeepsItsEnds)
{
    const AxisTicks percent = AxisTickRules::fixedTicks(0, 100, 4);
    EXPECT_EQ(percent, (AxisTicks { 0, 100, { 0, 25, 50, 75, 100 } }));
    const AxisTicks odd = AxisTickRules::fixedTicks(0, 90, 4);
    EXPECT_EQ(odd.min, 0);
    EXPECT_EQ(odd.max, 90);
    EXPECT_EQ(odd.values, (std::vector<double> { 0, 25, 50, 75 }));
}

// uniqueLabels keeps the count and order of its input while making repeats distinct. The first "1
// MB" and the "2 MB" come back unchanged. A later "1 MB" differs only by zero-width spaces
// (U+200B), so it prints the same.
TEST(AxisTicks, LabelsOfACategoryAxisAreMadeUnique)
{
    const QStringList labels = AxisTickRules::uniqueLabels({ "1 MB", "1 MB", "2 MB", "1 MB", "", "" });
    EXPECT_EQ(labels.size(), 6);
    // removeDuplicates on a copy returns how many it dropped. Zero means all six are distinct, the
    // two empty inputs included.
    EXPECT_EQ(QStringList(labels).removeDuplicates(), 0);
    EXPECT_EQ(labels[0], "1 MB");
    EXPECT_EQ(labels[2], "2 MB");
    // They read the same: only zero-width spaces are added.
    EXPECT_EQ(QString(labels[3]).remove(QChar(0x200B)), "1 MB");
}

// byteLabels builds a labelling function from a count style, the units allowed and a suffix. With
// MB as the largest unit, 3 GiB reads "3,072 MB/s". Zero reads "Zero KB/s", and 1e300 yields empty
// text. The File style counts in decimal units, so 250e9 reads "250 GB". speedLabels also counts
// in decimal, and 2e6 shows one decimal place as "2.0 MB/s".
TEST(AxisLabels, BytesAndSpeedsReadInTheirUnits)
{
    const auto rate = ValueAxis::byteLabels(ByteCountFormatter::CountStyle::Memory,
                                            ByteCountFormatter::UseBytes | ByteCountFormatter::UseKB | ByteCountFormatter::UseMB,
                                            QStringLiteral("/s"));
    const auto freeSpace = ValueAxis::byteLabels(ByteCountFormatter::CountStyle::File,
                                                 ByteCountFormatter::UseMB | ByteCountFormatter::UseGB | ByteCountFormatter::UseTB);
    const auto speed = ValueAxis::speedLabels();
    const struct {
        // LabelText is called with a double and compared with a QString, as in c.label(c.value).
        ValueAxis::LabelText label;
        double value;
        const char* text;
    } cases[] = {
        { rate, 2 * MiB, "2 MB/s" },
        { rate, 3 * 1024.0 * MiB, "3,072 MB/s" }, // no unit above MB
        { rate, 0, "Zero KB/s" },
        { rate, 1e300, "" }, // no whole-byte count: no label
        { freeSpace, 250e9, "250 GB" },
        { freeSpace, 1.5e12, "1.5 TB" },
        { speed, 2e6, "2.0 MB/s" },
        { speed, 250e3, "250 KB/s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.label(c.value), QString::fromUtf8(c.text)) << c.value;
}

// The span limits are inclusive. Up to 21600 s the format is HourMinute, up to 129600 s it is
// WeekdayHour, and beyond that it is MonthDay; 21601 already switches. A negative span takes the
// shortest format. readoutPattern with only a span gives a weekday-and-12-hour-time pattern for
// spans up to 129600 s and a month-and-day pattern with time beyond.
TEST(DateAxisRules, FormatFollowsTheSpan)
{
    const struct {
        std::int64_t span;
        DateAxisFormat format;
        const char* readout;
    } cases[] = {
        { 0, DateAxisFormat::HourMinute, "ddd h:mm AP" },
        { 3600, DateAxisFormat::HourMinute, "ddd h:mm AP" },
        { 21600, DateAxisFormat::HourMinute, "ddd h:mm AP" },
        { 21601, DateAxisFormat::WeekdayHour, "ddd h:mm AP" },
        { 86400, DateAxisFormat::WeekdayHour, "ddd h:mm AP" },
        { 129600, DateAxisFormat::WeekdayHour, "ddd h:mm AP" },
        { 129601, DateAxisFormat::MonthDay, "MMM d, h:mm AP" },
        { 2592000, DateAxisFormat::MonthDay, "MMM d, h:mm AP" },
        { -3600, DateAxisFormat::HourMinute, "ddd h:mm AP" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateAxisRules::formatForSpan(c.span), c.format) << c.span;
        EXPECT_EQ(DateAxisRules::readoutPattern(c.span), QString::fromLatin1(c.readout)) << c.span;
    }
}

// label renders one instant by format, locale and zone. US English gives "3:05 PM" where German
// gives "15:05". MonthDay follows the locale's order, as in "Dec 14" against "14. Dez.". The zone
// moves the hour: New York, five hours behind UTC in December, shows "10:05 AM".
TEST(DateAxisRules, LabelsInTheLocalesClock)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Every zone in these tests is built from an IANA id. None of them rely on the machine's own
    // zone.
    const QTimeZone zone("UTC");
    const std::int64_t t = utc("2026-12-14T15:05:00Z"); // a Monday
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::HourMinute, us, zone), "3:05 PM");
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::WeekdayHour, us, zone), "Mon 3 PM");
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::MonthDay, us, zone), "Dec 14");
    // Month and day in the locale's order.
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::MonthDay, de, zone), "14. Dez.");
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::MonthDay, QLocale(QLocale::French, QLocale::France), zone),
              QString::fromUtf8("14 déc."));
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::MonthDay, QLocale(QLocale::English, QLocale::UnitedKingdom), zone),
              "14 Dec");
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::HourMinute, de, zone), "15:05");
    // Weekday and hour alone, also on a 24-hour clock.
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::WeekdayHour, QLocale(QLocale::English, QLocale::UnitedKingdom), zone),
              "Mon 15");
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::WeekdayHour, de, zone), "Mo. 15");
    EXPECT_EQ(DateAxisRules::label(t, DateAxisFormat::HourMinute, us, QTimeZone("America/New_York")), "10:05 AM");

    // The pointer's read-out tells the time on the same clock as the axis,
    // with month and day in the axis's order: no "PM" where the locale
    // counts to 24, and never seconds.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(t, zone);
    const struct {
        QLocale locale;
        const char* shortSpan;
        const char* longSpan;
    } readouts[] = {
        { us, "Mon 3:05 PM", "Dec 14, 3:05 PM" },
        { de, "Mo. 15:05", "14. Dez., 15:05" },
        { QLocale(QLocale::French, QLocale::France), "lun. 15:05", "14 d\u00e9c., 15:05" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "Mon 15:05", "14 Dec, 15:05" },
        { QLocale::c(), "Mon 15:05", "14 Dec, 15:05" },
    };
    for (const auto& r : readouts) {
        // SCOPED_TRACE adds the locale's name to every failure inside this iteration.
        SCOPED_TRACE(r.locale.name().toStdString());
        // The locale-taking overload adapts the pattern to the locale's clock. Span 3600 selects
        // the weekday-and-time form, and 2592000 selects the month-day-and-time form. QLocale::c()
        // counts hours to 24, like German.
        EXPECT_EQ(r.locale.toString(moment, DateAxisRules::readoutPattern(3600, r.locale)), QString::fromUtf8(r.shortSpan));
        EXPECT_EQ(r.locale.toString(moment, DateAxisRules::readoutPattern(2592000, r.locale)),
                  QString::fromUtf8(r.longSpan));
    }
}

// ticks returns epoch seconds on round local times within first..last, with a step picked so the
// count stays at or under maxTicks. An hour from 10:03 with room for 5 gets 15-minute steps,
// giving four ticks from 10:15 to 11:00; with room for 2 it gets 30-minute steps. A day with room
// for 5 gets 6-hour steps on local 0, 6, 12 and 18. On New York's clock those fall at 17:00Z,
// 23:00Z and so on. A week gets seven midnights, and a month gets weekly ticks on Mondays.
TEST(DateAxisRules, TicksFallOnRoundLocalTimes)
{
    const QTimeZone utcZone("UTC");
    const QTimeZone newYork("America/New_York");
    const struct {
        const char* name;
        std::int64_t first, last;
        DateAxisFormat format;
        int maxTicks;
        QTimeZone zone;
        std::vector<const char*> expected; // as UTC times
    } cases[] = {
        { "an hour in quarter hours", utc("2026-12-14T10:03:00Z"), utc("2026-12-14T11:03:00Z"), DateAxisFormat::HourMinute, 5, utcZone,
          { "2026-12-14T10:15:00Z", "2026-12-14T10:30:00Z", "2026-12-14T10:45:00Z", "2026-12-14T11:00:00Z" } },
        { "an hour, room for two", utc("2026-12-14T10:03:00Z"), utc("2026-12-14T11:03:00Z"), DateAxisFormat::HourMinute, 2, utcZone,
          { "2026-12-14T10:30:00Z", "2026-12-14T11:00:00Z" } },
        { "a day in six hours", utc("2026-12-13T11:20:00Z"), utc("2026-12-14T11:20:00Z"), DateAxisFormat::WeekdayHour, 5, utcZone,
          { "2026-12-13T12:00:00Z", "2026-12-13T18:00:00Z", "2026-12-14T00:00:00Z", "2026-12-14T06:00:00Z" } },
        { "a day on New York's clock", utc("2026-12-13T11:20:00Z"), utc("2026-12-14T11:20:00Z"), DateAxisFormat::WeekdayHour, 5, newYork,
          { "2026-12-13T17:00:00Z", "2026-12-13T23:00:00Z", "2026-12-14T05:00:00Z", "2026-12-14T11:00:00Z" } },
        { "a week in days", utc("2026-12-07T09:00:00Z"), utc("2026-12-14T09:00:00Z"), DateAxisFormat::MonthDay, 8, utcZone,
          { "2026-12-08T00:00:00Z", "2026-12-09T00:00:00Z", "2026-12-10T00:00:00Z", "2026-12-11T00:00:00Z",
            "2026-12-12T00:00:00Z", "2026-12-13T00:00:00Z", "2026-12-14T00:00:00Z" } },
        { "a month in weeks, on Mondays", utc("2026-11-14T09:00:00Z"), utc("2026-12-14T09:00:00Z"), DateAxisFormat::MonthDay, 6, utcZone,
          { "2026-11-16T00:00:00Z", "2026-11-23T00:00:00Z", "2026-11-30T00:00:00Z", "2026-12-07T00:00:00Z", "2026-12-14T00:00:00Z" } },
    };
    for (const auto& c : cases) {
        std::vector<std::int64_t> expected;
        for (const char* e : c.expected)
            expected.push_back(utc(e));
        EXPECT_EQ(DateAxisRules::ticks(c.first, c.last, c.format, c.maxTicks, c.zone), expected) << c.name;
    }
}

// When whole minutes would mark an HourMinute span fewer than twice, ticks fall on seconds. A 3 s
// span gets 1 s steps, 26 s gets 10 s steps, and 110 s holding only one whole minute gets 30 s
// steps. ticksNeedSeconds is true here only when a tick lies off a whole minute, and label's last
// argument then adds seconds. A single sample yields one tick at itself.
TEST(DateAxisRules, ShortSpansAreMarkedInSecondsWhereWholeMinutesAreTooFew)
{
    const QTimeZone zone("UTC");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        const char* name;
        const char* first;
        const char* last;
        int maxTicks;
        std::vector<const char*> expected; // as UTC times
        std::vector<const char*> usLabels;
        std::vector<const char*> deLabels;
    } cases[] = {
        { "a few seconds", "2026-12-14T10:03:01Z", "2026-12-14T10:03:04Z", 5,
          { "2026-12-14T10:03:01Z", "2026-12-14T10:03:02Z", "2026-12-14T10:03:03Z", "2026-12-14T10:03:04Z" },
          { "10:03:01 AM", "10:03:02 AM", "10:03:03 AM", "10:03:04 AM" },
          { "10:03:01", "10:03:02", "10:03:03", "10:03:04" } },
        { "a session of 26 s", "2026-12-14T10:03:05Z", "2026-12-14T10:03:31Z", 5,
          { "2026-12-14T10:03:10Z", "2026-12-14T10:03:20Z", "2026-12-14T10:03:30Z" },
          { "10:03:10 AM", "10:03:20 AM", "10:03:30 AM" },
          { "10:03:10", "10:03:20", "10:03:30" } },
        { "26 s across a whole minute", "2026-12-14T10:02:50Z", "2026-12-14T10:03:16Z", 5,
          { "2026-12-14T10:02:50Z", "2026-12-14T10:03:00Z", "2026-12-14T10:03:10Z" },
          { "10:02:50 AM", "10:03:00 AM", "10:03:10 AM" },
          { "10:02:50", "10:03:00", "10:03:10" } },
        { "two minutes of history holding one whole minute", "2026-12-14T10:03:05Z", "2026-12-14T10:04:55Z", 5,
          { "2026-12-14T10:03:30Z", "2026-12-14T10:04:00Z", "2026-12-14T10:04:30Z" },
          { "10:03:30 AM", "10:04:00 AM", "10:04:30 AM" },
          { "10:03:30", "10:04:00", "10:04:30" } },
        { "two minutes holding three whole minutes", "2026-12-14T10:03:00Z", "2026-12-14T10:05:00Z", 5,
          { "2026-12-14T10:03:00Z", "2026-12-14T10:04:00Z", "2026-12-14T10:05:00Z" },
          { "10:03 AM", "10:04 AM", "10:05 AM" },
          { "10:03", "10:04", "10:05" } },
        { "a single sample off the minute", "2026-12-14T10:03:05Z", "2026-12-14T10:03:05Z", 5,
          { "2026-12-14T10:03:05Z" }, { "10:03:05 AM" }, { "10:03:05" } },
        { "a single sample on the minute", "2026-12-14T10:03:00Z", "2026-12-14T10:03:00Z", 5,
          { "2026-12-14T10:03:00Z" }, { "10:03 AM" }, { "10:03" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> expected;
        for (const char* e : c.expected)
            expected.push_back(utc(e));
        const auto t = DateAxisRules::ticks(utc(c.first), utc(c.last), DateAxisFormat::HourMinute, c.maxTicks, zone);
        // An ASSERT here ends the whole test, because the label loop below indexes the expected
        // labels by tick position.
        ASSERT_EQ(t, expected);
        const bool seconds = DateAxisRules::ticksNeedSeconds(t);
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(DateAxisRules::label(t[i], DateAxisFormat::HourMinute, us, zone, seconds), c.usLabels[i]);
            EXPECT_EQ(DateAxisRules::label(t[i], DateAxisFormat::HourMinute, de, zone, seconds), c.deLabels[i]);
        }
    }
}

// The sweep covers every span from 2 to 130 s, then steps of 97 s up to six hours. 97 s is not a
// multiple of a minute, so span ends land on varied seconds. Each span starts at six positions
// within a minute and meets three tick budgets, about 6300 calls in all. Each call must yield at
// least two ticks and no more than maxTicks, with whole minutes only from 120 s up.
TEST(DateAxisRules, EveryTimeOfDaySpanGetsTwoTicksAtLeast)
{
    // With room for a chart's usual number of labels, a span of two seconds
    // up to six hours, starting anywhere in a minute, is marked twice or more.
    const std::int64_t base = utc("2026-12-14T10:00:00Z");
    const QTimeZone zone("UTC");
    std::vector<std::int64_t> spans;
    for (std::int64_t s = 2; s <= 130; ++s)
        spans.push_back(s);
    for (std::int64_t s = 137; s <= 21600; s += 97)
        spans.push_back(s);
    for (const int maxTicks : { 6, 8, 12 }) {
        for (const std::int64_t offset : { 0, 1, 5, 29, 31, 59 }) {
            for (const std::int64_t span : spans) {
                const auto t = DateAxisRules::ticks(base + offset, base + offset + span, DateAxisFormat::HourMinute,
                                                    maxTicks, zone);
                // ASSERT stops at the first failing span, so one fault does not flood the output
                // with thousands of failures.
                ASSERT_GE(t.size(), 2u) << "span " << span << " from second " << offset << ", room for " << maxTicks;
                ASSERT_LE(static_cast<int>(t.size()), maxTicks) << span;
                // Whole minutes wherever they mark the span twice.
                if (span >= 120) {
                    EXPECT_FALSE(DateAxisRules::ticksNeedSeconds(t)) << span;
                }
            }
        }
    }
}

// Across the clock change, Berlin's offset goes from one hour to two. A fixed 6-hour step in UTC
// would then drift off round local hours. The ticks must stay on minute 0 of local hours divisible
// by 6.
TEST(DateAxisRules, TicksKeepTheLocalHourAcrossAClockChange)
{
    // Berlin moves its clocks forward at 02:00 on 29 March 2026.
    const QTimeZone berlin("Europe/Berlin");
    const std::vector<std::int64_t> t = DateAxisRules::ticks(utc("2026-03-28T12:00:00Z"), utc("2026-03-29T23:00:00Z"),
                                                             DateAxisFormat::WeekdayHour, 8, berlin);
    ASSERT_GE(t.size(), 4u);
    for (const std::int64_t tick : t) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(tick, berlin);
        EXPECT_EQ(local.time().minute(), 0);
        EXPECT_EQ(local.time().hour() % 6, 0) << local.toString(Qt::ISODate).toStdString();
    }
}

// For spans from nothing up to 365 days, with the format chosen from the span as a chart would,
// ticks never outnumber maxTicks and never leave first..last. This holds even with room for a
// single tick. No zone argument is passed here.
TEST(DateAxisRules, NeverMoreTicksThanRoomFor)
{
    for (const int maxTicks : { 1, 2, 3, 7 }) {
        // Every element carries LL, so the braced list has a single element type.
        for (const std::int64_t span : { 0LL, 3LL, 26LL, 59LL, 110LL, 3600LL, 86400LL, 604800LL, 2592000LL, 31536000LL }) {
            const std::int64_t first = utc("2026-12-14T10:03:00Z") - span;
            const auto format = DateAxisRules::formatForSpan(span);
            const auto t = DateAxisRules::ticks(first, first + span, format, maxTicks);
            EXPECT_LE(static_cast<int>(t.size()), maxTicks) << span;
            for (const auto tick : t) {
                EXPECT_GE(tick, first);
                EXPECT_LE(tick, first + span);
            }
        }
    }
}

// Over ten years, the ticks must keep the same gap in seconds. Calendar months and years vary in
// length, so they cannot serve as that step. The last tick must also lie within one step of the
// end.
TEST(DateAxisRules, YearsOfSpanSpreadTheirTicksOverTheWholeAxis)
{
    // A row stamped ten years ahead stretches an axis past every step's reach:
    // its few ticks still run from one end to the other, evenly apart, rather
    // than piling up at its start.
    const std::int64_t first = utc("2026-12-14T10:03:00Z");
    const std::int64_t last = utc("2036-12-14T10:03:00Z");
    for (const int maxTicks : { 3, 5, 12 }) {
        SCOPED_TRACE(maxTicks);
        const auto t = DateAxisRules::ticks(first, last, DateAxisFormat::MonthDay, maxTicks, QTimeZone("UTC"));
        ASSERT_GE(t.size(), 2u);
        EXPECT_LE(static_cast<int>(t.size()), maxTicks);
        EXPECT_GE(t.front(), first);
        EXPECT_LE(t.back(), last);
        const std::int64_t step = t[1] - t[0];
        EXPECT_LT(last - t.back(), step); // no room left for one more at the end
        for (std::size_t i = 1; i < t.size(); ++i)
            EXPECT_EQ(t[i] - t[i - 1], step);
    }
}

// nearestIndex returns the index of the key closest to the target, or nullopt for no keys. Ties go
// to the earlier index: 105 is 5 from both 100 and 110, so index 0 wins. Targets beyond either end
// land on the outermost key.
TEST(NearestIndex, EarliestOfTheNearestWins)
{
    const std::vector<double> times { 100, 110, 120, 130 };
    const struct {
        double target;
        std::optional<std::size_t> index;
    } cases[] = {
        { 100, 0 }, { 104, 0 }, { 105, 0 }, // halfway: the earlier
        { 106, 1 }, { 129, 3 }, { 1000, 3 }, { -50, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestIndex(times, c.target), c.index) << c.target;

    EXPECT_EQ(nearestIndex(std::vector<double> {}, 5), std::nullopt);
    // Unsorted keys and repeated keys: the walk order decides ties.
    EXPECT_EQ(nearestIndex(std::vector<double> { 30, 10, 20, 10 }, 11), 1u);
    // A key that is not a number is never the nearest.
    EXPECT_EQ(nearestIndex(std::vector<double> { kNaN, 50, 10 }, 12), 2u);

    // The projection overload reads the key through a lambda. Target 16 lies 6 from 10 and 4 from
    // 20, so index 1 wins.
    struct Sample {
        std::int64_t timestamp;
    };
    const std::vector<Sample> samples { { 10 }, { 20 } };
    EXPECT_EQ(nearestIndex(samples, 16, [](const Sample& s) { return s.timestamp; }), 1u);
}
