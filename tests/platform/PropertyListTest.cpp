/*
 * Tests PropertyList::parse on XML property lists. An array becomes a QVariantList and a dict a
 * QVariantMap of its keys. Entities are decoded, and integer, real and boolean elements turn into
 * typed values. Malformed input gives an empty result, which the second test checks for each case.
 */
#include "platform/PropertyList.h"

#include <gtest/gtest.h>

TEST(PropertyList, ParsesNestedValues)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "x">
<plist version="1.0">
<array>
  <dict>
    <key>_name</key><string>Drive &amp; Co</string>
    <key>size</key><integer>500107862016</integer>
    <key>ratio</key><real>0.5</real>
    <key>ok</key><true/>
    <key>items</key><array><string>a</string><false/></array>
  </dict>
</array>
</plist>)";
    auto parsed = PropertyList::parse(xml);
    ASSERT_TRUE(parsed);
    const QVariantList root = parsed->toList();
    ASSERT_EQ(root.size(), 1);
    const QVariantMap dict = root.first().toMap();
    EXPECT_EQ(dict.value("_name").toString(), QStringLiteral("Drive & Co"));
    // 500107862016 exceeds 32 bits, so integers must be kept as 64-bit values.
    EXPECT_EQ(dict.value("size").toLongLong(), 500107862016LL);
    EXPECT_DOUBLE_EQ(dict.value("ratio").toDouble(), 0.5);
    EXPECT_EQ(dict.value("ok").toBool(), true);
    EXPECT_EQ(dict.value("items").toList().size(), 2);
}

TEST(PropertyList, RejectsMalformedInput)
{
    // The cases are empty input, text that is not XML, a dict value without a key, an integer with
    // trailing letters, a wrongly closed element and a root element other than plist.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<plist><dict><string>value without key</string></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><array><string>unterminated</array></plist>",
        "<other><dict/></other>",
    };
    for (const auto& xml : cases)
        EXPECT_FALSE(PropertyList::parse(xml)) << xml.constData();
}
