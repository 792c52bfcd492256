/*
 * Parses an XML property list with a streaming reader. parse checks for the plist element, then
 * readValue walks the root value recursively and maps each element type to a QVariant. A shared ok
 * flag carries any failure upwards, so bad input gives none, never part of a value.
 */
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace PropertyList {

namespace {

constexpr int kMaxDepth = 256;

// Reads one value whose start element the reader is on; leaves the reader on
// its end element. Sets ok to false on any malformed input.
QVariant readValue(QXmlStreamReader& reader, bool& ok, int depth)
{
    // The root is at depth 0, so a value nested 257 levels deep fails here instead of recursing
    // further.
    if (depth > kMaxDepth) {
        ok = false;
        return {};
    }
    const QStringView name = reader.name();
    if (name == u"dict") {
        QVariantMap map;
        QString key;
        bool haveKey = false;
        // A key names the next value. A value with no key before it fails; a key followed by
        // another key, or by the dict's end, is dropped; a repeated key keeps its last value.
        while (reader.readNextStartElement()) {
            if (reader.name() == u"key") {
                key = reader.readElementText();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                ok = false;
                return {};
            }
            QVariant value = readValue(reader, ok, depth + 1);
            if (!ok)
                return {};
            map.insert(key, value);
            haveKey = false;
        }
        return map;
    }
    if (name == u"array") {
        QVariantList list;
        while (reader.readNextStartElement()) {
            QVariant value = readValue(reader, ok, depth + 1);
            if (!ok)
                return {};
            list.append(value);
        }
        return list;
    }
    if (name == u"string")
        return reader.readElementText();
    if (name == u"integer") {
        bool converted = false;
        const qlonglong v = reader.readElementText().trimmed().toLongLong(&converted);
        // A non-numeric integer clears ok; the zero returned with it is then thrown away by every
        // caller.
        if (!converted)
            ok = false;
        return v;
    }
    if (name == u"real") {
        bool converted = false;
        const double v = reader.readElementText().trimmed().toDouble(&converted);
        if (!converted)
            ok = false;
        return v;
    }
    if (name == u"true" || name == u"false") {
        const bool v = name == u"true";
        reader.skipCurrentElement();
        return v;
    }
    if (name == u"date") {
        QDateTime date = QDateTime::fromString(reader.readElementText().trimmed(), Qt::ISODate);
        if (!date.isValid())
            ok = false;
        return date.toUTC();
    }
    // simplified folds line breaks into single spaces, which the default base64 decoding skips.
    if (name == u"data")
        return QByteArray::fromBase64(reader.readElementText().simplified().toLatin1());
    // Any other element name fails the parse.
    ok = false;
    return {};
}

} // namespace

std::optional<QVariant> parse(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != u"plist")
        return std::nullopt;
    if (!reader.readNextStartElement())
        return std::nullopt;
    bool ok = true;
    QVariant root = readValue(reader, ok, 0);
    // readNextStartElement also returns false on an XML error, which ends a dict or array loop
    // quietly; hasError turns such a truncated value into none.
    if (!ok || reader.hasError())
        return std::nullopt;
    return root;
}

} // namespace PropertyList
