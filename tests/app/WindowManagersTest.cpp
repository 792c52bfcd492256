#include "app/WindowManagersFixture.h"
#include "app/HeldKeyFilter.h"
#include "app/WindowFrameAutosave.h"
#include "platform/linux/LinuxStatusItem.h"
#include "services/SelectedInsight.h"
#include "support/AccessibleEventLog.h"
#include "support/DiskLimit.h"
#include "support/FakeClock.h"
#include "support/FullDisk.h"
#include "support/WindowKeys.h"
#include "views/kit/LoaderDots.h"
#include "views/report/WeeklyReportPresenter.h"
#include "views/report/WeeklyReportView.h"
#include "views/settings/SettingsTabBar.h"
#include "views/settings/SettingsView.h"

#include "QtPrinters.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

TEST_F(WindowManagersTest, CoordinatorIsRegularWhileAnyWindowIsOpen)
{
    QObject a, b, stranger;
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::accessory);
    coordinator.opened(&a);
    coordinator.opened(&a);
    EXPECT_EQ(coordinator.openWindowIDs().size(), 1u);
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::regular);
    coordinator.opened(&b);
    coordinator.closed(&a);
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::regular);
    coordinator.closed(&b);
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::accessory);
    // A window it never saw leaves the empty set empty, and the policy accessory.
    coordinator.closed(&stranger);
    EXPECT_TRUE(coordinator.openWindowIDs().empty());
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::accessory);
}

TEST_F(WindowManagersTest, EachManagerOpensOneWindowBringsItForwardAndForgetsItOnClose)
{
    struct Case {
        const char* name;
        StandaloneWindowManager* manager;
        std::function<void()> show;
        QString title;
    } cases[] = {
        { "settings", &settingsWindows, [this] { settingsWindows.showSettings(QStringLiteral("general")); },
          "Corvanta: Settings" },
        { "history", &history, [this] { history.show(); }, "System History" },
        { "incident timeline", &timeline, [this] { timeline.show(); }, "Corvanta: Incident Timeline" },
        { "center", &center, [this] { center.show(monitor); }, "Corvanta Center" },
        { "all processes", &processes, [this] { processes.show(monitor); }, "Corvanta: All Processes" },
        { "AI insight", &insight,
          [this] {
              insight.show(monitor, SelectedInsight(InsightMetricType::systemDiagnosis(), std::nullopt,
                                                    InsightContextMode::live, std::nullopt));
          },
          "Corvanta: AI Insight" },
        { "weekly report", &report, [this] { report.show(monitor); }, "Corvanta: Weekly Health Report" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.manager->window(), nullptr);
        c.show();
        QPointer<StandaloneWindow> first = c.manager->window();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->windowTitle(), c.title);
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(coordinator.openWindowIDs().count(first));
        EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::regular);
        EXPECT_TRUE(c.manager->closeObserver());

        first->hide();
        c.show();
        EXPECT_EQ(c.manager->window(), first);
        EXPECT_TRUE(first->isVisible());

        first->close();
        settle();
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(c.manager->window(), nullptr);
        EXPECT_FALSE(c.manager->closeObserver());
        EXPECT_TRUE(coordinator.openWindowIDs().empty());
        EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::accessory);

        c.show();
        ASSERT_NE(c.manager->window(), nullptr);
        EXPECT_TRUE(c.manager->window()->isVisible());
        c.manager->window()->close();
        settle();
    }
}

