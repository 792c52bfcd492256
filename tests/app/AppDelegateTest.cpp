/*
 * Drives AppDelegate end to end on the offscreen platform. launch builds it with a Platform of
 * fakes (status item, pointer position, desktop colour scheme, usage tracker) plus the fixture's
 * monitor, Bluetooth and notification objects. The tests then check the menu, the windows each
 * command opens, theme changes, notification permission, debounced title redraws, later starts
 * over a private session bus, and where the keyboard returns. AppSettings::shared,
 * UserDefaults::standard and the window-manager singletons outlive each test, so SetUp restores
 * the settings the tests rely on, and TearDown drops the delegate before closing the Center and
 * Settings windows.
 */
#include "app/AppDelegate.h"
#include "app/CorvantaApp.h"
#include "support/AccessibleEventLog.h"
#include "support/PrivateBus.h"

#include "FakeStatusItem.h"
#include "alerts/FakeNotificationCenter.h"
#include "alerts/NotificationManager.h"
#include "QuietBluetooth.h"
#include "monitoring/MonitorHarness.h"
#include "QtPrinters.h"
#include "app/CorvantaCenterWindowManager.h"
#include "app/ExtendedProcessWindowManager.h"
#include "app/WeeklyReportWindowManager.h"
#include "app/DashboardPopover.h"
#include "app/MenuBarController.h"
#include "views/center/CorvantaCenterView.h"
#include "views/dashboard/DashboardNavigator.h"
#include "app/SettingsWindowManager.h"
#include "app/SoftwareUpdateController.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "support/Fixtures.h"
#include "support/WindowKeys.h"
#include "app/AIInsightWindowManager.h"
#include "app/AppAppearance.h"
#include "app/HistoryWindowManager.h"
#include "app/IncidentTimelineWindowManager.h"
#include "common/NamedColor.h"
#include "platform/ColorSchemeSource.h"
#include "services/SelectedInsight.h"
#include "views/kit/PopUpPicker.h"
#include "views/kit/SessionCsvExport.h"
#include "views/processes/ProcessDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolTip>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The desktop's colour-scheme preference, as a test says it.
class FakeColorScheme final : public ColorSchemeSource {
public:
    // Returns what set() last stored; it stays empty until then.
    std::optional<ColorSchemePreference> preference() const override { return m_preference; }
    void set(std::optional<ColorSchemePreference> preference)
    {
        m_preference = preference;
        // Emitted on every set, even with an unchanged value, so each step makes the delegate read
        // the preference again.
        emit preferenceChanged();
    }

private:
    std::optional<ColorSchemePreference> m_preference;
};

// Dark here means a dark window and base (lightness below 128) with light window text (128 or
// above). isLightWindow asks for the opposite, so a palette that changed only partly fails both.
bool isDarkWindow(const QWidget* widget)
{
    const QPalette& p = widget->palette();
    return p.color(QPalette::Window).lightness() < 128 && p.color(QPalette::Base).lightness() < 128
        && p.color(QPalette::WindowText).lightness() >= 128;
}

bool isLightWindow(const QWidget* widget)
{
    const QPalette& p = widget->palette();
    return p.color(QPalette::Window).lightness() >= 128 && p.color(QPalette::Base).lightness() >= 128
        && p.color(QPalette::WindowText).lightness() < 128;
}

