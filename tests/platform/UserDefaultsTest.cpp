#include "platform/UserDefaults.h"

#include "support/Fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::FixtureRoot;

TEST(UserDefaults, KeepsKindsApartAcrossReload)
{
    FixtureRoot root;
    const QString path = root.filePath(QStringLiteral("defaults.json"));
    {
        UserDefaults defaults(path);
        defaults.setBool(QStringLiteral("b"), true);
        defaults.setInteger(QStringLiteral("i"), 42);
        defaults.setDouble(QStringLiteral("d"), 2.5);
        defaults.setString(QStringLiteral("s"), QStringLiteral("Classic"));
        defaults.setStringList(QStringLiteral("l"), { QStringLiteral("CPU"), QStringLiteral("RAM") });
        defaults.setInteger(QStringLiteral("gone"), 1);
        defaults.remove(QStringLiteral("gone"));
    }
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.object(QStringLiteral("b"))->typeId(), QMetaType::Bool);
    EXPECT_EQ(reloaded.object(QStringLiteral("i"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(reloaded.integer(QStringLiteral("i")), 42);
    EXPECT_EQ(reloaded.object(QStringLiteral("d"))->typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(reloaded.doubleValue(QStringLiteral("d")), 2.5);
    EXPECT_EQ(reloaded.string(QStringLiteral("s")), QStringLiteral("Classic"));
    EXPECT_FALSE(reloaded.string(QStringLiteral("i"))); // a number is no text
    EXPECT_EQ(reloaded.object(QStringLiteral("l"))->toStringList(), (QStringList { "CPU", "RAM" }));
    EXPECT_FALSE(reloaded.contains(QStringLiteral("gone")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(UserDefaults, BooleanReadingOfOtherKinds)
{
    FixtureRoot root;
    UserDefaults defaults(root.filePath(QStringLiteral("defaults.json")));
    defaults.setInteger(QStringLiteral("zero"), 0);
    defaults.setDouble(QStringLiteral("half"), 0.5);
    defaults.setString(QStringLiteral("yes"), QStringLiteral("YES"));
    defaults.setString(QStringLiteral("word"), QStringLiteral("maybe"));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("zero")));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("half")));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("yes")));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("word")));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("absent")));
}

TEST(UserDefaults, UnreadableFileIsSetAsideNotOverwritten)
{
    FixtureRoot root;
    const QString path = root.write(QStringLiteral("defaults.json"), "{ not json");
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.contains(QStringLiteral("anything")));
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    QFile aside(defaults.setAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{ not json"));

    defaults.setBool(QStringLiteral("showCPU"), false);
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.object(QStringLiteral("showCPU"))->toBool(), false);
}