// The insight window asks its manager's collaborators for the machine's facts,
// never the program's own monitors, which would outlive these settings.
TEST_F(WindowManagersTest, TheInsightWindowWorksWithWhatItsManagerWasGiven)
{
    insight.show(monitor, SelectedInsight(InsightMetricType::systemDiagnosis(), std::nullopt,
                                          InsightContextMode::live, std::nullopt));
    ASSERT_NE(insight.window(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return insightFactsRead > 0; }, 10'000));
}

TEST_F(WindowManagersTest, OpenWindowsGetFreshViewsOrTheirFrameBack)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);

    // The processes window keeps its view but returns to the screen's usable area.
    processes.show(monitor);
    QWidget* view = processes.window()->rootView();
    processes.window()->setGeometry(100, 100, 500, 400);
    processes.show(monitor);
    EXPECT_EQ(processes.window()->rootView(), view);
    // The test screen is narrower than the window's minimum: it starts at the
    // usable area's corner and covers it.
    EXPECT_EQ(processes.window()->frameGeometry().topLeft(), screen->availableGeometry().topLeft());
    EXPECT_GE(processes.window()->frameGeometry().width(), screen->availableGeometry().width());
    EXPECT_GE(processes.window()->frameGeometry().height(), screen->availableGeometry().height());

    // The AI insight and weekly report windows get a new view, frame unchanged.
    const SelectedInsight request(InsightMetricType::systemDiagnosis(), std::nullopt, InsightContextMode::live,
                                  std::nullopt);
    insight.show(monitor, request);
    insight.window()->setGeometry(120, 80, 700, 500);
    QPointer<QWidget> firstInsight = insight.window()->rootView();
    insight.show(monitor, request);
    settle();
    EXPECT_EQ(firstInsight, nullptr);
    EXPECT_NE(insight.window()->rootView(), nullptr);
    EXPECT_EQ(insight.window()->geometry(), QRect(120, 80, 700, 500));

    QSignalSpy reportShown(&report, &WeeklyReportWindowManager::reportShown);
    report.show(monitor);
    EXPECT_EQ(report.window()->size(), QSize(720, 720));
    ASSERT_TRUE(reportShown.wait(10'000));
    QPointer<QWidget> firstReport = report.window()->rootView();
    report.show(monitor);
    ASSERT_TRUE(reportShown.wait(10'000));
    settle();
    EXPECT_EQ(firstReport, nullptr);
    EXPECT_EQ(coordinator.openWindowIDs().size(), 3u);
}

TEST_F(WindowManagersTest, SettingsTabFollowsTheRequest)
{
    // No tab ever stored: the window opens on general.
    settingsWindows.showSettings(std::nullopt);
    auto* view = qobject_cast<SettingsView*>(settingsWindows.window()->rootView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isEmbedded());
    EXPECT_EQ(view->selectedTab(), QStringLiteral("general"));
    EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("settings.page.general"));
    EXPECT_FALSE(fixture.defaults.contains(SettingsWindowManager::selectedTabKey));

    // The open window switches to the about tab.
    settingsWindows.showSettings(QStringLiteral("about"));
    EXPECT_EQ(fixture.defaults.string(SettingsWindowManager::selectedTabKey), QStringLiteral("about"));
    EXPECT_EQ(settingsWindows.window()->rootView(), view);
    EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("settings.page.about"));

    // Closed and reopened without a tab: the last stored one.
    settingsWindows.window()->close();
    settle();
    settingsWindows.showSettings(std::nullopt);
    view = qobject_cast<SettingsView*>(settingsWindows.window()->rootView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("settings.page.about"));

    // The menu's settings entry brings it forward on general.
    settingsWindows.showSettings(QStringLiteral("general"));
    EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("settings.page.general"));
}

TEST_F(WindowManagersTest, EveryWindowTakesTheThemeWhenBuilt)
{
    // The settings window too: built after a restart with Dark stored, it is
    // dark from its first showing.
    const auto lightness = [](QWidget* w) { return w->palette().color(QPalette::Window).lightness(); };
    fixture.settings->theme = AppTheme::dark;
    settingsWindows.showSettings(std::nullopt);
    history.show();
    EXPECT_LT(lightness(settingsWindows.window()), 128);
    EXPECT_LT(lightness(history.window()), 128);
    settingsWindows.window()->close();
    history.window()->close();
    settle();

    fixture.settings->theme = AppTheme::light;
    settingsWindows.showSettings(std::nullopt);
    EXPECT_GE(lightness(settingsWindows.window()), 128);
}

