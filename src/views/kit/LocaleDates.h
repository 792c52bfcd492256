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
// The abbreviated date without the year: "Nov 16", "16. Nov.", "9 déc.",
// en_GB "16 Nov".
QString abbreviatedMonthDayPattern(const QLocale& locale);

// The locale's short time in hours and minutes, in every locale: where its
// own short time has seconds (as the C locale's does), they are left out.
// "h:mm AP", "HH:mm", "H.mm".
QString shortTimePattern(const QLocale& locale);

// Each of these reads a moment in local time; an invalid moment reads as an
// em dash.
// The short time: "9:41 PM", "21:41".
QString shortTime(const QDateTime& moment, const QLocale& locale = QLocale());
// The abbreviated date, a comma and the short time: "Oct 9, 2025, 9:41 PM",
// "9. Okt. 2025, 21:41".
QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale = QLocale());
// The long date and the short time, joined as the locale's own date-and-time
// format joins them: "October 9, 2025 9:41 PM", "9. Oktober 2025 21:41".
QString longDateTime(const QDateTime& moment, const QLocale& locale = QLocale());
// The numeric short date and the short time, joined the same way:
// "10/9/25 9:41 PM", "09.10.25 21:41".
QString numericDateTime(const QDateTime& moment, const QLocale& locale = QLocale());

// A date and a time text joined as the locale's date-and-time format does.
QString joinDateAndTime(const QString& date, const QString& time, const QLocale& locale);

} // namespace LocaleDates
