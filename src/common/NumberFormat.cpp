/*
 * Formats numbers without the locale: fixed() goes through fmt, which always writes '.', and the
 * other texts build on it or on QString::number.
 */
#include "common/NumberFormat.h"

#include <cmath>
#include <fmt/format.h>

namespace NumberFormat {

QString fixed(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    return QString::fromStdString(fmt::format("{:.{}f}", value, decimals));
}

QString integer(long long value)
{
    return QString::number(value);
}

QString fixedRoundedAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return fixed(value, decimals);
    // Rounds first so fixed() meets no tie: 2.5 at 0 decimals gives "3" where fixed() gives "2".
    const double scale = std::pow(10.0, decimals);
    return fixed(std::round(value * scale) / scale, decimals);
}

QString counted(long long count, QStringView one, QStringView many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many).toString();
}

QString grouped(long long value)
{
    const QString digits = QString::number(value);
    const qsizetype sign = value < 0 ? 1 : 0;
    QString text = digits.left(sign);
    for (qsizetype i = sign; i < digits.size(); ++i) {
        // A comma goes before each digit that starts a group of three from the right: -1234567
        // gives "-1,234,567".
        if (i > sign && (digits.size() - i) % 3 == 0)
            text += QLatin1Char(',');
        text += digits[i];
    }
    return text;
}

} // namespace NumberFormat
