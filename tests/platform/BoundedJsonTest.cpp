/*
 * Tests BoundedJson::readObject on four points: which texts it accepts, the QVariant kinds it
 * builds, the bounds past which it stops keeping values, and the optional flag that reports
 * whether anything was dropped. Cases are built from text with two helpers: nested wraps a value
 * in brackets and repeated makes a list. For short texts, validity is checked against
 * QJsonDocument::fromJson, so the leniencies readObject allows match the framework's reader.
 */
#include "platform/BoundedJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Wraps inner in depth pairs of brackets, so nested(2, "1") gives "[[1]]"; the levels inner opens
// itself come on top of depth.
QByteArray nested(int depth, const QByteArray& inner)
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// Builds a list of times copies of entry, comma-separated: repeated("1", 3) gives "[1,1,1]" and
// times 0 gives "[]".
QByteArray repeated(const QByteArray& entry, int times)
{
    QByteArray list = "[";
    for (int i = 0; i < times; ++i) {
        if (i > 0)
            list += ',';
        list += entry;
    }
    return list + ']';
}

} // namespace

TEST(BoundedJson, TellsValidFromInvalidText)
{
    // The last four cases put a syntax fault past the depth, entry count or text length bound, so
    // the reader must keep checking text whose values it no longer keeps.
    const struct {
        QByteArray text;
        bool valid;
    } cases[] = {
        { R"({})", true },
        { " \t\r\n{ \"a\" : [ 1 , -2.5e+3 , true , false , null , \"x\" , { } , [ ] ] } \n", true },
        { "\xEF\xBB\xBF{}", true },                                   // byte order mark
        { R"({"a": "\u00e9\ud83d\ude00\n\"\\\/"})", true },
        { "{\"a\": \"\xC3\xA9\xF0\x9F\x98\x80\"}", true },             // UTF-8 of two and four bytes
        { "", false },
        { "[]", false },                                               // not an object
        { R"("text")", false },
        { R"({"a": 1} x)", false },                                   // something after the object
        { R"({"a": 1,})", false },
        { R"({"a" 1})", false },
        { R"({a: 1})", false },
        { R"({"a": [1 2]})", false },
        { R"({"a": 01})", false },
        // Let through as the framework's reader lets them through.
        { R"({"a": 1.})", true },
        { R"({"a": .5})", true },
        { R"({"a": "\x"})", true },
        { "{\"a\": \"line\nbreak\"}", true },
        { R"({"a": .})", false },
        { R"({"a": 1e})", false },
        { R"({"a": -})", false },
        { R"({"a": tru})", false },
        { R"({"a": "\u12G4"})", false },
        { "{\"a\": \"\xC0\xAF\"}", false },                            // an overlong form
        { "{\"a\": \"\xED\xA0\x80\"}", false },                        // an encoded surrogate
        { "{\"a\": \"\xE2\x82\"}", false },                            // cut short
        { R"({"a": "open)", false },
        { R"({"a": [1, 2)", false },
        { "{\"a\": " + nested(BoundedJson::deepestAllowed - 1, "1") + "}", true },
        { "{\"a\": " + nested(BoundedJson::deepestAllowed + 1, "1") + "}", false },
        // Left out, yet checked: a fault beyond a bound still counts.
        { "{\"a\": " + nested(40, "[1,]") + "}", false },
        { "{\"a\": " + nested(40, "[01]") + "}", false },
        { "{\"a\": [" + QByteArray(BoundedJson::mostEntries + 3, '1').replace("1", "1,") + "x]}", false },
        { "{\"a\": \"" + QByteArray(BoundedJson::longestText * 7, 'y') + "\xFF\"}", false },
    };
    for (const auto& c : cases) {
        // Validity here is only whether an optional map came back; only an object at the top is
        // accepted.
        EXPECT_EQ(BoundedJson::readObject(c.text).has_value(), c.valid) << c.text.left(120).toStdString();
        // The same verdict as the framework's reader where both read everything.
        if (c.text.size() < 200 && !c.text.startsWith("\xEF\xBB\xBF")) {
            // Only texts under 200 bytes that do not start with a byte order mark are compared, so
            // the large bound cases are judged by readObject alone.
            QJsonParseError error {};
            const QJsonDocument document = QJsonDocument::fromJson(c.text, &error);
            // For the framework, valid means no parse error and an object at the top; both readers
            // must give the same verdict.
            EXPECT_EQ(error.error == QJsonParseError::NoError && document.isObject(), c.valid) << c.text.toStdString();
        }
    }
}

