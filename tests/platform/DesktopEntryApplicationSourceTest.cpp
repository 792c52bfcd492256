/*
 * Tests DesktopEntryApplicationSource against a fixture tree. execProgram takes the program name
 * out of an Exec line. programOf maps a process id to a program name through the exe link under
 * the given proc root. iconOf finds an icon for a program name among desktop entries in the listed
 * directories.
 */
#include "platform/linux/DesktopEntryApplicationSource.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(DesktopEntryApplicationSourceTest, ExecProgramNames)
{
    // The program is the base name of the first word, with quotes removed and env, its options and
    // NAME=VALUE words skipped; when nothing is left the result is empty.
    const std::pair<const char*, const char*> cases[] = {
        { "/usr/bin/gedit %U", "gedit" },
        { "\"/opt/My App/bin/app\" --new-window %u", "app" },
        { "env GDK_BACKEND=x11 /usr/lib/firefox-esr/firefox-esr %u", "firefox-esr" },
        { "env -i BAR=1 code --unity-launch %F", "code" },
        { "", "" },
        { "env A=1", "" },
    };
    for (const auto& [exec, program] : cases)
        EXPECT_EQ(DesktopEntryApplicationSource::execProgram(QString::fromUtf8(exec)), QString::fromUtf8(program)) << exec;
}

TEST(DesktopEntryApplicationSourceTest, FindsTheEntryOfARunningProgram)
{
    testsupport::FixtureRoot root;
    root.write("home/applications/editor.desktop",
               "[Desktop Entry]\nType=Application\nName=Editor\nExec=/usr/bin/editor %F\nIcon=accessories-text-editor\n");
    // A system entry of the same id is hidden by the user's.
    root.write("usr/applications/editor.desktop",
               "[Desktop Entry]\nType=Application\nExec=/usr/bin/editor\nIcon=system-editor\n");
    root.write("usr/applications/browser.desktop",
               "[Desktop Entry]\nType=Application\nExec=/usr/bin/browser-launcher %u\nIcon=/icons/browser.png\n"
               "StartupWMClass=BrowserMain\n[Desktop Action new]\nExec=/usr/bin/other\nIcon=wrong\n");
    root.write("usr/applications/org.example.Calculator.desktop",
               "[Desktop Entry]\nType=Application\nExec=gapplication launch org.example.Calculator\nIcon=calc\n");
    root.write("usr/applications/hidden.desktop", "[Desktop Entry]\nType=Application\nExec=hidden\nIcon=x\nHidden=true\n");
    root.write("usr/applications/link.desktop", "[Desktop Entry]\nType=Link\nExec=linked\nIcon=x\n");

    QDir().mkpath(root.filePath("proc/42"));
    QDir().mkpath(root.filePath("proc/43"));
    // proc/7 gets no exe link, so it stands for a process without an executable.
    QDir().mkpath(root.filePath("proc/7"));
    QFile::link(QStringLiteral("/usr/bin/editor"), root.filePath("proc/42/exe"));
    // The " (deleted)" suffix on the link target is dropped, leaving browsermain as the name.
    QFile::link(QStringLiteral("/usr/lib/browser/browsermain (deleted)"), root.filePath("proc/43/exe"));

    // home is listed before usr, so home's editor.desktop hides the usr entry with the same id.
    DesktopEntryApplicationSource source(root.filePath("proc"), { root.filePath("home"), root.filePath("usr") });
    EXPECT_EQ(source.programOf(42), QStringLiteral("editor"));
    EXPECT_EQ(source.programOf(43), QStringLiteral("browsermain"));
    EXPECT_EQ(source.programOf(7), std::nullopt); // a kernel thread has no executable
    EXPECT_EQ(source.programOf(0), std::nullopt);
    EXPECT_EQ(source.programOf(-1), std::nullopt);

    EXPECT_EQ(source.iconOf(QStringLiteral("editor")), QStringLiteral("accessories-text-editor"));
    // browsermain matches the StartupWMClass BrowserMain without regard to case, not the launcher
    // named in Exec.
    EXPECT_EQ(source.iconOf(QStringLiteral("browsermain")), QStringLiteral("/icons/browser.png")); // by window class
    // The Exec line names gapplication, so the match comes from the entry's own name,
    // org.example.Calculator.
    EXPECT_EQ(source.iconOf(QStringLiteral("calculator")), QStringLiteral("calc"));             // by entry name
    // Entries with Hidden=true and entries of Type=Link give no icon.
    EXPECT_EQ(source.iconOf(QStringLiteral("hidden")), std::nullopt);
    EXPECT_EQ(source.iconOf(QStringLiteral("linked")), std::nullopt);
    EXPECT_EQ(source.iconOf(QStringLiteral("other")), std::nullopt); // actions are not applications
    EXPECT_EQ(source.iconOf(QString()), std::nullopt);
}