// The delegate works with the process-wide settings and stores, so the whole
// suite runs in one temporary home.
class AppDelegateTest : public ::testing::Test {
protected:
    // One temporary XDG home serves the whole suite. It is created before the first test and
    // removed after the last, since the settings and stores are process-wide.
    static void SetUpTestSuite() { s_home = new testsupport::TemporaryXdgHome; }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
    }

    void SetUp() override
    {
        // Removing the mark makes the first launch() of each test a first launch.
        UserDefaults::standard().remove(QStringLiteral("hasLaunchedBefore"));
        // Theme, style and menu-bar options go back to what the tests assume; the detailed style
        // gives the 404 × 806 popover.
        settings().theme = AppTheme::system;
        settings().dashboardStyle = DashboardStyle::detailed;
        settings().notificationsEnabled = true;
        settings().collapseMenuBarMetrics = false;
        settings().menuBarExpandHoldSeconds = 2.0;
        // Lets the reactions to these assignments run before the test begins.
        settle();
    }

    void TearDown() override
    {
        // The delegate goes first. The Center and Settings windows belong to singletons and would
        // otherwise stay open into the next test.
        delegate.reset();
        for (StandaloneWindowManager* manager :
             std::initializer_list<StandaloneWindowManager*> { &CorvantaCenterWindowManager::shared(),
                                                                &SettingsWindowManager::shared() })
            if (manager->window())
                manager->window()->close();
        settle();
    }

    static AppSettings& settings() { return AppSettings::shared(); }
    static void settle()
    {
        // Runs pending events, then sends the DeferredDelete events explicitly, so objects
        // scheduled with deleteLater are gone before the next check.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void launch(const QStringList& arguments = {})
    {
        // Opening the popover asks the monitor for a cycle on a pool thread;
        // its values would reach the title whenever that thread got its turn.
        // The cycle waits in its first sampler until the monitor goes, and the
        // tests set the monitor's values themselves.
        harness.samplers->hold();
        AppDelegate::Platform platform;
        // The delegate owns the status item; item keeps a raw pointer to drive and inspect it, and
        // a second launch replaces it.
        platform.makeStatusItem = [this] {
            auto made = std::make_unique<FakeStatusItem>();
            item = made.get();
            return made;
        };
        // Reads the member at call time, so a test moves the pointer just by assigning to pointer.
        platform.pointerLocation = [this] { return pointer; };
        platform.barIsDark = [] { return false; };
        platform.makeColorSchemeSource = [this] {
            auto made = std::make_unique<FakeColorScheme>();
            colorScheme = made.get();
            return made;
        };
        platform.monitor = &monitor;
        platform.bluetooth = bluetooth.monitor.get();
        platform.notifications = &notifications;
        // Records each event together with whether hasLaunchedBefore was already stored when it
        // was tracked.
        platform.trackUsage = [this](const QString& event) {
            events << event;
            launchedBeforeWhenTracked << UserDefaults::standard().boolValue(QStringLiteral("hasLaunchedBefore"));
        };
        // applicationDidFinishLaunching receives the whole argument list, with the program name
        // first when a test gives one.
        delegate = std::make_unique<AppDelegate>(settings(), platform);
        delegate->applicationDidFinishLaunching(arguments);
    }

    static testsupport::TemporaryXdgHome* s_home;
    monitortest::MonitorHarness harness;
    // Depends on harness, which is declared above it and therefore built first.
    SystemMonitor& monitor = harness.start(false);
    QuietBluetooth bluetooth { settings() };
    FakeNotificationCenter center;
    // Built on the fake center declared just above, so taps and authorization requests can be read
    // from it.
    NotificationManager notifications { center, settings() };
    std::unique_ptr<AppDelegate> delegate;
    FakeStatusItem* item = nullptr;
    // Starts off the item, so no hover is seen until a test moves it.
    QPointF pointer { -100, -100 };
    FakeColorScheme* colorScheme = nullptr;
    QStringList events;
    QList<bool> launchedBeforeWhenTracked;
};

testsupport::TemporaryXdgHome* AppDelegateTest::s_home = nullptr;

TEST_F(AppDelegateTest, FirstLaunchStoresTheMarkBeforeSayingSo)
{
    launch();
    // first_launch comes before app_launch, and both see hasLaunchedBefore as true, so the mark is
    // stored before either is tracked.
    EXPECT_EQ(events, QStringList({ "first_launch", "app_launch" }));
    EXPECT_EQ(launchedBeforeWhenTracked, QList<bool>({ true, true }));
    EXPECT_EQ(AppDelegate::current(), delegate.get());

    // The second launch finds the mark and tracks only app_launch.
    delegate.reset();
    events.clear();
    launch();
    EXPECT_EQ(events, QStringList({ "app_launch" }));
}

TEST_F(AppDelegateTest, LaunchLeavesEverythingInPlace)
{
    launch();
    ASSERT_NE(delegate->statusItem(), nullptr);
    ASSERT_NE(delegate->popover(), nullptr);
    ASSERT_NE(delegate->menu(), nullptr);
    ASSERT_NE(delegate->updaterController(), nullptr);
    EXPECT_TRUE(delegate->updaterController()->isStarted());
    ASSERT_NE(delegate->dailyHeartbeatTimer(), nullptr);
    // 86'400'000 ms is one day.
    EXPECT_EQ(delegate->dailyHeartbeatTimer()->interval(), 86'400'000);
    EXPECT_TRUE(delegate->dailyHeartbeatTimer()->isActive());
    // The first title is drawn, and the popover waits closed at its style's size.
    EXPECT_EQ(item->titleCommits, 1);
    EXPECT_FALSE(delegate->popover()->isShown());
    EXPECT_EQ(delegate->popover()->contentSize(), QSizeF(404, 806));
}