// Checks the kinds readObject produces: whole numbers become LongLong, numbers with a fraction
// become Double, a name given twice keeps its later value, and escapes decode to the same
// characters as raw UTF-8.
TEST(BoundedJson, ReadsKindsAndTexts)
{
    const auto read = BoundedJson::readObject(
        R"({"t": true, "f": false, "n": null, "i": -42, "e": 1e3, "d": 2.5, "big": 1e300, "huge": 1e400,
            "s": "a\u00e9\ud83d\ude00\t\"\é", "l": ["x", null, 3], "o": {"k": "v"}, "t": false})");
    ASSERT_TRUE(read);
    const QVariantMap& map = *read;
    EXPECT_EQ(map.value("t"), QVariant(false)); // the later member of a name wins
    EXPECT_EQ(map.value("f").typeId(), QMetaType::Bool);
    // A null member is not stored at all, while a null inside a list keeps its place as an invalid
    // QVariant.
    EXPECT_FALSE(map.contains("n"));
    EXPECT_EQ(map.value("i").typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value("i").toLongLong(), -42);
    // 1e3 has no fraction, so it is read as the integer 1000 rather than as a double.
    EXPECT_EQ(map.value("e").typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value("e").toLongLong(), 1000);
    EXPECT_EQ(map.value("d").typeId(), QMetaType::Double);
    // 1e300 is whole but too large for an integer, so it stays a Double; 1e400 fits no double and
    // is dropped.
    EXPECT_EQ(map.value("big").typeId(), QMetaType::Double);
    EXPECT_FALSE(map.contains("huge")); // beyond any double
    // The surrogate-pair escape decodes to the same character as the four-byte UTF-8, and the
    // unknown escape before é yields é itself.
    EXPECT_EQ(map.value("s").toString(), QString::fromUtf8("a\xC3\xA9\xF0\x9F\x98\x80\t\"\xC3\xA9"));
    const QVariantList list = map.value("l").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QVariant(QStringLiteral("x")));
    EXPECT_FALSE(list[1].isValid());
    EXPECT_EQ(list[2].toLongLong(), 3);
    EXPECT_EQ(map.value("o").toMap(), (QVariantMap { { "k", QStringLiteral("v") } }));
}

