// The lines of the settings for a change that could not be kept: the
// preferences file that cannot be written, and Launch at Login that the
// system refused. Each is shown along the bottom edge, moves none of the
// rows, is read as plain text and told to readers once as it appears.
#include "SettingsViewFixture.h"

#include "platform/linux/XdgAutostartLoginItem.h"
#include "support/AccessibleEventLog.h"
#include "support/FullDisk.h"
#include "views/kit/PageMessage.h"
#include "views/settings/SettingRow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace settingsview;
using testsupport::AccessibleEventLog;
using testsupport::shownAnnouncements;

namespace {

QLabel* saveProblemLine(SettingsView* view)
{
    return view->findChild<QLabel*>(QStringLiteral("settings.saveProblem"));
}

QLabel* launchAtLoginProblemLine(SettingsView* view)
{
    return view->findChild<QLabel*>(QStringLiteral("settings.launchAtLoginProblem"));
}

// Where each row of the page shown lies in the window.
QList<int> rowPlaces(SettingsView* view)
{
    QList<int> places;
    for (SettingRow* row : view->currentPage()->findChildren<SettingRow*>())
        places << row->mapTo(view, QPoint(0, 0)).y();
    return places;
}

void activate(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// A settings window as the user has it: open and active, with a reader
// listening; and where its rows lay before anything happened.
struct OpenSettings {
    explicit OpenSettings(SettingsViewFixture& fixture) : view(fixture.makeView())
    {
        view->activateWindow();
        active = QTest::qWaitForWindowActive(view);
        rows = rowPlaces(view);
    }

    SettingsView* view;
    bool active = false;
    QList<int> rows;
    AccessibleEventLog reader;
};

// The line is plain text that readers find in the window, under the pages.
void expectReadable(SettingsView* view, QLabel* line)
{
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), line->text());
    EXPECT_FALSE(read->state().invisible);
    // Drawn inside the window, wrapped to its width.
    EXPECT_LE(line->mapTo(view, QPoint(line->width(), 0)).x(), view->width());
    EXPECT_GT(line->mapTo(view, QPoint(0, 0)).y(), view->currentPage()->mapTo(view, QPoint(0, 0)).y());
}

// Lets readers hear what is due, then answers everything told in `window`
// (each announcement stays for a while, ten seconds).
QStringList toldAfterAWhile(QWidget* window)
{
    testsupport::letReadersPresent(PageMessage::kRestMs + PageMessage::kStillMs);
    return shownAnnouncements(window);
}

// Nothing but `said` was told, at most `times` times.
void expectToldNoMoreThan(const QStringList& told, const QString& said, int times)
{
    EXPECT_LE(told.size(), times) << told.join(QLatin1Char('|')).toStdString();
    for (const QString& text : told)
        EXPECT_EQ(text, said);
}

} // namespace

TEST(SettingsSaveProblemTest, AChangeThatCannotBeSavedIsToldUntilASaveSucceeds)
{
    SettingsViewFixture fixture(R"({"centerShowTopProcesses": true})");
    OpenSettings open(fixture);
    ASSERT_TRUE(open.active);
    SettingsView* view = open.view;
    const QList<int>& rows = open.rows;
    ASSERT_FALSE(rows.isEmpty());
    QLabel* line = saveProblemLine(view);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());

    const QByteArray path = QFile::encodeName(fixture.defaults->filePath());
    const QByteArray before = fixture.fileBytes();
    ASSERT_EQ(::chmod(path.constData(), 0400), 0);
    auto* toggle = control<QCheckBox>(view->currentPage(), "centerShowTopProcesses");
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // It takes effect at once, and the window says it was not kept, and why.
    EXPECT_FALSE(fixture.settings->centerShowTopProcesses);
    EXPECT_TRUE(line->isVisible());
    const QString said = QStringLiteral("Changes cannot be saved to %1 and last only until Corvanta quits: it is read-only.")
                             .arg(fixture.defaults->filePath());
    EXPECT_EQ(line->text(), said);
    EXPECT_EQ(fixture.fileBytes(), before);
    // Nothing the user is using moved.
    EXPECT_EQ(rowPlaces(view), rows);
    expectReadable(view, line);
    // Told once, as it appeared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(view).isEmpty(); }, 5000));
    EXPECT_EQ(toldAfterAWhile(view), QStringList { said });
    // A further change that cannot be saved either says nothing new.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toldAfterAWhile(view), QStringList { said });

    // A window opened later says it as well.
    SettingsView* later = fixture.makeView();
    EXPECT_TRUE(saveProblemLine(later)->isVisible());

    ASSERT_EQ(::chmod(path.constData(), 0600), 0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(saveProblemLine(later)->isVisible());
    EXPECT_EQ(rowPlaces(view), rows);
    EXPECT_FALSE(fixture.settings->centerShowTopProcesses);
    EXPECT_EQ(UserDefaults(fixture.defaults->filePath()).object(QStringLiteral("centerShowTopProcesses")), QVariant(false));
    expectToldNoMoreThan(toldAfterAWhile(view), said, 1);
}