TEST_F(AppDelegateTest, MenuHoldsTheCommandsInOrder)
{
    launch();
    struct Entry {
        QString title;
        QKeySequence shortcut;
    };
    // Empty titles stand for separators. Later tests use these indices: 0 About, 4 Center, 6 All
    // Processes, 7 Weekly Report, 8 Incident Timeline, 10 Preferences, 12 Quit.
    const Entry expected[] = {
        { "About Corvanta", {} },
        { "", {} },
        { "Check for Updates...", {} },
        { "", {} },
        { "Open Corvanta Center...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) },
        { "", {} },
        { "All Processes...", QKeySequence(Qt::CTRL | Qt::Key_P) },
        { "Weekly Health Report...", {} },
        { "Incident Timeline...", QKeySequence(Qt::CTRL | Qt::Key_I) },
        { "", {} },
        { "Preferences...", QKeySequence(Qt::CTRL | Qt::Key_Comma) },
        { "", {} },
        { "Quit Corvanta", QKeySequence(Qt::CTRL | Qt::Key_Q) },
    };
    const QList<QAction*> actions = delegate->menu()->actions();
    ASSERT_EQ(actions.size(), int(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->isSeparator(), expected[i].title.isEmpty());
        EXPECT_EQ(actions[i]->text(), expected[i].title);
        EXPECT_EQ(actions[i]->shortcut(), expected[i].shortcut);
        if (!actions[i]->isSeparator()) {
            EXPECT_FALSE(actions[i]->icon().isNull());
        }
    }
}

TEST_F(AppDelegateTest, MenuCommandsOpenTheirWindows)
{
    launch();
    QAction* about = delegate->menu()->actions().at(0);
    // About opens the settings on the about tab, stored in the user defaults; showSettings then
    // switches the same key to general.
    about->trigger();
    ASSERT_NE(SettingsWindowManager::shared().window(), nullptr);
    EXPECT_EQ(UserDefaults::standard().string(SettingsWindowManager::selectedTabKey), QStringLiteral("about"));
    delegate->showSettings();
    EXPECT_EQ(UserDefaults::standard().string(SettingsWindowManager::selectedTabKey), QStringLiteral("general"));

    // Index 4 is Open Corvanta Center.
    delegate->menu()->actions().at(4)->trigger();
    ASSERT_NE(CorvantaCenterWindowManager::shared().window(), nullptr);
}

TEST_F(AppDelegateTest, OpenCenterArgumentOpensTheCenterOnItsOverviewAfterTheTitle)
{
    launch({ "corvanta", "--verbose", "--open-center" });
    // Right after launch the title has been drawn once and the Center is not open yet; the request
    // waits for the event loop.
    EXPECT_EQ(CorvantaCenterWindowManager::shared().window(), nullptr);
    EXPECT_EQ(item->titleCommits, 1);
    settle();
    StandaloneWindow* center = CorvantaCenterWindowManager::shared().window();
    ASSERT_NE(center, nullptr);
    auto* view = qobject_cast<CorvantaCenterView*>(center->rootView());
    ASSERT_NE(view, nullptr);
    // Both the shown view and the manager's navigation stand on the overview.
    EXPECT_EQ(view->shownSection(), CorvantaCenterSection::overview);
    EXPECT_EQ(CorvantaCenterWindowManager::shared().navigation().selection.get(), CorvantaCenterSection::overview);
}

TEST_F(AppDelegateTest, OtherArgumentsOpenNothing)
{
    // Neither the misspelled --open-centre nor open-center without dashes opens the Center.
    launch({ "corvanta", "--open-centre", "open-center" });
    settle();
    EXPECT_EQ(CorvantaCenterWindowManager::shared().window(), nullptr);
}

TEST_F(AppDelegateTest, SettingChangesRedrawThroughTheGateAndResizeOnlyAClosedPopover)
{
    launch();
    // showDisk changes what the title shows; once events run, the title is drawn a second time.
    settings().showDisk = true;
    settle();
    EXPECT_EQ(item->titleCommits, 2);
    settings().dashboardStyle = DashboardStyle::minimal;
    settle();
    // With the popover closed, a style change resizes it at once: minimal is 370 × 246.
    EXPECT_EQ(delegate->popover()->contentSize(), QSizeF(370, 246));

    delegate->showDashboardPopover();
    ASSERT_TRUE(delegate->popover()->isShown());
    QWidget* dashboard = delegate->popover()->content();
    const int drawn = item->titleCommits;
    // While the popover is shown, these changes reach it through its dashboard's layout requests,
    // and the title waits.
    settings().dashboardStyle = DashboardStyle::compact;
    settings().showDisk = false;
    // The dashboard's layout requests reach the popover.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->popover()->contentSize().width() == 390; }, 30'000));
    // The shown dashboard is laid out again at the new style's width; it is
    // not swapped for the closed popover's stand-in.
    EXPECT_EQ(delegate->popover()->content(), dashboard);
    EXPECT_EQ(delegate->popover()->contentSize().width(), 390);
    EXPECT_EQ(dashboard->width(), 390);
    // No title commit happens while the dashboard is shown.
    EXPECT_EQ(item->titleCommits, drawn);

    // Closing catches up: the title, and the next opening takes the new width.
    delegate->popover()->performClose();
    settle();
    // Both postponed changes produce a single commit.
    EXPECT_EQ(item->titleCommits, drawn + 1);
    delegate->showDashboardPopover();
    EXPECT_EQ(delegate->popover()->contentSize().width(), 390);
    delegate->popover()->performClose();
}

TEST_F(AppDelegateTest, ThemeReachesThePopoverAndTheWindows)
{
    launch();
    SettingsWindowManager::shared().showSettings(std::nullopt);
    delegate->showCorvantaCenter();
    settings().theme = AppTheme::dark;
    settle();
    // Dark is judged here by the window colour alone.
    const auto dark = [](QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; };
    EXPECT_TRUE(dark(delegate->popover()));
    EXPECT_TRUE(dark(SettingsWindowManager::shared().window()));
    EXPECT_TRUE(dark(CorvantaCenterWindowManager::shared().window()));
    settings().theme = AppTheme::light;
    settle();
    EXPECT_FALSE(dark(delegate->popover()));
    EXPECT_FALSE(dark(SettingsWindowManager::shared().window()));
    EXPECT_FALSE(dark(CorvantaCenterWindowManager::shared().window()));
}

TEST_F(AppDelegateTest, EveryKindOfTopLevelFollowsTheThemeFromItsFirstShowingAndLive)
{
    // Dark stored before the start.
    settings().theme = AppTheme::dark;
    // Launching after the theme is stored checks that windows are dark from their first showing,
    // not only after a change.
    launch();

    SettingsWindowManager::shared().showSettings(std::nullopt);
    delegate->showCorvantaCenter();
    delegate->showAllProcesses();
    delegate->showWeeklyReport();
    delegate->showIncidentTimeline();
    HistoryWindowManager::shared().show();
    // The AI insight window needs the monitor and a selected insight: the system diagnosis, live,
    // with no further context.
    AIInsightWindowManager::shared().show(monitor, SelectedInsight(InsightMetricType::systemDiagnosis(), std::nullopt,
                                                                   InsightContextMode::live, std::nullopt));
    const std::vector<std::pair<const char*, StandaloneWindowManager*>> managers = {
        { "settings", &SettingsWindowManager::shared() },
        { "center", &CorvantaCenterWindowManager::shared() },
        { "all processes", &ExtendedProcessWindowManager::shared() },
        { "weekly report", &WeeklyReportWindowManager::shared() },
        { "incident timeline", &IncidentTimelineWindowManager::shared() },
        { "history", &HistoryWindowManager::shared() },
        { "AI insight", &AIInsightWindowManager::shared() },
    };
    // A QPointer turns null if its widget is destroyed, which the checks below catch.
    std::vector<std::pair<std::string, QPointer<QWidget>>> topLevels;
    for (const auto& [name, manager] : managers) {
        ASSERT_NE(manager->window(), nullptr) << name;
        topLevels.emplace_back(name, manager->window());
    }
    QWidget* window = ExtendedProcessWindowManager::shared().window();
    // Shown so that the menu, picker and dialogs opened below have a visible parent.
    window->show();

    // What the windows open over themselves.
    topLevels.emplace_back("status item menu", delegate->menu());
    auto* rowMenu = new QMenu(window);
    rowMenu->addAction(QStringLiteral("Quit Process"));
    rowMenu->popup(QPoint(40, 40));
    topLevels.emplace_back("row menu", rowMenu);
    auto* picker = new PopUpPicker(window);
    picker->addItems({ QStringLiteral("5 min"), QStringLiteral("15 min") });
    picker->showPopup();
    // Both the popup's own top-level window and its list view are checked.
    topLevels.emplace_back("drop-down list", picker->view()->window());
    topLevels.emplace_back("drop-down list view", picker->view());
    SessionCsvExport::exportSession(window, QStringLiteral("Session"), QStringLiteral("a,b\n"));
    // exportSession leaves its save dialog open as a child of the window, where findChild finds
    // it.
    auto* fileDialog = window->findChild<QFileDialog*>();
    ASSERT_NE(fileDialog, nullptr);
    topLevels.emplace_back("CSV save dialog", fileDialog);
    ProcessDialogs::standard().confirm(window, { QStringLiteral("Quit"), QStringLiteral("Sure?"), QStringLiteral("Quit") },
                                       [](bool) {});
    auto* confirmation = window->findChild<QMessageBox*>();
    ASSERT_NE(confirmation, nullptr);
    topLevels.emplace_back("quit confirmation", confirmation);
    QToolTip::showText(QPoint(60, 60), QStringLiteral("CPU"), window);
    bool tipShown = false;
    // QTipLabel is Qt's tool tip widget class, looked for among the top levels.
    for (QWidget* top : QApplication::topLevelWidgets())
        tipShown = tipShown || top->inherits("QTipLabel");
    ASSERT_TRUE(tipShown);
    // Lets the theme reach the newly opened top levels before they are checked.
    settle();

    for (const auto& [name, widget] : topLevels) {
        ASSERT_TRUE(widget) << name;
        EXPECT_TRUE(isDarkWindow(widget)) << name << " is not dark when first shown";
    }
    // A tip goes away by itself in its own time: read the palette every tip is shown with.
    EXPECT_LT(QToolTip::palette().color(QPalette::ToolTipBase).lightness(), 128);
    EXPECT_GE(QToolTip::palette().color(QPalette::ToolTipText).lightness(), 128);

    // Every top level must follow the switch to light while it is open.
    settings().theme = AppTheme::light;
    settle();
    for (const auto& [name, widget] : topLevels) {
        ASSERT_TRUE(widget) << name;
        EXPECT_TRUE(isLightWindow(widget)) << name << " did not follow the change to light";
    }
    EXPECT_GE(QToolTip::palette().color(QPalette::ToolTipBase).lightness(), 128);

    // Everything opened here is closed, so no top level carries into the next test.
    QToolTip::hideText();
    picker->hidePopup();
    fileDialog->reject();
    confirmation->reject();
    rowMenu->close();
    for (const auto& [name, manager] : managers)
        if (manager->window())
            manager->window()->close();
    settle();
}

TEST_F(AppDelegateTest, SystemFollowsTheDesktopColorSchemeLive)
{
    launch();
    // Set by launch's colour-scheme factory.
    ASSERT_NE(colorScheme, nullptr);
    SettingsWindowManager::shared().showSettings(std::nullopt);
    QWidget* settingsWindow = SettingsWindowManager::shared().window();
    ASSERT_NE(settingsWindow, nullptr);
    // The offscreen desktop's palette is light and it has said nothing yet.
    EXPECT_TRUE(isLightWindow(settingsWindow));

    // Each step sets the preference and lets the delegate react. The theme helpers, the popover,
    // the settings window and the menu must then agree.
    const struct {
        std::optional<ColorSchemePreference> preference;
        bool dark;
    } steps[] = {
        { ColorSchemePreference::dark, true },
        { ColorSchemePreference::light, false },
        { ColorSchemePreference::dark, true },
        // No preference, or no portal: the desktop palette's lightness.
        { ColorSchemePreference::noPreference, false },
        { ColorSchemePreference::dark, true },
        { std::nullopt, false },
    };
    for (const auto& step : steps) {
        colorScheme->set(step.preference);
        settle();
        SCOPED_TRACE(step.dark ? "dark" : "light");
        // desktopIsDark reports the desktop, isDarkAppearance what the program draws with; under
        // the system theme the two agree.
        EXPECT_EQ(AppAppearance::desktopIsDark(), step.dark);
        EXPECT_EQ(isDarkWindow(delegate->popover()), step.dark);
        EXPECT_EQ(isDarkWindow(settingsWindow), step.dark);
        EXPECT_EQ(isDarkWindow(delegate->menu()), step.dark);
        EXPECT_EQ(NamedColors::isDarkAppearance(), step.dark);
    }

    // A theme of its own wins over the desktop.
    colorScheme->set(ColorSchemePreference::dark);
    settings().theme = AppTheme::light;
    settle();
    EXPECT_TRUE(isLightWindow(settingsWindow));
    EXPECT_TRUE(AppAppearance::desktopIsDark()); // the status item still follows the desktop
}

TEST_F(AppDelegateTest, DashboardOpensTheCenterOnTheSectionItAsksFor)
{
    launch();
    auto& center = CorvantaCenterWindowManager::shared();
    // Each raw section name selects the matching section, both in the manager's navigation and in
    // the shown view.
    for (const char* section : { "incidents", "history", "overview" }) {
        SCOPED_TRACE(section);
        DashboardNavigator::shell().showCenter(delegate->monitor(), QString::fromLatin1(section));
        ASSERT_NE(center.rootView(), nullptr);
        EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSections::fromRawValue(QString::fromLatin1(section)));
        EXPECT_EQ(center.rootView()->shownSection(), CorvantaCenterSections::fromRawValue(QString::fromLatin1(section)));
    }
    // The alert banner's destinations go the same way; the Center stays one window.
    StandaloneWindow* window = center.window();
    // Footer destination 0 leads to the incidents section, in the window already open.
    DashboardNavigator::shell().go(delegate->monitor(), DashboardPresenter::footerDestination(0));
    EXPECT_EQ(center.window(), window);
    EXPECT_EQ(center.rootView()->shownSection(), CorvantaCenterSection::incidents);
}