TEST(BoundedJson, KeepsOnlyWhatLiesWithinTheBounds)
{
    const qsizetype most = BoundedJson::mostEntries;
    const QByteArray longest(BoundedJson::longestText, 'a');
    const QByteArray tooLong(BoundedJson::longestText + 1, 'b');
    // Holds mostEntries + 10 members, m0 upward, so ten of them lie past the bound.
    QByteArray members;
    for (qsizetype i = 0; i < most + 10; ++i)
        members += (i ? ",\"m" : "\"m") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    // The "escaped" text is longestText characters but six times as many bytes, so length is
    // measured in decoded characters; the escaped key is one character too long and must be
    // dropped.
    const QByteArray text = "{"
        "\"list\": " + repeated("\"CPU\"", 200000) + ","
        "\"longest\": \"" + longest + "\","
        "\"tooLong\": \"" + tooLong + "\","
        // Six bytes of escape per character: short in characters, long in bytes.
        "\"escaped\": \"" + QByteArray("\\u0041").repeated(BoundedJson::longestText) + "\","
        "\"\\u0041" + tooLong + "\": 1,"
        "\"entries\": [\"a\", \"" + tooLong + "\", \"c\"],"
        "\"members\": {" + members + "},"
        "\"deep\": " + nested(BoundedJson::deepestKept - 1, "[1]") + ","
        "\"deeper\": " + nested(BoundedJson::deepestKept, "[1]") + ","
        "\"after\": true}";
    const auto read = BoundedJson::readObject(text);
    ASSERT_TRUE(read);
    const QVariantMap& map = *read;

    const QVariantList list = map.value("list").toList();
    // The 200000-entry list is cut to exactly mostEntries entries, not rejected.
    ASSERT_EQ(list.size(), most);
    EXPECT_EQ(list.last(), QVariant(QStringLiteral("CPU")));
    EXPECT_EQ(map.value("longest").toString().size(), BoundedJson::longestText);
    EXPECT_FALSE(map.contains("tooLong"));
    EXPECT_EQ(map.value("escaped").toString(), QString(BoundedJson::longestText, QLatin1Char('A')));
    // No key longer than longestText survives, which covers the too-long escaped key.
    for (auto it = map.begin(); it != map.end(); ++it)
        EXPECT_LE(it.key().size(), BoundedJson::longestText);
    // An entry too long to read keeps its place, empty.
    const QVariantList entries = map.value("entries").toList();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries[1].isValid());
    EXPECT_EQ(entries[2].toString(), QStringLiteral("c"));
    const QVariantMap kept = map.value("members").toMap();
    EXPECT_EQ(kept.size(), most);
    EXPECT_TRUE(kept.contains(QStringLiteral("m") + QString::number(most - 1)));
    EXPECT_FALSE(kept.contains(QStringLiteral("m") + QString::number(most)));
    // deepestKept levels below the top are read; one more is not.
    QVariant inner = map.value("deep");
    // deep has deepestKept levels of array, so after deepestKept - 1 steps through first elements
    // the walk reaches the innermost [1].
    for (int level = 1; level < BoundedJson::deepestKept; ++level)
        inner = inner.toList().value(0);
    EXPECT_EQ(inner.toList(), (QVariantList { 1 }));
    inner = map.value("deeper");
    // deeper has one level more, so the same walk reaches a one-entry list whose entry, at the
    // level past the bound, is invalid.
    for (int level = 1; level < BoundedJson::deepestKept; ++level)
        inner = inner.toList().value(0);
    ASSERT_EQ(inner.toList().size(), 1);
    EXPECT_FALSE(inner.toList()[0].isValid());
    // A member after the oversized and too-deep ones is still read, so dropping values does not
    // end the reading.
    EXPECT_EQ(map.value("after"), QVariant(true));
}

TEST(BoundedJson, TellsWhetherAnythingWasLeftOut)
{
    const QByteArray longest(BoundedJson::longestText, 'a');
    const QByteArray tooLong(BoundedJson::longestText + 1, 'b');
    // full holds exactly mostEntries entries: at the bound, not past it.
    const QByteArray full = repeated("1", BoundedJson::mostEntries);
    QByteArray members;
    // Counting up to mostEntries inclusive gives mostEntries + 1 members, one over the bound.
    for (qsizetype i = 0; i <= BoundedJson::mostEntries; ++i)
        members += (i ? ",\"m" : "\"m") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    // An empty list one level too deep still counts as left out. The invalid last case reports
    // false even though its list is over the bound.
    const struct {
        QByteArray text;
        bool leftOut;
    } cases[] = {
        // Up to every bound, and what carries nothing (a null, a name given twice).
        { "{\"list\": " + full + ", \"text\": \"" + longest + "\", \"" + longest + "\": 1, \"n\": null, \"x\": 1, \"x\": 2, "
          "\"deep\": " + nested(BoundedJson::deepestKept - 1, "[1e300]") + "}", false },
        { "{\"list\": " + repeated("1", BoundedJson::mostEntries + 1) + "}", true },
        { "{\"members\": {" + members + "}}", true },
        { "{\"text\": \"" + tooLong + "\"}", true },
        { "{\"" + tooLong + "\": 1}", true },
        { "{\"list\": [\"" + tooLong + "\"]}", true },
        { "{\"deep\": " + nested(BoundedJson::deepestKept, "[]") + "}", true },
        { R"({"number": 1e400})", true },
        { "{\"invalid\": " + repeated("1", BoundedJson::mostEntries + 1) + ",}", false },
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected value, so each case shows that
        // readObject writes it both ways.
        bool leftOut = !c.leftOut;
        BoundedJson::readObject(c.text, &leftOut);
        EXPECT_EQ(leftOut, c.leftOut) << c.text.left(160).toStdString();
    }
}
