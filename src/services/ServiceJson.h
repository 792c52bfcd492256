#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

// Strict readers for the members of the web service's replies.
namespace ServiceJson {

// A JSON number without a fractional part that fits a 64-bit integer.
// Booleans, texts and fractional numbers give none.
std::optional<qint64> strictInteger(const QJsonValue& value);

// An internet date-time: "yyyy-MM-ddTHH:mm:ss" followed by "Z" or an offset
// "+HH:MM" / "-HH:MM". Fractional seconds, lower-case separators, missing
// zones and impossible dates give none. The result is in UTC.
std::optional<QDateTime> internetDateTime(const QString& text);

// The text with leading and trailing white space and line breaks removed.
QString trimmed(const QString& text);

} // namespace ServiceJson