TEST_F(AppDelegateTest, NotificationPermissionOnlyWhileNotificationsAreOn)
{
    // Notifications are off before the delegate exists, so launching must not ask for permission.
    settings().notificationsEnabled = false;
    settle();
    launch();
    settle();
    EXPECT_TRUE(center.authorizationCompletions.empty());
    // Switching them on asks; switching them off drops what waits.
    settings().notificationsEnabled = true;
    settle();
    // Turning them on asks for authorization exactly once.
    EXPECT_EQ(center.authorizationCompletions.size(), 1u);
    settings().notificationsEnabled = false;
    settle();
    // Turning them off removes the pending notifications once.
    EXPECT_EQ(center.removeAllPendingCalls, 1);

    // Relaunching with notifications already on asks at launch. The earlier completions are
    // cleared first, so only the new request counts.
    delegate.reset();
    settings().notificationsEnabled = true;
    settle();
    center.authorizationCompletions.clear();
    launch();
    settle();
    EXPECT_EQ(center.authorizationCompletions.size(), 1u);
}

TEST_F(AppDelegateTest, TapsReachTheWeeklyReportOrThePopover)
{
    launch();
    // The weekly report identifier opens the report window and leaves the dashboard closed.
    center.tap(NotificationManager::weeklyReportIdentifier);
    StandaloneWindow* report = WeeklyReportWindowManager::shared().window();
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(delegate->popover()->isShown());
    // Another identifier, here memory pressure, shows the dashboard.
    center.tap(QStringLiteral("com.corvanta.memory_pressure"));
    EXPECT_TRUE(delegate->popover()->isShown());
    QWidget* dashboard = delegate->popover()->content();
    // Already shown: left as it is.
    center.tap(QStringLiteral("com.corvanta.memory_pressure"));
    // The content widget is the same object, so the dashboard was not rebuilt.
    EXPECT_EQ(delegate->popover()->content(), dashboard);
    delegate->popover()->performClose();
    report->close();
    settle();
}

