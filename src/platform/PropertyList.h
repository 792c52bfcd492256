#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// Reads an XML property list into plain values: dict → QVariantMap,
// array → QVariantList, string → QString, integer → qlonglong, real → double,
// true/false → bool, date → QDateTime (UTC), data → QByteArray.
// None when the text is not a well-formed property list.
namespace PropertyList {
std::optional<QVariant> parse(const QByteArray& xml);
}
