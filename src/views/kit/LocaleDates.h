#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Date styles the views write moments in, drawn from the locale's own long
// date so that field order, separators and month names follow the user's
// language. Qt offers only a long and a numeric short date; the two styles
// below sit between them.
namespace LocaleDates {

// The locale's long date without the weekday: "October 9, 2025",
// "9. Oktober 2025", "9 octobre 2025".
QString longDatePattern(const QLocale& locale);
// The same with the month abbreviated: "Oct 9, 2025", "9. Okt. 2025",
// "9 oct. 2025".
QString abbreviatedDatePattern(const QLocale& locale);

// A moment in local time as the abbreviated date, a comma and the short
// time: "Oct 9, 2025, 9:41 PM", "9. Okt. 2025, 21:41". An invalid moment
// reads as an em dash.
QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale = QLocale());

} // namespace LocaleDates
