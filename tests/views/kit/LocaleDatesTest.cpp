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