TEST(SettingsSaveProblemTest, LaunchAtLoginThatCannotBeWrittenIsToldUntilAChangeIsCarriedOut)
{
    // The autostart folder on a disk of its own; the preferences elsewhere.
    testsupport::SmallConfigHome home;
    if (!home.mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    testsupport::SmallFileSystem& disk = home.disk();
    XdgAutostartLoginItem loginItem(QStringLiteral("/usr/bin/corvanta"));
    SettingsViewFixture fixture;
    fixture.settings = std::make_unique<AppSettings>(*fixture.defaults, loginItem);
    AppSettings& settings = *fixture.settings;
    OpenSettings open(fixture);
    ASSERT_TRUE(open.active);
    SettingsView* view = open.view;
    const QList<int>& rows = open.rows;
    QLabel* line = launchAtLoginProblemLine(view);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());
    auto* toggle = control<QCheckBox>(view->currentPage(), "launchAtLogin");
    ASSERT_NE(toggle, nullptr);

    disk.fill();
    testing::internal::CaptureStdout();
    QTest::mouseClick(toggle, Qt::LeftButton);
    const std::string printed = testing::internal::GetCapturedStdout();
    const QString reason = QStringLiteral("Could not write %1: No space left on device").arg(XdgAutostartLoginItem::entryPath());
    EXPECT_EQ(QString::fromStdString(printed), QStringLiteral("Failed to update launch at login status: ") + reason + '\n');
    // The toggle shows the system's state again, and the line says why.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toggle->isChecked(); }, 5000));
    EXPECT_FALSE(settings.launchAtLogin);
    const QString said = QStringLiteral("Launch at Login could not be turned on. ") + reason + '.';
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), said);
    EXPECT_FALSE(saveProblemLine(view)->isVisible());
    EXPECT_EQ(rowPlaces(view), rows);
    expectReadable(view, line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(view).isEmpty(); }, 5000));
    EXPECT_EQ(toldAfterAWhile(view), QStringList { said });

    // The Center's settings, opened later, show it too: it is not resolved.
    SettingsView* embedded = fixture.makeView(true);
    EXPECT_TRUE(launchAtLoginProblemLine(embedded)->isVisible());
    EXPECT_EQ(launchAtLoginProblemLine(embedded)->text(), said);

    // Tried again on the full disk: refused again, and told again.
    activate(view);
    testing::internal::CaptureStdout();
    QTest::mouseClick(toggle, Qt::LeftButton);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAnnouncements(view).size() == 2; }, 5000));
    EXPECT_EQ(shownAnnouncements(view), (QStringList { said, said }));
    EXPECT_FALSE(toggle->isChecked());

    // Room again, and the user tries again: it is carried out, and the line goes.
    disk.free();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(loginItem.isEnabled());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(launchAtLoginProblemLine(embedded)->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("settings.problems"))->isVisible());
    EXPECT_EQ(rowPlaces(view), rows);
    expectToldNoMoreThan(toldAfterAWhile(view), said, 2);
}

TEST(SettingsSaveProblemTest, TheLinesSayTheirFailureAsSentences)
{
    using Problem = AppSettings::LaunchAtLoginProblem;
    struct Case {
        std::optional<Problem> problem;
        const char* line;
    };
    const Case cases[] = {
        { std::nullopt, "" },
        { Problem { true, QStringLiteral("Could not write /a/b.desktop: Read-only file system") },
            "Launch at Login could not be turned on. Could not write /a/b.desktop: Read-only file system." },
        { Problem { false, QStringLiteral("Permission denied.") },
            "Launch at Login could not be turned off. Permission denied." },
        { Problem { false, QString() }, "Launch at Login could not be turned off." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsView::launchAtLoginProblemText(c.problem), QString::fromUtf8(c.line));
    EXPECT_EQ(SettingsView::saveProblemText(QStringLiteral("/p/defaults.json"), QString()), QString());
    EXPECT_EQ(SettingsView::saveProblemText(QStringLiteral("/p/defaults.json"), QStringLiteral("No space left on device")),
              QStringLiteral("Changes cannot be saved to /p/defaults.json and last only until Corvanta quits: "
                             "No space left on device."));
}