TEST_F(WindowManagersTest, VisibleFrameStartsBelowTheStatusItem)
{
    struct Case {
        const char* what;
        QRect usable;
        QRectF item;
        QRect frame;
    };
    const QRectF topRight(1476, 0, 118, 24);
    const Case cases[] = {
        { "whole screen", QRect(0, 0, 1600, 1000), topRight, QRect(0, 28, 1600, 972) },
        { "above a bottom panel", QRect(0, 0, 1600, 960), topRight, QRect(0, 28, 1600, 932) },
        // The item drawn over a taller top panel takes nothing more.
        { "below a taller top panel", QRect(0, 32, 1600, 968), topRight, QRect(0, 32, 1600, 968) },
        { "no status item", QRect(0, 0, 1600, 1000), QRectF(), QRect(0, 0, 1600, 1000) },
        { "item on the screen to the left", QRect(1600, 0, 1280, 800), topRight, QRect(1600, 0, 1280, 800) },
        { "item on the screen above", QRect(0, 1000, 1600, 1000), topRight, QRect(0, 1000, 1600, 1000) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StandaloneWindow::visibleFrame(c.usable, c.item), c.frame) << c.what;
}

TEST_F(WindowManagersTest, NoPlacedWindowCoversTheStatusItem)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    LinuxStatusItem item;
    item.setLength(120);
    const QRect strip = item.screenRect().toAlignedRect();
    ASSERT_FALSE(strip.isEmpty());
    StandaloneWindow::keepClearOf(&item);
    ASSERT_EQ(strip.top(), screen->availableGeometry().top());
    // Below the item and the popover's gap.
    const QRect visible = screen->availableGeometry().adjusted(0, 28, 0, 0);
    EXPECT_EQ(StandaloneWindow::visibleFrame(), visible);

    // The windows on the visible frame take it; the centred ones are centred
    // on it, and one taller than it starts at its top.
    const SelectedInsight request(InsightMetricType::systemDiagnosis(), std::nullopt, InsightContextMode::live,
                                  std::nullopt);
    struct Case {
        const char* name;
        StandaloneWindowManager* manager;
        std::function<void()> show;
        bool fills;
    } cases[] = {
        { "all processes", &processes, [&] { processes.show(monitor); }, true },
        { "AI insight", &insight, [&] { insight.show(monitor, request); }, true },
        { "history", &history, [&] { history.show(); }, true },
        { "settings", &settingsWindows, [&] { settingsWindows.showSettings(std::nullopt); }, false },
        { "incident timeline", &timeline, [&] { timeline.show(); }, false },
        { "weekly report", &report, [&] { report.show(monitor); }, false },
        { "center", &center, [&] { center.show(monitor); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        ASSERT_NE(c.manager->window(), nullptr);
        const QRect frame = c.manager->window()->frameGeometry();
        EXPECT_FALSE(frame.intersects(strip)) << testing::PrintToString(frame);
        if (c.fills) {
            EXPECT_EQ(frame.topLeft(), visible.topLeft());
            EXPECT_GE(frame.height(), visible.height());
        } else if (frame.height() >= visible.height()) {
            EXPECT_EQ(frame.top(), visible.top());
        } else {
            EXPECT_GE(frame.top(), visible.top());
            EXPECT_LE(frame.bottom(), visible.bottom());
        }
    }
    // Shown again after the user moved it up, the processes window comes back down.
    processes.window()->setGeometry(0, 0, 900, 500);
    processes.show(monitor);
    EXPECT_EQ(processes.window()->frameGeometry().top(), visible.top());
}

TEST_F(WindowManagersTest, TheCloseShortcutClosesEveryWindow)
{
    for (const WindowCase& c : everyWindow()) {
        SCOPED_TRACE(c.name);
        c.show();
        QPointer<StandaloneWindow> window = c.manager->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Through the window system, as a key press reaches the window.
        testsupport::keyClickThroughWindow(window->windowHandle(), Qt::Key_W, Qt::ControlModifier);
        settle();
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(c.manager->window(), nullptr);
    }
}

TEST_F(WindowManagersTest, KeysHeldDownBeforeAWindowOpensDoNotCloseIt)
{
    // Ctrl+W sent to the window before closed it on the press of W, and the
    // releases never came: the X server holds both keys down and repeats W,
    // a release and a press at the same moment, to whichever window has the
    // keyboard. Every window opens all the same and stays open, until the
    // keys really go up and down again.
    constexpr quint32 kControl = 37, kW = 25;
    HeldKeyFilter::setKeysDownSource([] { return QSet<quint32> { kControl, kW }; });
    const auto forget = qScopeGuard([] { HeldKeyFilter::setKeysDownSource({}); });
    const auto send = [](QWindow* window, QEvent::Type type, ulong time) {
        QWindowSystemInterface::handleExtendedKeyEvent(window, time, type, Qt::Key_W, Qt::ControlModifier, kW,
                                                       Qt::Key_W, 0x4);
        QWindowSystemInterface::flushWindowSystemEvents();
    };
    ulong time = 1000;
    for (const WindowCase& c : everyWindow()) {
        SCOPED_TRACE(c.name);
        c.show();
        QPointer<StandaloneWindow> window = c.manager->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWindow* handle = window->windowHandle();
        for (int repeat = 0; repeat < 3; ++repeat) {
            time += 40;
            send(handle, QEvent::KeyRelease, time);
            send(handle, QEvent::KeyPress, time);
        }
        // A server that reports repeats as presses alone.
        send(handle, QEvent::KeyPress, time += 40);
        settle();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(c.manager->window(), window);

        // Let go and pressed again, the keys close the window as ever.
        send(handle, QEvent::KeyRelease, time += 40);
        send(handle, QEvent::KeyPress, time += 200);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() && c.manager->window() == nullptr; }, 5000));
    }
}

