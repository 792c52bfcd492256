#pragma once

#include <QDateTime>
#include <QString>

// Dates as the incident and report windows show them, in the user's locale
// and time zone.
namespace DisplayDates {

// Abbreviated date and short time: "Dec 14, 2026, 9:41 PM".
QString abbreviatedDateTime(const QDateTime& moment);
// Short time alone: "9:41 PM".
QString shortTime(const QDateTime& moment);
// Numeric date and short time, as spoken: "12/14/26 9:41 PM".
QString numericDateTime(const QDateTime& moment);
// A fixed pattern such as "MMM d".
QString pattern(const QDateTime& moment, const QString& format);

} // namespace DisplayDates
