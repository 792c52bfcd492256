/*
 * Tests OsRelease on fixture files and on inline text. read returns the NAME and VERSION_ID of a
 * file. A missing file gives the name "Linux" and an empty version. parse takes single or double
 * quotes and a backslash-escaped quote, skips lines without '=', and lets an empty NAME leave an
 * earlier one standing. versionText prefers VERSION and falls back to VERSION_ID.
 */
#include "platform/linux/OsRelease.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

TEST(OsRelease, ReadsNameAndVersion)
{
    const OsRelease debian = OsRelease::read(testsupport::fixturePath(QStringLiteral("samplers-b/os-release")));
    EXPECT_EQ(debian.name, QStringLiteral("Debian GNU/Linux"));
    EXPECT_EQ(debian.versionId, QStringLiteral("12"));

    const OsRelease fallback = OsRelease::read(testsupport::fixturePath(QStringLiteral("samplers-b/os-release-lib")));
    EXPECT_EQ(fallback.name, QStringLiteral("Fedora Linux"));
    EXPECT_EQ(fallback.versionId, QStringLiteral("40"));

    const OsRelease none = OsRelease::read(testsupport::fixturePath(QStringLiteral("samplers-b/missing")));
    EXPECT_EQ(none.name, QStringLiteral("Linux"));
    EXPECT_TRUE(none.versionId.isEmpty());

    // The second, empty NAME does not replace "Arch Linux", and the escaped quote in VERSION_ID
    // becomes a plain '"', giving a"b.
    const OsRelease quoted = OsRelease::parse("NAME='Arch Linux'\nNAME=\"\"\nVERSION_ID=\"a\\\"b\"\nbroken line\n");
    EXPECT_EQ(quoted.name, QStringLiteral("Arch Linux"));
    EXPECT_EQ(quoted.versionId, QStringLiteral("a\"b"));

    // The version people read: VERSION when given, else VERSION_ID.
    struct Case {
        QByteArray text;
        const char* versionText;
    };
    // Without VERSION, VERSION_ID is used as is, for example 40. The last case has neither, so
    // versionText is empty; BUILD_ID is not consulted.
    for (const Case& c : { Case { "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", "12 (bookworm)" },
                           Case { "VERSION=\"22.04.3 LTS (Jammy Jellyfish)\"\nVERSION_ID=\"22.04\"\n",
                                  "22.04.3 LTS (Jammy Jellyfish)" },
                           Case { "NAME=\"Fedora Linux\"\nVERSION_ID=40\n", "40" },
                           Case { "NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", "" } }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OsRelease::parse(c.text).versionText(), QString::fromUtf8(c.versionText));
    }
}
