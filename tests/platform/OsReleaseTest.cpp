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

    const OsRelease quoted = OsRelease::parse("NAME='Arch Linux'\nNAME=\"\"\nVERSION_ID=\"a\\\"b\"\nbroken line\n");
    EXPECT_EQ(quoted.name, QStringLiteral("Arch Linux"));
    EXPECT_EQ(quoted.versionId, QStringLiteral("a\"b"));
}
