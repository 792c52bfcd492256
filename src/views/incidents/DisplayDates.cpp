/*
 * Thin wrappers that pass the current default QLocale to LocaleDates, plus a pattern formatter
 * that converts the moment to local time first and shows an em dash for an invalid moment.
 */
#include "views/incidents/DisplayDates.h"

#include "views/kit/LocaleDates.h"

#include <QLocale>

namespace DisplayDates {

QString abbreviatedDateTime(const QDateTime& moment)
{
    return LocaleDates::abbreviatedDateTime(moment, QLocale());
}

QString shortTime(const QDateTime& moment)
{
    return LocaleDates::shortTime(moment, QLocale());
}

QString numericDateTime(const QDateTime& moment)
{
    return LocaleDates::numericDateTime(moment, QLocale());
}

QString pattern(const QDateTime& moment, const QString& format)
{
    if (!moment.isValid())
        return QStringLiteral("\u2014");
    return QLocale().toString(moment.toLocalTime(), format);
}

} // namespace DisplayDates
