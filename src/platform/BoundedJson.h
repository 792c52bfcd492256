#pragma once

#include <QByteArrayView>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Reads a JSON object into values of bounded size, in one pass and in time
// proportional to the text, however large or deeply nested the text is.
// What lies beyond a bound is checked for validity but not kept:
//
// - a list keeps its first mostEntries entries, an object its first
//   mostEntries members (a later member of the same name replaces the
//   earlier one, as in any JSON reader);
// - a text (or a member name) longer than longestText characters is not
//   read: a member with such a name or value is left out, and such an entry
//   of a list is kept as an empty value, so the list stays in order;
// - values nested more than deepestKept levels below the top are left out.
//
// Kinds: true and false give bool, whole numbers below 9e15 give qlonglong,
// other numbers double, texts QString, lists QVariantList, objects
// QVariantMap, null an empty QVariant (a null member is left out).
namespace BoundedJson {

inline constexpr qsizetype mostEntries = 1024;
inline constexpr qsizetype longestText = 4096;
inline constexpr int deepestKept = 16;
// Deeper nesting than this makes the text invalid.
inline constexpr int deepestAllowed = 512;

// The top-level object, or none when the text is not valid JSON (malformed,
// not UTF-8, nested too deep) or its top level is not an object. With
// `leftOut`, tells whether any value of the text was not kept for lying
// beyond a bound (a null is no value; a number beyond the range of a double
// is one).
std::optional<QVariantMap> readObject(QByteArrayView text, bool* leftOut = nullptr);

} // namespace BoundedJson