TEST_F(AppDelegateTest, NoWeeklyReportWithoutEnoughHistory)
{
    launch();
    // With too little history for a report, the fake center receives no request.
    delegate->checkWeeklyReport();
    EXPECT_TRUE(center.requests.empty());
}

TEST_F(AppDelegateTest, PowerStateKey)
{
    // The three flags are joined by hyphens, in the order given.
    EXPECT_EQ(AppDelegate::powerStateKey(true, true, false), QStringLiteral("true-true-false"));
    EXPECT_EQ(AppDelegate::powerStateKey(false, false, true), QStringLiteral("false-false-true"));
}

TEST_F(AppDelegateTest, TitleShowsTheMonitorsValuesAfterABurstSettles)
{
    launch();
    // Three changes in a row cause no redraw on the spot.
    const int drawn = item->titleCommits;
    monitor.cpuUsage = 42;
    monitor.cpuUsage = 43;
    monitor.ramTotal = 8e9;
    EXPECT_EQ(item->titleCommits, drawn);
    // The redraw comes once the burst settles, within 2 s; 150 ms more shows no second commit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->titleCommits > drawn; }, 2000));
    QTest::qWait(150);
    EXPECT_EQ(item->titleCommits, drawn + 1);
    // The title holds the last CPU value, 43, not 42.
    EXPECT_TRUE(delegate->menuBar()->lastRenderedString().contains(QStringLiteral("|CPU:43%:")));
    EXPECT_EQ(item->toolTipText, monitor.tooltipText());
}

