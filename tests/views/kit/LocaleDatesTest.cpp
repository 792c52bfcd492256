#include "views/kit/LocaleDates.h"

#include <gtest/gtest.h>

// The two date styles come from each locale's long date: the weekday goes with
// the separator that joined it, the rest (order, separators, literals) stays.
TEST(LocaleDates, LongAndAbbreviatedDatesFollowTheLocale)
{
    const QDateTime moment(QDate(2025, 10, 9), QTime(21, 41), Qt::LocalTime);
    struct Case {
        QLocale locale;
        const char* longPattern;
        const char* longDate;
        const char* abbreviatedPattern;
        const char* abbreviatedDate;
    };
    const Case cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "MMMM d, yyyy", "October 9, 2025", "MMM d, yyyy",
          "Oct 9, 2025" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "d MMMM yyyy", "9 October 2025", "d MMM yyyy",
          "9 Oct 2025" },
        { QLocale(QLocale::German, QLocale::Germany), "d. MMMM yyyy", "9. Oktober 2025", "d. MMM yyyy",
          "9. Okt. 2025" },
        { QLocale(QLocale::French, QLocale::France), "d MMMM yyyy", "9 octobre 2025", "d MMM yyyy",
          "9 oct. 2025" },
        // A quoted literal next to the fields survives.
        { QLocale(QLocale::Spanish, QLocale::Spain), "d 'de' MMMM 'de' yyyy", "9 de octubre de 2025",
          "d 'de' MMM 'de' yyyy", "9 de oct de 2025" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(LocaleDates::longDatePattern(c.locale), QString::fromUtf8(c.longPattern));
        EXPECT_EQ(c.locale.toString(moment.date(), LocaleDates::longDatePattern(c.locale)), QString::fromUtf8(c.longDate));
        EXPECT_EQ(LocaleDates::abbreviatedDatePattern(c.locale), QString::fromUtf8(c.abbreviatedPattern));
        // The short time is the locale's own (its spaces vary between locale data releases).
        EXPECT_EQ(LocaleDates::abbreviatedDateTime(moment, c.locale),
                  QString::fromUtf8(c.abbreviatedDate) + QStringLiteral(", ")
                      + c.locale.toString(QTime(21, 41), QLocale::ShortFormat));
    }
    EXPECT_EQ(LocaleDates::abbreviatedDateTime(QDateTime(), QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("\u2014"));
}

// Month and day without the year, in the locale's order, with what joined
// the year (separators, literals) gone.
TEST(LocaleDates, MonthAndDayFollowTheLocalesOrder)
{
    const QDate day(2026, 11, 16);
    const struct {
        QLocale locale;
        const char* pattern;
        const char* text;
    } cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "MMM d", "Nov 16" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "d MMM", "16 Nov" },
        { QLocale(QLocale::German, QLocale::Germany), "d. MMM", "16. Nov." },
        { QLocale(QLocale::French, QLocale::France), "d MMM", "16 nov." },
        { QLocale(QLocale::Spanish, QLocale::Spain), "d 'de' MMM", "16 de nov" },
        { QLocale(QLocale::Japanese, QLocale::Japan), "M月d日", "11月16日" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(LocaleDates::abbreviatedMonthDayPattern(c.locale), QString::fromUtf8(c.pattern));
        EXPECT_EQ(c.locale.toString(day, LocaleDates::abbreviatedMonthDayPattern(c.locale)), QString::fromUtf8(c.text));
    }
}

// Times read in hours and minutes in every locale, the C locale's short time
// with seconds included, and a date joins its time as the locale's own
// date-and-time format joins them: no English word in another language.
TEST(LocaleDates, TimesHaveHoursAndMinutesAndJoinDatesAsTheLocaleDoes)
{
    const QDateTime moment(QDate(2026, 12, 15), QTime(12, 44, 53), Qt::LocalTime);
    struct Case {
        QLocale locale;
        const char* timePattern;
        const char* longDateTime;
        const char* numericDateTime;
    };
    const Case cases[] = {
        { QLocale::c(), "HH:mm", "15 December 2026 12:44", "15 Dec 2026 12:44" },
        { QLocale(QLocale::German, QLocale::Germany), "HH:mm", "15. Dezember 2026 12:44", "15.12.26 12:44" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "HH:mm", "15 December 2026 12:44", "15/12/2026 12:44" },
        { QLocale(QLocale::Finnish, QLocale::Finland), "H.mm", "15. joulukuuta 2026 12.44", "15.12.2026 12.44" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(LocaleDates::shortTimePattern(c.locale), QString::fromUtf8(c.timePattern));
        EXPECT_EQ(LocaleDates::longDateTime(moment, c.locale), QString::fromUtf8(c.longDateTime));
        EXPECT_EQ(LocaleDates::numericDateTime(moment, c.locale), QString::fromUtf8(c.numericDateTime));
        EXPECT_FALSE(LocaleDates::abbreviatedDateTime(moment, c.locale).contains(QStringLiteral("53")));
    }
    // A 12-hour locale keeps its day period; seconds go with their separator.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(LocaleDates::shortTime(moment, us), us.toString(QTime(12, 44), QLocale::ShortFormat));
    EXPECT_EQ(LocaleDates::shortTime(moment, QLocale::c()), QStringLiteral("12:44"));
    EXPECT_EQ(LocaleDates::shortTime(QDateTime(), us), QStringLiteral("\u2014"));
    EXPECT_EQ(LocaleDates::longDateTime(QDateTime(), us), QStringLiteral("\u2014"));
}
