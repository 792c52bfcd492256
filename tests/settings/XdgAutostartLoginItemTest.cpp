/*
 * Exercises the login item that keeps a desktop entry in the autostart folder of the XDG config
 * home. The tests cover how the Exec value is quoted, writing and removing the entry, and reading
 * entries switched off by their keys. They also cover failures from a blocked folder, a full or
 * read-only disk and a file size limit, and the settings that drive the item. Each test works in a
 * temporary XDG home, so entryPath points inside it and no test sees another's entry.
 */
#include "platform/linux/XdgAutostartLoginItem.h"

#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"
#include "support/FullDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// An unopenable or missing file reads as empty contents instead of failing the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT here returns only from this helper, not from the calling test. Truncate makes sure a
// shorter new contents leaves nothing of a longer earlier one.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

} // namespace

TEST(XdgAutostartLoginItem, ExecValueQuotesAndEscapes)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // Worked row: a"b becomes a\\"b, because the quote gets a backslash and then every backslash
    // is doubled. A lone backslash becomes four, and % becomes %%. Semicolons, single quotes and a
    // real new line pass unchanged inside the quotes.
    const Case cases[] = {
        { "/usr/bin/corvanta", R"("/usr/bin/corvanta")" },
        { "/opt/My Apps/corvanta", R"("/opt/My Apps/corvanta")" },
        // Inside quotes: \ before " ` $ \, then every \ doubled as in any
        // string value; a literal % is doubled.
        { R"(/tmp/a"b$c`d\e%f)", R"("/tmp/a\\"b\\$c\\`d\\\\e%%f")" },
        { "/tmp/semi;colon'quote", R"("/tmp/semi;colon'quote")" },
        { "/tmp/new\nline", R"("/tmp/new\nline")" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgAutostartLoginItem::execValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(XdgAutostartLoginItem, RegisterAndUnregisterRoundTrip)
{
    testsupport::TemporaryXdgHome home;
    XdgAutostartLoginItem item(QStringLiteral("/opt/Corvanta App/corvanta"));
    const QString entry = home.configHome() + QStringLiteral("/autostart/com.corvanta.app.desktop");
    // Asserting the path first keeps every later check on the file the item really writes.
    ASSERT_EQ(XdgAutostartLoginItem::entryPath(), entry);
    EXPECT_FALSE(item.isEnabled());

    const auto registered = item.registerItem();
    ASSERT_TRUE(registered.succeeded) << registered.errorDescription.toStdString();
    EXPECT_TRUE(item.isEnabled());
    const QByteArray contents = readAll(entry);
    EXPECT_TRUE(contents.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(contents.contains("\nType=Application\n"));
    // The path with a space must appear quoted, exactly as execValue would give it.
    EXPECT_TRUE(contents.contains("\nExec=\"/opt/Corvanta App/corvanta\"\n"));

    EXPECT_TRUE(item.unregisterItem().succeeded);
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(item.isEnabled());
    // Removing an entry that is not there still succeeds.
    EXPECT_TRUE(item.unregisterItem().succeeded); // nothing left to remove

    // Without a path of its own the item starts the running executable.
    XdgAutostartLoginItem running;
    // A default-constructed item takes applicationFilePath, quoted by the same rule as execValue.
    ASSERT_TRUE(running.registerItem().succeeded);
    EXPECT_TRUE(readAll(entry).contains(
        "\nExec=" + XdgAutostartLoginItem::execValue(QCoreApplication::applicationFilePath()).toUtf8() + "\n"));
}

TEST(XdgAutostartLoginItem, EntriesSwitchedOffDoNotCount)
{
    testsupport::TemporaryXdgHome home;
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/corvanta"));
    const QString entry = XdgAutostartLoginItem::entryPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).absolutePath()));
    struct Case {
        const char* contents;
        bool enabled;
    };
    // Hidden=true and X-GNOME-Autostart-enabled=false each switch the entry off. The last row
    // shows that a key under another group does not count.
    const Case cases[] = {
        { "[Desktop Entry]\nType=Application\nExec=corvanta\n", true },
        { "[Desktop Entry]\nExec=corvanta\nHidden=true\n", false },
        { "[Desktop Entry]\nExec=corvanta\nX-GNOME-Autostart-enabled=false\n", false },
        { "[Desktop Entry]\nExec=corvanta\nHidden=false\nX-GNOME-Autostart-enabled=true\n", true },
        { "[Desktop Entry]\nExec=corvanta\n[Desktop Action quit]\nHidden=true\n", true },
    };
    for (const Case& c : cases) {
        writeFile(entry, c.contents);
        EXPECT_EQ(item.isEnabled(), c.enabled) << c.contents;
    }
    // Registering again brings a switched-off entry back.
    writeFile(entry, "[Desktop Entry]\nExec=corvanta\nHidden=true\n");
    // Registering rewrites the entry, so the Hidden key no longer applies.
    ASSERT_TRUE(item.registerItem().succeeded);
    EXPECT_TRUE(item.isEnabled());
}

TEST(XdgAutostartLoginItem, FailureCarriesADescription)
{
    testsupport::TemporaryXdgHome home;
    // A file where the autostart folder should be.
    writeFile(home.configHome() + QStringLiteral("/autostart"), "not a folder");
    // With a regular file in the folder's place, the folder cannot be made. The description names
    // the folder and the system's reason.
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/corvanta"));
    const auto outcome = item.registerItem();
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.errorDescription,
              QStringLiteral("Could not create the folder %1/autostart: Not a directory").arg(home.configHome()));
    EXPECT_FALSE(item.isEnabled());
    // No entry can be there to remove.
    EXPECT_TRUE(item.unregisterItem().succeeded);
}