TEST_F(AppDelegateTest, PowerStateChangesRenderOnceWithTheFinalStateEvenWhileAnchored)
{
    // Always shows the battery, so power changes reach the title.
    settings().batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
    launch();
    // Unlike the setting changes above, power-state changes redraw the title while the dashboard
    // is shown.
    delegate->showDashboardPopover();
    ASSERT_TRUE(delegate->popover()->isShown());
    settle();
    const int drawn = item->titleCommits;

    // The same state assigned again still passes once: the first emission.
    monitor.isBatteryPluggedIn = monitor.isBatteryPluggedIn.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->titleCommits == drawn + 1; }, 2000));

    // Charging, then plugged in, within the debounce: one render, final state.
    monitor.isBatteryCharging = true;
    monitor.isBatteryPluggedIn = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->titleCommits == drawn + 2; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(item->titleCommits, drawn + 2);
    // The rendered title shows the final state: plugged in and charging.
    EXPECT_TRUE(delegate->menuBar()->lastRenderedString().contains(QStringLiteral(":battery.100.bolt:")));

    // An unchanged key passes no more.
    monitor.isBatteryCharging = true;
    QTest::qWait(100);
    EXPECT_EQ(item->titleCommits, drawn + 2);
    delegate->popover()->performClose();
}

TEST_F(AppDelegateTest, WindowsOfTheMonitorOpenFromTheMenu)
{
    launch();
    delegate->showAllProcesses();
    delegate->showWeeklyReport();
    StandaloneWindow* processes = ExtendedProcessWindowManager::shared().window();
    StandaloneWindow* report = WeeklyReportWindowManager::shared().window();
    ASSERT_NE(processes, nullptr);
    ASSERT_NE(report, nullptr);
    // Each window title puts the program name before the window's own.
    EXPECT_EQ(processes->windowTitle(), QStringLiteral("Corvanta: All Processes"));
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Corvanta: Weekly Health Report"));
    processes->close();
    report->close();
    settle();
}

