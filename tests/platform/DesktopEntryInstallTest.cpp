// The installed desktop entry promises D-Bus activation only together with
// the service file that keeps the promise.
#include "platform/linux/XdgAutostartLoginItem.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The keys of one group of a desktop or service file.
QMap<QString, QString> group(const QString& path, const QString& name)
{
    QMap<QString, QString> keys;
    QFile file(path);
    // A file that cannot be opened yields an empty map, so the callers see every key as missing
    // and the isEmpty check on the entry fails.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inside = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each section header turns collecting on or off, so keys are taken only between the
            // named header and the next header; a key repeated inside the group keeps its last
            // value, since QMap::insert replaces.
            inside = line == QLatin1Char('[') + name + QLatin1Char(']');
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Requiring equals > 0 skips lines with no '=' and lines whose key would be empty.
        if (inside && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

TEST(DesktopEntryInstall, ActivatableEntryComesWithItsServiceFile)
{
    // The install runs the cmake found on PATH, and its absence fails the test rather than
    // skipping it.
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty());
    QTemporaryDir prefix;
    QProcess install;
    // Only the "desktop" install component of the build tree goes into a fresh temporary prefix,
    // so every file checked below comes from this one install.
    install.start(cmake,
                  { QStringLiteral("--install"), QStringLiteral(CORVANTA_BINARY_DIR), QStringLiteral("--component"),
                    QStringLiteral("desktop"), QStringLiteral("--prefix"), prefix.path() });
    // waitForFinished gives false if the process did not start or ran past 60 seconds.
    ASSERT_TRUE(install.waitForFinished(60000));
    // On a nonzero exit code, the install's stderr is printed with the failure.
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    // The expected Exec value is the absolute path under the temporary prefix, for example
    // "<prefix>/bin/corvanta", not a bare program name.
    const QString program = prefix.path() + QStringLiteral("/bin/corvanta");
    // The entry's name is the bus name, as activation requires.
    const auto entry = group(prefix.path() + QStringLiteral("/share/applications/com.corvanta.app.desktop"),
                             QStringLiteral("Desktop Entry"));
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), program);

    const auto service = group(prefix.path() + QStringLiteral("/share/dbus-1/services/com.corvanta.app.service"),
                               QStringLiteral("D-BUS Service"));
    // The activation flag is checked together with a service file that bears the entry's base name
    // as Name and the same Exec. An entry claiming activation without that file would fail here.
    EXPECT_EQ(entry.value(QStringLiteral("DBusActivatable")), QStringLiteral("true"));
    EXPECT_EQ(service.value(QStringLiteral("Name")), QStringLiteral("com.corvanta.app"));
    EXPECT_EQ(service.value(QStringLiteral("Exec")), program);
    // The Center action the program answers on the bus.
    const auto action = group(prefix.path() + QStringLiteral("/share/applications/com.corvanta.app.desktop"),
                              QStringLiteral("Desktop Action open-center"));
    // The action launches the same program with " --open-center" appended, separated by one space.
    EXPECT_EQ(action.value(QStringLiteral("Exec")), program + QStringLiteral(" --open-center"));
}

TEST(DesktopEntryInstall, AutostartEntryStartsTheProgramItself)
{
    // No service file goes with it: it starts the program by its Exec line.
    testsupport::TemporaryXdgHome home;
    // The fixture points the XDG folders at a temporary home, so registering writes there and not
    // in the user's real autostart folder.
    XdgAutostartLoginItem item(QStringLiteral("/opt/corvanta/bin/corvanta"));
    ASSERT_TRUE(item.registerItem().succeeded);
    const auto entry = group(XdgAutostartLoginItem::entryPath(), QStringLiteral("Desktop Entry"));
    // The comparison is made against execValue for the same path, so the test holds whatever
    // quoting execValue applies.
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), XdgAutostartLoginItem::execValue(QStringLiteral("/opt/corvanta/bin/corvanta")));
    // An autostart entry must not claim D-Bus activation, since no service file is installed for
    // it.
    EXPECT_FALSE(entry.contains(QStringLiteral("DBusActivatable")));
}