TEST_F(WindowManagersTest, WeeklyReportIsGeneratedOffTheMainThreadBehindTheLoadingLook)
{
    // The report's generation waits behind a held load pool.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::vector<std::shared_ptr<QSemaphore>> gates;
    const auto hold = [&] {
        gates.push_back(std::make_shared<QSemaphore>(0));
        pool.start([gate = gates.back()] { gate->acquire(); });
    };
    const auto release = [&] {
        for (auto& gate : gates)
            gate->release();
        gates.clear();
    };
    WeeklyReportWindowManager manager(services, historyStore, &pool);
    QSignalSpy shown(&manager, &WeeklyReportWindowManager::reportShown);
    WeeklyReportEngine::MonitorState state;
    state.diskFree = 100e9;

    // A new window: the loading look until the report comes.
    hold();
    manager.show(state);
    ASSERT_NE(manager.window(), nullptr);
    EXPECT_TRUE(manager.window()->isVisible());
    EXPECT_TRUE(manager.isGenerating());
    QWidget* root = manager.window()->rootView();
    EXPECT_EQ(root->objectName(), "weeklyReport.loading");
    EXPECT_TRUE(root->findChild<LoaderDots*>()->isVisible());
    EXPECT_EQ(manager.window()->findChild<QWidget*>("report.notEnoughData"), nullptr); // never before an answer
    release();
    ASSERT_TRUE(shown.wait(10'000));
    EXPECT_FALSE(manager.isGenerating());
    auto* first = qobject_cast<WeeklyReportView*>(manager.window()->rootView());
    ASSERT_NE(first, nullptr);

    // The open window keeps its report until the next one comes; a request
    // superseded by a later one shows nothing of its own.
    hold();
    manager.show(state);
    state.diskFree = 50e9;
    manager.show(state);
    settle();
    EXPECT_EQ(manager.window()->rootView(), first);
    release();
    ASSERT_TRUE(shown.wait(10'000));
    settle();
    EXPECT_EQ(shown.size(), 2);
    auto* second = qobject_cast<WeeklyReportView*>(manager.window()->rootView());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->report().currentDiskFreeGB, 50);

    // Closed before its report came: the reply is dropped, no window returns.
    hold();
    manager.show(state);
    manager.window()->close();
    settle();
    release();
    pool.waitForDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isGenerating(); }, 10'000));
    EXPECT_EQ(manager.window(), nullptr);
    EXPECT_EQ(shown.size(), 2);
}

// A store that keeps no history (a full disk at the first start): the
// report's placeholder says so and why, rather than asking to come back.
TEST_F(WindowManagersTest, WeeklyReportOfAStoreThatKeepsNoHistorySaysWhy)
{
    QTemporaryDir folder;
    testsupport::DiskLimit disk;
    const auto full = disk.openFull(folder.filePath(QStringLiteral("history.sqlite")));
    QThreadPool pool; // its work ends before the store goes
    WeeklyReportWindowManager manager(services, *full, &pool);
    QSignalSpy shown(&manager, &WeeklyReportWindowManager::reportShown);
    manager.show(WeeklyReportEngine::MonitorState {});
    ASSERT_TRUE(shown.wait(10'000));
    const auto text = [&manager](const char* name) {
        auto* label = manager.window()->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("(missing)");
    };
    EXPECT_EQ(text("report.notEnoughDataTitle"), QStringLiteral("History is not being kept"));
    EXPECT_EQ(text("report.notEnoughDataDetail"),
              QStringLiteral("The disk is full. Samples are kept again as soon as there is room."));
    // And a reader hears it with the page, after its header.
    auto* page = qobject_cast<WeeklyReportView*>(manager.window()->rootView());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(testsupport::heardOnArrival(page).endsWith(
        QStringLiteral(" of data. History is not being kept. The disk is full. Samples are kept again as soon "
                       "as there is room.")))
        << testsupport::heardOnArrival(page).toStdString();
    manager.window()->close();
    settle();
}

// A history on a disk that was full at the start: the open report says why
// history is not kept, and is made again, once, when the store has opened
// the file, with what it holds.
TEST_F(WindowManagersTest, WeeklyReportIsMadeAgainOnceTheStoreOpensItsFile)
{
    testsupport::SmallFileSystem disk("4m");
    if (!disk.mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    constexpr std::int64_t kNow = 1'760'000'000;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    const QString file = disk.filePath(QStringLiteral("history.sqlite"));
    testsupport::leaveHistoryOnFullDisk(disk, file, [](DatabaseManager& earlier) {
        for (std::int64_t at = kNow - 40 * 60; at <= kNow - 60; at += 60)
            earlier.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {},
                                   {}, {}, 0, {}, 0, QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
    });
    testing::internal::CaptureStdout();
    DatabaseManager store(file);
    testing::internal::GetCapturedStdout();
    QThreadPool pool; // its work ends before the store goes
    WeeklyReportWindowManager manager(services, store, &pool);
    QSignalSpy shown(&manager, &WeeklyReportWindowManager::reportShown);
    manager.show(WeeklyReportEngine::MonitorState {});
    ASSERT_TRUE(shown.wait(10'000));
    const auto page = [&manager] { return qobject_cast<WeeklyReportView*>(manager.window()->rootView()); };
    ASSERT_TRUE(page());
    EXPECT_FALSE(page()->report().hasSufficientData());
    auto* title = manager.window()->findChild<QLabel*>(QStringLiteral("report.notEnoughDataTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("History is not being kept"));

    disk.free();
    clock.advance(DatabaseManager::kOpenRetrySeconds);
    store.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {}, {}, 0,
                         {}, 0, clock.now());
    ASSERT_TRUE(store.historyKeeping().isKept());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 10'000));
    ASSERT_TRUE(page());
    EXPECT_TRUE(page()->report().hasSufficientData());
    EXPECT_EQ(page()->report().sampleCount, 41); // and the row that opened it
    EXPECT_FALSE(manager.isGenerating());
    manager.window()->close();
    settle();
}

TEST_F(WindowManagersTest, APreferencesCommandAfterAboutTakesTheKeyboardToTheGeneralTab)
{
    settingsWindows.showSettings(QStringLiteral("about"));
    StandaloneWindow* window = settingsWindows.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* view = qobject_cast<SettingsView*>(window->rootView());
    ASSERT_NE(view, nullptr);
    QAbstractButton* general = view->tabBar()->button(0);
    QAbstractButton* about = view->tabBar()->button(view->tabBar()->count() - 1);
    about->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(about->hasFocus());

    // The status item's menu holds the keyboard as its command comes.
    QWidget menu;
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    settingsWindows.showSettings(QStringLiteral("general"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::focusWidget(), general);
    EXPECT_FALSE(about->hasFocus());
}

TEST_F(WindowManagersTest, TheWeeklyReportOpensOnItsPageWithItsRingAndSaysWhatItComesTo)
{
    QThreadPool pool;
    WeeklyReportWindowManager manager(services, historyStore, &pool);
    QSignalSpy shown(&manager, &WeeklyReportWindowManager::reportShown);
    manager.show(WeeklyReportEngine::MonitorState {});
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager.window()));
    ASSERT_TRUE(shown.count() > 0 || shown.wait(10'000));
    auto* page = qobject_cast<WeeklyReportView*>(manager.window()->rootView());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == page; }, 5000));
    // The ring of a keyboard's arrival, and the report's gist to readers.
    const QList<QFocusFrame*> rings = page->findChildren<QFocusFrame*>();
    ASSERT_EQ(rings.size(), 1);
    EXPECT_TRUE(rings.first()->isVisible());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(page);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Weekly Health Report"));
    EXPECT_EQ(read->text(QAccessible::Description), WeeklyReportPresenter::spokenSummary(page->report()));
    // A new home's report: its placeholder too.
    ASSERT_FALSE(page->report().hasSufficientData());
    EXPECT_TRUE(read->text(QAccessible::Description).endsWith(QStringLiteral(" of data. Not enough history yet. ")
        + page->findChild<QLabel*>(QStringLiteral("report.notEnoughDataDetail"))->text()))
        << read->text(QAccessible::Description).toStdString();
    manager.window()->close();
    settle();
}

} // namespace