TEST_F(AppDelegateTest, LaterStartOnTheSessionBusOpensTheCenterOrThePopover)
{
    // A private session bus keeps the name claimed here apart from the user's session.
    testsupport::PrivateBus bus(testsupport::PrivateBus::Policy::Session);
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    launch();
    // This process is the running program: it holds the session's place and
    // answers as the program does.
    QTemporaryDir runtime;
    // This process claims the single-instance place through the temporary runtime directory and a
    // private-bus connection; First means no one held it.
    SingleInstance instance(runtime.path(), bus.connect(QStringLiteral("first")));
    ASSERT_EQ(instance.claim(InstanceRequest::Activate), SingleInstance::Outcome::First);
    // Requests from later starts reach handleLaterStart with this delegate, as in the running
    // program.
    QObject::connect(&instance, &SingleInstance::requested, delegate.get(),
                     [this](InstanceRequest request) { CorvantaApp::handleLaterStart(*delegate, request); });

    // The built program, started again in the same session.
    const auto startAgain = [&](const QStringList& arguments) {
        QProcess later;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets the same runtime directory and bus, with its homes inside the temporary
        // directory, so it finds this process as the running instance.
        env.insert(QStringLiteral("HOME"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        later.setProcessEnvironment(env);
        later.start(QStringLiteral(CORVANTA_BINARY_DIR) + QStringLiteral("/corvanta"), arguments);
        // The later start must hand over its request and exit on its own within 10 s, with code 0
        // and no output.
        EXPECT_TRUE(QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_EQ(later.readAllStandardOutput() + later.readAllStandardError(), QByteArray());
    };

    ASSERT_EQ(CorvantaCenterWindowManager::shared().window(), nullptr);
    // --open-center from a later start opens the Center here.
    startAgain({ QStringLiteral("--open-center") });
    EXPECT_TRUE(QTest::qWaitFor([] { return CorvantaCenterWindowManager::shared().window() != nullptr; }, 5000));

    ASSERT_FALSE(delegate->popover()->isShown());
    // A later start with no arguments shows the dashboard.
    startAgain({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->popover()->isShown(); }, 5000));
    // Again while it is open: it stays open.
    startAgain({});
    settle();
    EXPECT_TRUE(delegate->popover()->isShown());
    delegate->popover()->performClose();
}

TEST_F(AppDelegateTest, CommandsThatOpenAWindowCloseTheDashboard)
{
    launch();
    const auto closeWindows = [] {
        for (StandaloneWindowManager* manager : std::initializer_list<StandaloneWindowManager*> {
                 &SettingsWindowManager::shared(), &CorvantaCenterWindowManager::shared(),
                 &ExtendedProcessWindowManager::shared(), &WeeklyReportWindowManager::shared(),
                 &IncidentTimelineWindowManager::shared() })
            if (manager->window())
                manager->window()->close();
        settle();
    };
    const QList<QAction*> actions = delegate->menu()->actions();
    // Menu indices 4, 6, 7 and 8 open the Center, All Processes, the weekly report and the
    // incident timeline; each must close the open dashboard.
    struct Case {
        int action;
        StandaloneWindowManager* opens;
    } cases[] = {
        // The settings go beside it (EveryWayToTheSettingsPlacesThemAsTheGearDoes).
        { 4, &CorvantaCenterWindowManager::shared() },   { 6, &ExtendedProcessWindowManager::shared() },
        { 7, &WeeklyReportWindowManager::shared() },     { 8, &IncidentTimelineWindowManager::shared() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(actions[c.action]->text().toStdString());
        delegate->showDashboardPopover();
        ASSERT_TRUE(delegate->popover()->isShown());
        actions[c.action]->trigger();
        EXPECT_FALSE(delegate->popover()->isShown());
        EXPECT_NE(c.opens->window(), nullptr);
        // The windows are closed each round, so the next command opens its own window fresh.
        closeWindows();
    }

    // The weekly report notification is such a command too.
    delegate->showDashboardPopover();
    center.tap(NotificationManager::weeklyReportIdentifier);
    EXPECT_FALSE(delegate->popover()->isShown());
    EXPECT_NE(WeeklyReportWindowManager::shared().window(), nullptr);
    closeWindows();
}

TEST_F(AppDelegateTest, EveryWayToTheSettingsPlacesThemAsTheGearDoes)
{
    launch();
    QObject app;
    // Adds the settings command through the call the program uses, with a plain QObject in the
    // application's place.
    CorvantaApp::addSettingsCommand(*delegate, &app);
    DashboardPopover* popover = delegate->popover();
    const QList<QAction*> actions = delegate->menu()->actions();
    struct Way {
        const char* name;
        std::function<void()> ask;
    } ways[] = {
        { "the dashboard's gear",
          [&] {
              auto* gear = popover->findChild<QAbstractButton*>(QStringLiteral("dashboard.header.settings"));
              ASSERT_NE(gear, nullptr);
              gear->click();
          } },
        { "Ctrl+,", [&] { testsupport::keyClickThroughWindow(popover->windowHandle(), Qt::Key_Comma, Qt::ControlModifier); } },
        { "Preferences...", [&] { actions[10]->trigger(); } },
        { "About Corvanta", [&] { actions[0]->trigger(); } },
    };
    // Where the gear puts them, and whether the dashboard stays open.
    std::optional<std::pair<bool, QRect>> gearPlaced;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        delegate->showDashboardPopover();
        // Each way starts from an open, active dashboard.
        ASSERT_TRUE(QTest::qWaitForWindowActive(popover));
        const QRect dashboard = popover->frameGeometry();
        way.ask();
        StandaloneWindow* window = SettingsWindowManager::shared().window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle();
        const bool dashboardOpen = popover->isShown();
        const QRect frame = window->frameGeometry();
        // Beside the open dashboard, never under it.
        if (dashboardOpen) {
            EXPECT_FALSE(frame.intersects(dashboard)) << testing::PrintToString(frame);
        }
        // Whatever the way, the frame fits inside the visible screen area.
        EXPECT_TRUE(StandaloneWindow::visibleFrame().contains(frame)) << testing::PrintToString(frame);
        // The first way, the gear, sets the placement; all later ways must match it exactly.
        if (!gearPlaced)
            gearPlaced.emplace(dashboardOpen, frame);
        EXPECT_EQ(dashboardOpen, gearPlaced->first);
        EXPECT_EQ(frame, gearPlaced->second);
        window->close();
        if (popover->isShown())
            popover->performClose();
        settle();
        // The window is gone after closing, so the next way opens a new one instead of raising
        // this one.
        ASSERT_EQ(SettingsWindowManager::shared().window(), nullptr);
    }
}

TEST_F(AppDelegateTest, MenuShortcutsWorkFromAnyWindowOfTheProgram)
{
    launch();
    const QList<QAction*> actions = delegate->menu()->actions();
    // The test runs no event loop of its own to quit.
    QObject::disconnect(actions[12], &QAction::triggered, delegate.get(), nullptr);
    struct Case {
        const char* in;
        std::function<QWidget*()> open;
        QKeyCombination keys;
        int action;
    } cases[] = {
        { "settings", [this] { delegate->showSettings(); return SettingsWindowManager::shared().window(); },
          Qt::CTRL | Qt::SHIFT | Qt::Key_C, 4 },
        { "all processes",
          [this] { delegate->showAllProcesses(); return ExtendedProcessWindowManager::shared().window(); },
          Qt::CTRL | Qt::Key_I, 8 },
        { "incident timeline",
          [this] { delegate->showIncidentTimeline(); return IncidentTimelineWindowManager::shared().window(); },
          Qt::CTRL | Qt::Key_Q, 12 },
        { "dashboard", [this] { delegate->showDashboardPopover(); return delegate->popover(); },
          Qt::CTRL | Qt::Key_P, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // A new spy for each case, so the count belongs to that key press alone.
        QSignalSpy triggered(actions[c.action], &QAction::triggered);
        testsupport::keyClickThroughWindow(window->windowHandle(), c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(triggered.count(), 1);
    }
    // The Center was opened by Ctrl+Shift+C; the processes window was opened by its own case.
    EXPECT_NE(CorvantaCenterWindowManager::shared().window(), nullptr);
    EXPECT_NE(ExtendedProcessWindowManager::shared().window(), nullptr);
    for (StandaloneWindowManager* manager : std::initializer_list<StandaloneWindowManager*> {
             &SettingsWindowManager::shared(), &CorvantaCenterWindowManager::shared(),
             &ExtendedProcessWindowManager::shared(), &IncidentTimelineWindowManager::shared() })
        if (manager->window())
            manager->window()->close();
    settle();
}

// A menu holds the pointer: the item hears of no leaving. When the menu
// closes, the hover is checked against the pointer's real position at once.
TEST_F(AppDelegateTest, ClosingTheMenuChecksWhereThePointerReallyIs)
{
    settings().collapseMenuBarMetrics = true;
    settings().menuBarExpandHoldSeconds = 10.0;
    launch();
    MenuBarController* menuBar = delegate->menuBar();
    // With the pointer over the item, entering and finishing both fades lets the hover poll come
    // to rest.
    pointer = item->rect.center();
    item->enter();
    item->finishFade();
    item->finishFade();
    menuBar->pollStatusItemHover();
    ASSERT_TRUE(menuBar->isHoverPollResting());

    // The right click opens the item's menu.
    item->click(StatusItem::Click::right);
    ASSERT_TRUE(delegate->menu()->isVisible());
    // The pointer leaves the item only while the menu is up.
    pointer = QPointF(10, 400);
    delegate->menu()->hide();
    // Hiding the menu makes the controller compare the pointer with the item. It records one leave
    // the item never saw, and polling resumes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->unseenLeaves == 1; }, 5000));
    EXPECT_FALSE(menuBar->isHoverPollResting());
    // Puts back the values SetUp also sets, for the shared settings.
    settings().collapseMenuBarMetrics = false;
    settings().menuBarExpandHoldSeconds = 2.0;
}

// A right click opens the item's menu with nothing highlighted, as menus
// opened by the pointer are; with a screen reader listening it starts on
// its first item, which is read as the menu appears.
TEST_F(AppDelegateTest, TheItemsMenuIsReadFromItsFirstItemWhileAReaderListens)
{
    launch();
    QMenu* menu = delegate->menu();
    item->click(StatusItem::Click::right);
    ASSERT_TRUE(menu->isVisible());
    QCoreApplication::processEvents();
    // With no reader listening, nothing is highlighted.
    EXPECT_EQ(menu->activeAction(), nullptr);
    menu->hide();

    testsupport::AccessibleEventLog reader; // a screen reader listens
    item->click(StatusItem::Click::right);
    ASSERT_TRUE(menu->isVisible());
    // With a reader, the first item becomes active shortly after the menu shows, within 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction(); }, 5000));
    EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("About Corvanta"));
    menu->hide();
}

} // namespace

namespace {

TEST_F(AppDelegateTest, AClosedWindowGivesTheKeyboardStraightBackToWhereItCameFrom)
{
    launch();
    DashboardPopover* popover = delegate->popover();
    // The insight to open: the system diagnosis, live, with no further context.
    const SelectedInsight insight(InsightMetricType::systemDiagnosis(), std::nullopt, InsightContextMode::live,
                                  std::nullopt);
    struct Case {
        const char* from;
        std::function<QWidget*()> open;
    } cases[] = {
        // The dashboard stays open under the AI insight it asked for, the
        // Center open behind both.
        { "the dashboard",
          [&]() -> QWidget* {
              delegate->showDashboardPopover();
              return popover;
          } },
        { "the Center", [&]() -> QWidget* { return CorvantaCenterWindowManager::shared().window(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The Center is opened first in each case, so it sits behind whichever window is activated
        // next.
        delegate->showCorvantaCenter();
        QWidget* from = c.open();
        ASSERT_NE(from, nullptr);
        from->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(from));
        // The insight window takes the keyboard from the window activated above.
        AIInsightWindowManager::shared().show(monitor, insight);
        StandaloneWindow* insightWindow = AIInsightWindowManager::shared().window();
        ASSERT_NE(insightWindow, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(insightWindow));

        QList<QWindow*> keyboard;
        // Records every focus-window change from here on, to see which windows take the keyboard
        // on the way back.
        const auto watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp,
                                            [&](QWindow* now) { keyboard.append(now); });
        insightWindow->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == from->windowHandle(); }, 5000));
        // Nothing else took it on the way, and it came once.
        settle();
        QObject::disconnect(watch);
        // Exactly one change, straight back to the window the insight came from.
        EXPECT_EQ(keyboard, QList<QWindow*> { from->windowHandle() });
        // The dashboard and the Center are closed so the next case starts from the same state.
        if (popover->isShown())
            popover->performClose();
        if (StandaloneWindow* center = CorvantaCenterWindowManager::shared().window())
            center->close();
        settle();
    }
}

} // namespace
