/*
 * Provides strict parsers for the members of a reply: whole numbers that fit 64 bits, fixed-form
 * internet date-times converted to UTC, and trimmed texts.
 */
#include "services/ServiceJson.h"

#include <QRegularExpression>

namespace ServiceJson {

std::optional<qint64> strictInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() falls back to its argument when the number is not a whole
    // number that fits; two different fall-backs tell that case apart.
    const qint64 a = value.toInteger(0);
    // For example, 3.0 gives 3 for both fall-backs and is accepted, while 2.5 gives 0 and 1 and is
    // rejected.
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<QDateTime> internetDateTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };

    // QDate and QTime reject impossible values such as 2023-02-30 or 24:00:00, which the pattern
    // alone lets through.
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    // Group 7 holds "Z"; when it is empty, the offset groups matched instead.
    if (match.capturedView(7).isEmpty()) {
        const int hours = number(9);
        const int minutes = number(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // For example, "+02:00" gives 7200 seconds and "-05:30" gives -19800.
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(8) == u"-" ? -1 : 1);
    }
    // Subtracting the offset turns local time into UTC, so 12:00:00+02:00 becomes 10:00:00 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace ServiceJson