TEST(XdgAutostartLoginItem, AFullOrReadOnlyAutostartFolderIsAFailureInTheSystemsWords)
{
    testsupport::SmallConfigHome home;
    // SmallConfigHome mounts a small file system as the config home. Where mounting is not
    // possible, the test is skipped.
    if (!home.mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    testsupport::SmallFileSystem& disk = home.disk();
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/corvanta"));
    const QString entry = XdgAutostartLoginItem::entryPath();

    // With no room left, the write fails with the system's text for a full device, and isEnabled
    // stays false.
    disk.fill();
    LoginItem::Outcome outcome = item.registerItem();
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.errorDescription, QStringLiteral("Could not write %1: No space left on device").arg(entry));
    EXPECT_FALSE(item.isEnabled());
    disk.free();
    // After room is freed, the same item registers, so the earlier failure left nothing in the
    // way.
    ASSERT_TRUE(item.registerItem().succeeded);

    // On a read-only file system the removal fails and the entry stays, so isEnabled still reads
    // true.
    ASSERT_TRUE(disk.setReadOnly(true));
    outcome = item.unregisterItem();
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.errorDescription, QStringLiteral("Could not remove %1: Read-only file system").arg(entry));
    EXPECT_TRUE(item.isEnabled());
    ASSERT_TRUE(disk.setReadOnly(false));
    EXPECT_TRUE(item.unregisterItem().succeeded);
    EXPECT_FALSE(item.isEnabled());
}

TEST(XdgAutostartLoginItem, AnEntryThatDoesNotFitIsAFailureAndLeavesNoEntry)
{
    testsupport::TemporaryXdgHome home;
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/corvanta"));
    LoginItem::Outcome outcome;
    {
        // The size limit lasts only for this block, so only registerItem runs under it.
        testsupport::FileSizeLimit full(8);
        outcome = item.registerItem();
    }
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.errorDescription.isEmpty());
    EXPECT_FALSE(item.isEnabled());
    // QDir::Hidden is included so that a leftover dot-file would also be found.
    EXPECT_TRUE(QDir(home.configHome() + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(XdgAutostartLoginItem, DrivesLaunchAtLogin)
{
    testsupport::TemporaryXdgHome home;
    testsupport::FakeClock clock;
    testsupport::FixtureRoot root;
    const QString defaultsPath = root.filePath(QStringLiteral("defaults.json"));
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/corvanta"));
    {
        UserDefaults defaults(defaultsPath);
        // AppSettings takes the item. Setting launchAtLogin registers or unregisters it at once,
        // as the existence checks show.
        AppSettings settings(defaults, item);
        EXPECT_FALSE(settings.launchAtLogin);
        settings.launchAtLogin = true;
        EXPECT_TRUE(QFileInfo::exists(XdgAutostartLoginItem::entryPath()));
    }
    {
        // The login item alone is enough to read true at the next start.
        UserDefaults defaults(defaultsPath);
        // With the stored key removed, true can only come from the item's own state.
        defaults.remove(QStringLiteral("launchAtLogin"));
        AppSettings settings(defaults, item);
        EXPECT_TRUE(settings.launchAtLogin);
        settings.launchAtLogin = false;
        EXPECT_FALSE(QFileInfo::exists(XdgAutostartLoginItem::entryPath()));
    }
    {
        // A folder that cannot be made: the failure line, then the store
        // shows the system's state again.
        ASSERT_TRUE(QDir(home.configHome() + QStringLiteral("/autostart")).removeRecursively());
        writeFile(home.configHome() + QStringLiteral("/autostart"), "not a folder");
        UserDefaults defaults(defaultsPath);
        AppSettings settings(defaults, item);
        // The failure is printed to standard output. The line must start with the prefix and be
        // longer than the prefix plus a new line, so a reason follows it.
        testing::internal::CaptureStdout();
        settings.launchAtLogin = true;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("Failed to update launch at login status: ", 0), 0u) << printed;
        EXPECT_GT(printed.size(), std::string("Failed to update launch at login status: \n").size()) << printed;
        // Pending events are delivered before reading back, so the property and the stored value
        // are checked after any queued update has run.
        QCoreApplication::processEvents();
        EXPECT_FALSE(settings.launchAtLogin);
        // The stored value is false as well, matching the item, which could not register.
        EXPECT_EQ(defaults.object(QStringLiteral("launchAtLogin")), QVariant(false));
    }
}
