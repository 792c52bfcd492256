// These tests run once on each screen this folder describes (screens*.json):
// a desk screen with room for every window's own size, a small 1024x600
// screen, screens of a device pixel ratio of 2, and a 1024x600 screen at a
// device pixel ratio of 2 (512x300 points), the smallest of them.
#include "app/WindowManagersFixture.h"
#include "app/FakeStatusItem.h"
#include "app/QtPrinters.h"
#include "app/SoftwareUpdateController.h"
#include "app/StandaloneWindow.h"
#include "app/WindowFrameAutosave.h"
#include "views/kit/DialogPlacement.h"
#include "views/kit/WindowPlacement.h"
#include "services/SelectedInsight.h"
#include "views/center/CenterSectionWait.h"
#include "views/center/CenterStatusCapsule.h"
#include "views/center/CorvantaCenterView.h"
#include "views/center/sessions/CorvantaSessionsView.h"
#include "views/incidents/IncidentDetailView.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/kit/SessionCsvExport.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/processes/ProcessDialogs.h"
#include "views/kit/CapsuleBadge.h"
#include "support/IncidentHistorySeed.h"
#include "support/LayoutClashes.h"
#include "support/TextCuts.h"
#include "support/WrappedTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/private/qwindow_p.h>

#include <functional>
#include <optional>

namespace {

TEST(WindowPlacementTest, FramesAreMovedOntoTheAreaThenShrunk)
{
    const QRect area(0, 28, 1024, 572);
    struct Case {
        const char* what;
        QRect frame;
        QRect fitted;
    } const cases[] = {
        { "already whole", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300) },
        { "off the right edge", QRect(900, 100, 400, 300), QRect(624, 100, 400, 300) },
        { "off the left edge", QRect(-127, 100, 400, 300), QRect(0, 100, 400, 300) },
        { "under the status item", QRect(100, 0, 400, 300), QRect(100, 28, 400, 300) },
        { "past the bottom", QRect(100, 400, 400, 300), QRect(100, 300, 400, 300) },
        { "wider than the area", QRect(-127, 100, 1280, 300), QRect(0, 100, 1024, 300) },
        { "larger than the area", QRect(300, 200, 1280, 820), QRect(0, 28, 1024, 572) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::fitted(c.frame, area), c.fitted) << c.what;
    EXPECT_EQ(WindowPlacement::fitted(QRect(-50, -50, 400, 300), QRect()), QRect(-50, -50, 400, 300));

    EXPECT_EQ(WindowPlacement::centred(QSize(800, 400), area), QRect(112, 114, 800, 400));
    EXPECT_EQ(WindowPlacement::centred(QSize(1280, 820), area), area);
    EXPECT_EQ(WindowPlacement::centred(QSize(800, 680), area), QRect(112, 28, 800, 572));
    // The geometry inside decorations: the whole frame is what is fitted.
    const QMargins decorations(5, 24, 5, 5);
    EXPECT_EQ(WindowPlacement::fittedGeometry(QRect(900, 0, 400, 700), decorations, area),
              QRect(619, 52, 400, 543));
    EXPECT_EQ(WindowPlacement::room(area, decorations), QSize(1014, 543));
}

// A resizable window that was given no minimum of its own asks Qt for none,
// rather than for an unset size, which Qt refuses with a warning, as it is
// placed and kept whole.
TEST(WindowPlacementTest, AWindowWithoutAMinimumOfItsOwnPassesNoUnsetSize)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && text.contains(QLatin1String("setMinimumSize")))
            warnings << text;
    });
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    StandaloneWindow window(QStringLiteral("Plain"), QSize(400, 260), StandaloneWindow::Style::resizable);
    auto* view = new QWidget;
    view->setMinimumSize(240, 160);
    window.setRootView(view);
    window.centre();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.keepWhole();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(WindowPlacementTest, FramesGoBesideWhatTheyMustNotCover)
{
    // The dashboard hanging under the status item at the screen's right edge.
    const int gap = 8;
    struct Case {
        const char* what;
        QRect area;
        QRect frame;
        QSize least;
        QRect obstacle;
        std::optional<QRect> placed;
    } const cases[] = {
        { "centred over its left part: moved left as far as needed", QRect(0, 54, 1600, 946),
          QRect(399, 171, 802, 712), QSize(560, 400), QRect(1192, 58, 404, 900), QRect(382, 171, 802, 712) },
        { "clear of it already: where it is", QRect(0, 54, 1600, 946), QRect(100, 171, 802, 712), QSize(560, 400),
          QRect(1192, 58, 404, 900), QRect(100, 171, 802, 712) },
        { "a short obstacle: below it, the nearer place", QRect(0, 54, 1600, 946), QRect(900, 100, 600, 400),
          QSize(560, 400), QRect(1192, 58, 404, 300), QRect(900, 366, 600, 400) },
        { "a small screen: shrunk to the room on the left", QRect(0, 54, 1024, 546), QRect(111, 54, 802, 546),
          QSize(560, 400), QRect(616, 58, 404, 522), QRect(0, 54, 608, 546) },
        { "no room that holds its least size", QRect(0, 28, 800, 472), QRect(0, 28, 800, 472), QSize(560, 400),
          QRect(392, 32, 404, 444), std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<QRect> placed = WindowPlacement::clearOf(c.frame, c.least, c.obstacle, c.area, gap);
        EXPECT_EQ(placed, c.placed) << c.what;
        if (placed) {
            EXPECT_FALSE(placed->intersects(c.obstacle.adjusted(-gap, -gap, gap, gap))) << c.what;
            EXPECT_TRUE(c.area.contains(*placed)) << c.what;
        }
    }
}

class PlacedWindowsTest : public WindowManagersTest {
protected:
    PlacedWindowsTest()
    {
        item.rect = QRectF(screen()->availableGeometry().right() - 130, screen()->availableGeometry().top(), 120, 24);
        StandaloneWindow::keepClearOf(&item);
    }
    ~PlacedWindowsTest() override { StandaloneWindow::keepClearOf(nullptr); }

    static QScreen* screen() { return QGuiApplication::primaryScreen(); }
    static QMargins margins(QWidget* window) { return window->windowHandle()->frameMargins(); }

    // The whole frame on the visible frame, and the root view whole inside
    // the window: a view laid out past the window's edges hides its scroll
    // bars and the controls at its right and bottom.
    static void expectWhole(StandaloneWindow* window)
    {
        const QRect visible = StandaloneWindow::visibleFrame();
        const QRect frame = window->geometry().marginsAdded(margins(window));
        EXPECT_TRUE(visible.contains(frame)) << testing::PrintToString(frame) << " on "
                                             << testing::PrintToString(visible);
        ASSERT_NE(window->rootView(), nullptr);
        EXPECT_TRUE(window->rect().contains(window->rootView()->geometry()))
            << testing::PrintToString(window->rootView()->geometry()) << " in "
            << testing::PrintToString(window->rect());
    }

    // Nothing of the window's content is laid out where no one can reach it:
    // every scroll area lies whole in the window (its scroll bars with it),
    // a page that cannot scroll sideways is no wider than its viewport, and
    // every control outside a scroll area lies whole in the window.
    static void expectContentInReach(StandaloneWindow* window)
    {
        const QRect inside = window->rect();
        const auto whole = [&](const QWidget* widget) {
            return inside.contains(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
        };
        // Inside a scroll area: brought into view by scrolling it.
        const auto scrolled = [&](const QWidget* widget) {
            for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
                if (qobject_cast<const QAbstractScrollArea*>(up))
                    return true;
            return false;
        };
        for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
            if (!area->isVisibleTo(window) || scrolled(area))
                continue;
            EXPECT_TRUE(whole(area)) << area->objectName().toStdString() << " reaches past the window";
            const auto* scroll = qobject_cast<const QScrollArea*>(area);
            if (scroll && scroll->widget() && scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
                const QWidget* page = scroll->widget();
                const int least = std::max(page->minimumWidth(), page->minimumSizeHint().width());
                EXPECT_LE(std::max(page->width(), least), scroll->viewport()->width())
                    << scroll->objectName().toStdString() << " is wider than it can show";
            }
        }
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<const QAbstractButton*>(control)
                || qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control);
            if (!isControl || !control->isVisibleTo(window))
                continue;
            if (!scrolled(control)) {
                EXPECT_TRUE(whole(control)) << control->objectName().toStdString() << " "
                                            << control->metaObject()->className() << " is cut off";
            }
        }
    }

    // A page that lays itself out for its pane's width: it fits the pane
    // and its texts show whole, with no sideways scroll bar.
    static void expectNoWiderThanItsPane(const QScrollArea* scroll)
    {
        ASSERT_NE(scroll, nullptr);
        const QWidget* page = scroll->widget();
        ASSERT_NE(page, nullptr);
        QStringList cut;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            cut = testsupport::cutTexts(page);
            return cut.isEmpty() && page->width() <= scroll->viewport()->width();
        }, 2000)) << scroll->objectName().toStdString() << ": " << cut.join(QStringLiteral("; ")).toStdString();
        EXPECT_LE(page->width(), scroll->viewport()->width()) << scroll->objectName().toStdString();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << scroll->objectName().toStdString();
    }

    // The texts a card shows: those of its labels and those its charts draw.
    static QStringList shownTexts(const QWidget* card)
    {
        QStringList texts;
        for (const QLabel* label : card->findChildren<QLabel*>())
            if (label->isVisibleTo(card))
                texts << label->text();
        for (const QGraphicsView* view : card->findChildren<QGraphicsView*>()) {
            for (const QGraphicsItem* item : view->scene()->items()) {
                if (!item->isVisible())
                    continue;
                if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
                    texts << text->toPlainText();
                else if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
                    texts << simple->text();
            }
        }
        return texts;
    }

    FakeStatusItem item;
    const SelectedInsight request { InsightMetricType::systemDiagnosis(), std::nullopt, InsightContextMode::live,
                                    std::nullopt };
};

TEST_F(PlacedWindowsTest, EveryWindowLiesWholeOnTheVisibleFrameAtItsOwnSizeWhereThereIsRoom)
{
    const QRect visible = StandaloneWindow::visibleFrame();
    ASSERT_FALSE(visible.isEmpty());
    ASSERT_GT(visible.top(), screen()->availableGeometry().top());
    struct Case {
        const char* name;
        StandaloneWindowManager* manager;
        std::function<void()> show;
        QSize size; // its own size; empty: it takes the visible frame
        QSize minimum;
    } cases[] = {
        { "center", &center, [&] { center.show(monitor); }, QSize(1280, 820), QSize(1180, 720) },
        { "settings", &settingsWindows, [&] { settingsWindows.showSettings(std::nullopt); }, QSize(800, 680),
          QSize(800, 680) },
        // Checked once its report has come: it replaces the loading look.
        { "weekly report", &report,
          [&] {
              QSignalSpy shown(&report, &WeeklyReportWindowManager::reportShown);
              report.show(monitor);
              ASSERT_TRUE(shown.wait(10'000));
          },
          QSize(720, 720), {} },
        { "incident timeline", &timeline, [&] { timeline.show(); }, QSize(1120, 760), {} },
        { "all processes", &processes, [&] { processes.show(monitor); }, {}, {} },
        { "history", &history, [&] { history.show(); }, {}, {} },
        { "AI insight", &insight, [&] { insight.show(monitor, request); }, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        StandaloneWindow* window = c.manager->window();
        ASSERT_NE(window, nullptr);
        settle();
        expectWhole(window);
        expectContentInReach(window);
        EXPECT_EQ(testsupport::textsWrappedWithRoomToSpare(window), QStringList());
        const QSize room = visible.marginsRemoved(margins(window)).size();
        if (c.size.isEmpty()) {
            EXPECT_EQ(window->geometry().marginsAdded(margins(window)), visible);
        } else {
            // Its own size wherever the screen has room for it.
            EXPECT_EQ(window->size(), c.size.boundedTo(room));
            if (!c.minimum.isEmpty()) {
                EXPECT_EQ(window->minimumSize(), c.minimum.boundedTo(room));
            }
        }
        // Nothing of it may ask the window manager for more than the room.
        EXPECT_LE(window->minimumSize().width(), room.width());
        EXPECT_LE(window->minimumSize().height(), room.height());
    }
}

TEST_F(PlacedWindowsTest, EverySectionOfTheCenterKeepsItsContentInReach)
{
    // A busy network, so that the overview's chart shows rates of some length.
    monitor.uploadSpeed = 12.5e6;
    monitor.downloadSpeed = 103.4e6;
    // An incident, so that the incidents section shows its detail.
    {
        testsupport::IncidentHistorySeed seed(historyFolder.filePath(QStringLiteral("history.sqlite")));
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        seed.incident({ .startedAt = now - 7200, .endedAt = now - 6600, .recoveryStartedAt = now - 6690,
                        .topCPUProcess = QStringLiteral("a-build-process"), .topCPUUsage = 97 });
    }
    // A recorded session, so that the sessions section shows its detail.
    ASSERT_TRUE(historyStore.startSession(QStringLiteral("A build of the whole system, recorded")));
    for (int i = 0; i < 3; ++i)
        historyStore.insertSessionSample(60 + i, 40, 7e10, 1e5, 1e6, 30, MemoryPressureLevel::normal,
                                         QStringLiteral("Nominal"), QStringLiteral("a-build-process"), 80);
    historyStore.stopSession();
    // Ten minutes of history, so that the history section shows its charts.
    for (int i = 0; i < 30; ++i)
        historyStore.insertSnapshot(30 + i, 50, 7e10, 1e5, 1e6, 30, MemoryPressureLevel::normal, QStringLiteral("Nominal"),
                                    80, true, QStringLiteral("a-build-process"), 50, QStringLiteral("a-build-process"),
                                    1e9, QDateTime::currentDateTimeUtc().addSecs(-600 + i * 20));
    for (const CorvantaCenterSection section : CorvantaCenterSections::allCases) {
        SCOPED_TRACE(CorvantaCenterSections::rawValue(section).toStdString());
        center.show(monitor, section);
        settle();
        StandaloneWindow* window = center.window();
        ASSERT_NE(window, nullptr);
        centertest::waitForSection(center.rootView()->detailView());
        if (auto* timeline = window->findChild<IncidentTimelineView*>()) {
            ASSERT_TRUE(timeline->detailView()->isVisibleTo(window));
        }
        if (auto* sessions = window->findChild<CorvantaSessionsView*>()) {
            ASSERT_TRUE(sessions->model().selectedSession().has_value());
        }
        // The overview keeps to its pane, calm and with its status at its
        // longest: a sentence about a busy process.
        if (auto* status = window->findChild<CenterStatusCapsule*>(QStringLiteral("center.overview.status"))) {
            expectNoWiderThanItsPane(window->findChild<QScrollArea*>(QStringLiteral("center.overview.scroll")));
            status->setStatus(QStringLiteral("a-build-process is using 94.1% CPU, keeping your computer busy."),
                              NamedColor::Orange);
            settle();
            expectNoWiderThanItsPane(window->findChild<QScrollArea*>(QStringLiteral("center.overview.scroll")));
        }
        // The history's charts and sessions keep to the pane; the session's
        // name and start show whole, beside Export or above it.
        if (section == CorvantaCenterSection::history)
            expectNoWiderThanItsPane(window->findChild<QScrollArea*>(QStringLiteral("history.scroll")));
        if (const auto* detail = window->findChild<QScrollArea*>(QStringLiteral("sessions.detailScroll"))) {
            std::vector<const QWidget*> header;
            for (const char* name : { "sessions.detailName", "sessions.detailSubtitle", "sessions.exportButton" })
                header.push_back(detail->findChild<QWidget*>(QLatin1String(name)));
            EXPECT_EQ(testsupport::layoutClashes(detail->widget(), header), QStringList());
        }
        expectWhole(window);
        expectContentInReach(window);
        EXPECT_EQ(testsupport::textsWrappedWithRoomToSpare(window), QStringList());
        // An incident's chart names its series whole, however narrow the pane.
        if (const QWidget* card = window->findChild<QWidget*>(QStringLiteral("detail.resourceChartCard"))) {
            const QStringList shown = shownTexts(card);
            for (const char* name : { "CPU", "Estimated memory pressure" })
                EXPECT_TRUE(shown.contains(QLatin1String(name)))
                    << name << " in " << shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(testsupport::cutTexts(card), QStringList());
        }
    }
}

// A process page, opened in All Processes and in the Center's Processes,
// keeps its name, badges and texts within the page, which cannot scroll
// sideways.
TEST_F(PlacedWindowsTest, AProcessPageKeepsItsContentInReachInAllProcessesAndTheCenter)
{
    ProcessDetail busy;
    busy.id = 4242;
    busy.name = QStringLiteral("a-build-process-with-a-long-name");
    busy.cpuUsage = 99.5;
    busy.ramUsage = 0.4;
    busy.kind = QStringLiteral("User");
    monitor.allProcesses = QList<ProcessDetail> { busy };
    const std::pair<const char*, std::function<StandaloneWindow*()>> cases[] = {
        { "all processes",
          [&] {
              processes.show(monitor);
              return processes.window();
          } },
        { "center",
          [&] {
              center.show(monitor, CorvantaCenterSection::processes);
              return center.window();
          } },
    };
    for (const auto& [name, show] : cases) {
        SCOPED_TRACE(name);
        StandaloneWindow* window = show();
        ASSERT_NE(window, nullptr);
        settle();
        auto* view = window->findChild<ExtendedProcessView*>();
        ASSERT_NE(view, nullptr);
        monitor.requestedProcessSelection = std::optional<QString>(busy.name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->detailPage() && view->detailPage()->isVisible(); }, 5000));
        settle();
        expectWhole(window);
        expectContentInReach(window);
        auto* scroll = view->detailPage()->findChild<QScrollArea*>(QStringLiteral("processInsight.scroll"));
        expectNoWiderThanItsPane(scroll);
        EXPECT_EQ(testsupport::textsWrappedWithRoomToSpare(window), QStringList());
        const QList<CapsuleBadge*> badges = scroll->findChildren<CapsuleBadge*>(QStringLiteral("processInsight.badge"));
        EXPECT_GE(badges.size(), 3);
        // Across, within the page's edges (down, the page scrolls).
        for (const CapsuleBadge* badge : badges) {
            const QRect at(badge->mapTo(scroll->viewport(), QPoint(0, 0)), badge->size());
            EXPECT_GE(at.left(), 0) << badge->spec().text.toStdString();
            EXPECT_LE(at.right(), scroll->viewport()->rect().right()) << badge->spec().text.toStdString();
        }
        window->close();
        settle();
    }
}

TEST_F(PlacedWindowsTest, AViewThatComesLaterStaysInsideItsWindow)
{
    // The weekly report shows its loading look first; the report that replaces
    // it asks for its own minimum size.
    QTemporaryDir folder;
    DatabaseManager store(folder.filePath(QStringLiteral("history.sqlite")));
    QThreadPool pool;
    WeeklyReportWindowManager manager(services, store, &pool);
    QSignalSpy shown(&manager, &WeeklyReportWindowManager::reportShown);
    manager.show(monitor);
    ASSERT_TRUE(shown.wait(10'000));
    settle();
    StandaloneWindow* window = manager.window();
    ASSERT_NE(window->rootView()->objectName(), QStringLiteral("weeklyReport.loading"));
    expectWhole(window);
    // Where the screen has room, the view keeps its own minimum.
    const QSize room = StandaloneWindow::visibleFrame().marginsRemoved(margins(window)).size();
    EXPECT_EQ(window->rootView()->minimumSize(), QSize(640, 600).boundedTo(room));
    window->close();
    settle();
}

TEST_F(PlacedWindowsTest, SavedFramesAreFittedToTheScreenTheyComeBackTo)
{
    const QRect visible = StandaloneWindow::visibleFrame();
    struct Case {
        const char* what;
        QRect saved;
    } const cases[] = {
        // Each at least the timeline's own minimum size.
        { "from a larger screen", QRect(700, 400, 1400, 900) },
        { "beside a panel on the right", QRect(visible.right() - 300, visible.top() + 20, 1000, 700) },
        { "under a top panel", QRect(40, 0, 1000, 700) },
        { "far off every screen", QRect(-5000, -5000, 1000, 700) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.defaults.setString(IncidentTimelineWindowManager::autosaveName,
                                   QStringLiteral("%1 %2 %3 %4")
                                       .arg(c.saved.x())
                                       .arg(c.saved.y())
                                       .arg(c.saved.width())
                                       .arg(c.saved.height()));
        timeline.show();
        settle();
        StandaloneWindow* window = timeline.window();
        expectWhole(window);
        const QSize room = visible.marginsRemoved(margins(window)).size();
        EXPECT_EQ(window->size(), c.saved.size().boundedTo(room));
        window->close();
        settle();
    }
}

TEST_F(PlacedWindowsTest, AMaximisedWindowSavesItsNormalFrame)
{
    timeline.show();
    const QRect visible = StandaloneWindow::visibleFrame();
    const QRect normal(visible.left() + 30, visible.top() + 30, visible.width() / 2, visible.height() / 2);
    timeline.window()->setGeometry(normal);
    settle();
    // As large as the window's minimum lets it be.
    const QRect taken = timeline.window()->geometry();
    timeline.window()->showMaximized();
    settle();
    ASSERT_NE(timeline.window()->geometry(), taken);
    timeline.window()->close();
    settle();
    EXPECT_EQ(WindowFrameAutosave::savedFrame(IncidentTimelineWindowManager::autosaveName, fixture.defaults),
              taken);
}

TEST_F(PlacedWindowsTest, IncidentTimelineKeepsItsFrame)
{
    timeline.show();
    const QMargins decorations = margins(timeline.window());
    const QRect visible = StandaloneWindow::visibleFrame();
    const QRect frame(visible.topLeft() + QPoint(decorations.left(), decorations.top()),
                      QSize(1000, 720).boundedTo(visible.marginsRemoved(decorations).size()));
    if (timeline.window()->geometry() == frame)
        GTEST_SKIP() << "the window already fills this screen: there is no other frame to keep";
    timeline.window()->setGeometry(frame);
    timeline.window()->close();
    settle();
    EXPECT_EQ(WindowFrameAutosave::savedFrame(IncidentTimelineWindowManager::autosaveName, fixture.defaults), frame);
    timeline.show();
    EXPECT_EQ(timeline.window()->geometry(), frame);
}

} // namespace

TEST_F(PlacedWindowsTest, SettingsFromTheDashboardLieBesideItWithTheirContentInReach)
{
    const QRect visible = StandaloneWindow::visibleFrame();
    // The dashboard as it hangs under the status item, in its widest style.
    const QRect dashboard(visible.right() - 4 - 404, visible.top(), 404, visible.height() - 24);
    const bool placed = settingsWindows.showSettings(std::nullopt, dashboard);
    StandaloneWindow* window = settingsWindows.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    // Room for both on every screen here but the smallest in points, where
    // the caller closes the dashboard instead.
    EXPECT_EQ(placed, visible.width() >= 1000) << testing::PrintToString(visible);
    if (placed) {
        const QRect frame = window->geometry().marginsAdded(margins(window));
        EXPECT_FALSE(frame.intersects(dashboard)) << testing::PrintToString(frame);
    }
    expectWhole(window);
    expectContentInReach(window);
}

namespace {
// The decorations a test's window manager gives every window.
QMargins g_decorations;
QMargins testDecorations(const QWindow&)
{
    return g_decorations;
}
} // namespace

TEST_F(PlacedWindowsTest, SettingsOnEveryTabStayClearOfTheDashboardAsTheyAreFramed)
{
    StandaloneWindow::setDecorationsSource(&testDecorations);
    const auto restore = qScopeGuard([] { StandaloneWindow::setDecorationsSource(nullptr); });
    const QRect visible = StandaloneWindow::visibleFrame();
    const QRect dashboard(visible.right() - 4 - 404, visible.top(), 404, visible.height() - 24);
    // Window managers frame a new window after it is shown, some in steps.
    const struct Framing {
        const char* what;
        std::vector<QMargins> steps;
    } framings[] = {
        { "a title bar at once", { QMargins(1, 20, 1, 1) } },
        { "borders first, then the title bar", { QMargins(1, 1, 1, 1), QMargins(1, 20, 1, 1) } },
        { "borders too wide for the room beside it", { QMargins(48, 20, 48, 4) } },
    };
    for (const QString& tab : { QStringLiteral("general"), QStringLiteral("menubar"), QStringLiteral("advanced"),
                                QStringLiteral("notifications"), QStringLiteral("ai"), QStringLiteral("about") }) {
        for (const Framing& framing : framings) {
            SCOPED_TRACE(tab.toStdString() + ", " + framing.what);
            g_decorations = {};
            const bool besideAtFirst = settingsWindows.showSettings(tab, dashboard);
            StandaloneWindow* window = settingsWindows.window();
            ASSERT_NE(window, nullptr);
            QSignalSpy gaveUp(window, &StandaloneWindow::couldNotKeepClear);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            for (const QMargins& step : framing.steps) {
                g_decorations = step;
                // The next event the window gets finds its new decorations.
                QEvent nudge(QEvent::User);
                QCoreApplication::sendEvent(window, &nudge);
                const QRect frame = window->geometry().marginsAdded(step);
                EXPECT_TRUE(visible.contains(frame)) << testing::PrintToString(frame);
                // The dashboard stays open only where the window is clear of it.
                if (besideAtFirst && gaveUp.isEmpty()) {
                    EXPECT_FALSE(frame.intersects(dashboard)) << testing::PrintToString(frame);
                }
            }
            window->close();
            settle();
        }
    }
}

TEST_F(PlacedWindowsTest, SettingsMaximisedByTheWindowManagerAsTheyOpenTakeTheirOwnSizeWhole)
{
    StandaloneWindow::setDecorationsSource(&testDecorations);
    const auto restore = qScopeGuard([] { StandaloneWindow::setDecorationsSource(nullptr); });
    const QRect visible = StandaloneWindow::visibleFrame();
    g_decorations = {};
    settingsWindows.showSettings(QStringLiteral("general"));
    StandaloneWindow* window = settingsWindows.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QSize own = window->size();
    // A window manager that maximises a new window as large as its work
    // area frames it and maximises it before the window knows its frame.
    g_decorations = QMargins(0, 12, 0, 0);
    window->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(window->windowState() & Qt::WindowMaximized); }, 5000));
    QEvent nudge(QEvent::User);
    QCoreApplication::sendEvent(window, &nudge);
    const QRect frame = window->geometry().marginsAdded(g_decorations);
    EXPECT_TRUE(visible.contains(frame)) << testing::PrintToString(frame) << " on " << testing::PrintToString(visible);
    EXPECT_EQ(window->size(), own.boundedTo(WindowPlacement::room(visible, g_decorations)));
    expectContentInReach(window);
}

namespace {

// A part of a dialog that makes it busy as it is shown, as a file dialog's
// view does while it reads its folder.
class BusyWhenShown final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void showEvent(QShowEvent* event) override
    {
        window()->setCursor(Qt::BusyCursor);
        QWidget::showEvent(event);
    }
};

// The questions the program asks on a window: the save question, and a
// confirmation and a notice of the process views; and a dialog that is busy
// as it opens.
struct DialogQuestion {
    const char* name;
    std::function<void(QWidget*)> ask;
};
std::vector<DialogQuestion> dialogQuestions()
{
    return {
        { "the save question",
          [](QWidget* window) {
              SessionCsvExport::exportSession(window, QStringLiteral("A build of the whole system, recorded"),
                                              QStringLiteral("Timestamp\n"));
          } },
        { "a confirmation",
          [](QWidget* window) {
              ProcessDialogs::standard().confirm(
                  window,
                  { QStringLiteral("Force Quit \u201Ca-build-process\u201D?"),
                    QStringLiteral("The process stops at once. Anything it has not saved is lost."),
                    QStringLiteral("Force Quit") },
                  [](bool) {});
          } },
        { "a notice",
          [](QWidget* window) {
              ProcessDialogs::standard().notify(window, QStringLiteral("Could Not Quit \u201Ca-build-process\u201D"),
                                                QStringLiteral("It belongs to another user."), [] {});
          } },
        { "a busy dialog",
          [](QWidget* window) {
              auto* dialog = new QDialog(window);
              dialog->setAttribute(Qt::WA_DeleteOnClose);
              auto* layout = new QVBoxLayout(dialog);
              layout->addWidget(new BusyWhenShown(dialog));
              auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
              QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
              layout->addWidget(buttons);
              dialog->resize(300, 160);
              DialogPlacement::keepOnScreen(dialog);
              dialog->open();
          } },
    };
}

// The dialog shown on `window`.
QDialog* shownDialog(QWidget* window)
{
    for (QDialog* candidate : window->findChildren<QDialog*>())
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

} // namespace

TEST_F(PlacedWindowsTest, DialogsLieWholeOnTheScreenWithTheirControlsInReach)
{
    const QRect visible = StandaloneWindow::visibleFrame();
    // The dashboard as it hangs under the status item, in its widest style:
    // the save question of its recording bar is asked on it.
    QWidget dashboard(nullptr, Qt::FramelessWindowHint);
    dashboard.setGeometry(visible.right() - 4 - 404, visible.top(), 404, visible.height() - 24);
    dashboard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard));
    center.show(monitor);
    settle();
    struct Owner {
        const char* name;
        QWidget* window;
    } const owners[] = { { "the dashboard", &dashboard }, { "a window", center.window() } };
    for (const Owner& owner : owners) {
        for (const DialogQuestion& question : dialogQuestions()) {
            SCOPED_TRACE(std::string(question.name) + " on " + owner.name);
            question.ask(owner.window);
            QDialog* dialog = shownDialog(owner.window);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            settle();
            // On the visible frame, as every window: below the status item.
            const QRect frame = dialog->geometry().marginsAdded(margins(dialog));
            EXPECT_TRUE(visible.contains(frame)) << testing::PrintToString(frame) << " on "
                                                 << testing::PrintToString(visible);
            // Laid out at least at its least size: nothing in it is cut or
            // pushed out of it.
            EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
            EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
            int controls = 0;
            for (const QWidget* control : dialog->findChildren<QWidget*>()) {
                const bool isControl = qobject_cast<const QAbstractButton*>(control)
                    || qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control);
                if (!isControl || !control->isVisibleTo(dialog))
                    continue;
                ++controls;
                const QRect inDialog(control->mapTo(dialog, QPoint(0, 0)), control->size());
                EXPECT_TRUE(dialog->rect().contains(inDialog))
                    << control->objectName().toStdString() << " " << control->metaObject()->className()
                    << " at " << testing::PrintToString(inDialog) << " in " << testing::PrintToString(dialog->rect());
            }
            EXPECT_GT(controls, 0);
            dialog->reject();
            settle();
        }
    }
}

TEST_F(PlacedWindowsTest, ADialogOpensCentredOverItsWindowAndMovesOnlyWhereItWouldNotLieWhole)
{
    const auto restore = qScopeGuard([] { StandaloneWindow::setDecorationsSource(nullptr); });
    const QRect visible = StandaloneWindow::visibleFrame();
    // Where a dialog opens: centred over what it came from, then fitted to
    // the visible frame where it would not lie whole there. Qt puts its
    // frame there with the decorations it guesses for it (a title bar of up
    // to 40 pixels, borders of up to 10).
    const auto expectOpenedCentred = [&](const QDialog* dialog, const QRect& over) {
        QRect centred(QPoint(0, 0), dialog->frameGeometry().size());
        centred.moveCenter(over.center());
        const QRect expected = WindowPlacement::fitted(centred, visible);
        const QPoint off = dialog->frameGeometry().topLeft() - expected.topLeft();
        EXPECT_TRUE(std::abs(off.x()) <= 10 && std::abs(off.y()) <= 40)
            << testing::PrintToString(dialog->frameGeometry()) << " for " << testing::PrintToString(expected)
            << " over " << testing::PrintToString(over);
        EXPECT_TRUE(visible.contains(dialog->frameGeometry())) << testing::PrintToString(dialog->frameGeometry());
    };
    struct Owner {
        const char* what;
        QRect frame;
    } const owners[] = {
        // Away from the screen's centre and from its corners: the dialog
        // opens over the window's middle.
        { "a window at the lower right", QRect(visible.left() + visible.width() / 3, visible.top() + visible.height() / 4,
                                               visible.width() * 2 / 3, visible.height() * 3 / 4) },
        // Centred over it, the dialog would reach over the status item: it
        // is moved down as far as that takes, and stays centred across.
        { "a short window at the top", QRect(visible.left() + visible.width() / 3, visible.top(),
                                             visible.width() * 2 / 3, 40) },
    };
    // Framed after it is shown, in steps: where the new frame lies whole the
    // dialog stays where it is, else it is moved onto the visible frame.
    // (Borders no thinner than the test platform's own, which keeps them on
    // its screen by itself.)
    const QMargins framing[] = { QMargins(3, 3, 3, 3), QMargins(4, 26, 4, 4) };
    for (const Owner& owner : owners) {
        for (const DialogQuestion& question : dialogQuestions()) {
            SCOPED_TRACE(std::string(question.name) + " on " + owner.what);
            StandaloneWindow::setDecorationsSource(nullptr);
            QWidget window;
            window.setWindowTitle(QStringLiteral("Corvanta: a window"));
            window.setGeometry(owner.frame);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            question.ask(&window);
            QDialog* dialog = shownDialog(&window);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            settle();
            expectOpenedCentred(dialog, window.frameGeometry());
            StandaloneWindow::setDecorationsSource(&testDecorations);
            for (const QMargins& step : framing) {
                const QRect before = dialog->geometry();
                g_decorations = step;
                // The next event the dialog gets finds its new decorations.
                QEvent nudge(QEvent::User);
                QCoreApplication::sendEvent(dialog, &nudge);
                EXPECT_EQ(dialog->geometry(), WindowPlacement::fittedGeometry(before, step, visible))
                    << "from " << testing::PrintToString(before) << " framed by " << testing::PrintToString(step);
                EXPECT_TRUE(visible.contains(dialog->geometry().marginsAdded(step)));
            }
            dialog->reject();
            settle();
        }
    }

    // A note of the status item's menu has no window: it opens over the
    // middle of the screen's free area.
    StandaloneWindow::setDecorationsSource(nullptr);
    SoftwareUpdateController updates;
    updates.checkForUpdates();
    QMessageBox* note = updates.note();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    settle();
    expectOpenedCentred(note, screen()->availableGeometry());
    note->close();
    settle();
}

namespace {

// A window manager under load, as it frames a new window: the window is not
// shown yet and lies inside its frame, which is still at the screen's corner.
void framedAtTheScreensCorner(QWidget* widget, const QMargins& decorations)
{
    QWindow* window = widget->windowHandle();
    // Not shown: the test platform has no window manager to hide it, and
    // tells Qt its windows are shown whatever it is told.
    QWindowPrivate::get(window)->exposed = false;
    g_decorations = decorations;
    const QRect inFrame(QPoint(decorations.left(), decorations.top()), widget->size());
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window, QHighDpi::toNativeWindowGeometry(inFrame, window));
}

// Then it moves the frame where it places it, and shows the window there.
void shownAt(QWidget* widget, const QRect& geometry)
{
    QWindow* window = widget->windowHandle();
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window, QHighDpi::toNativeWindowGeometry(geometry, window));
    QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, QRegion(QHighDpi::toNativeLocalRegion(QRegion(QRect(QPoint(0, 0), geometry.size())), window)));
}

} // namespace

TEST_F(PlacedWindowsTest, AWindowFramedBeforeItIsShownIsJudgedWhereItIsShown)
{
    StandaloneWindow::setDecorationsSource(&testDecorations);
    const auto restore = qScopeGuard([] { StandaloneWindow::setDecorationsSource(nullptr); });
    const QRect visible = StandaloneWindow::visibleFrame();
    const QMargins decorations(2, 22, 2, 2);
    // Where the window manager shows the frame: where the program put the
    // window (a whole frame stays there), or past the screen's lower edge
    // (moved back onto it, as any frame that does not lie whole).
    const struct Showing {
        const char* where;
        QPoint by;
    } showings[] = { { "where it was put", QPoint(0, 0) }, { "past the lower edge", QPoint(0, visible.height()) } };
    const auto expectJudgedWhereShown = [&](QWidget* widget) {
        const QRect placed = widget->geometry();
        for (const Showing& showing : showings) {
            SCOPED_TRACE(showing.where);
            framedAtTheScreensCorner(widget, decorations);
            QEvent nudge(QEvent::User);
            QCoreApplication::sendEvent(widget, &nudge);
            // Not judged from inside a frame that is not where it will be.
            EXPECT_EQ(widget->geometry().topLeft(), QPoint(decorations.left(), decorations.top()));
            const QRect shown = placed.translated(showing.by);
            shownAt(widget, shown);
            EXPECT_EQ(widget->geometry(), WindowPlacement::fittedGeometry(shown, decorations, visible))
                << "shown at " << testing::PrintToString(shown);
            // The next showing counts its frame from none again.
            g_decorations = {};
            QCoreApplication::sendEvent(widget, &nudge);
            widget->setGeometry(placed);
        }
    };

    // The questions the program asks over a window.
    g_decorations = {};
    QWidget window;
    window.setWindowTitle(QStringLiteral("Corvanta: a window"));
    window.setGeometry(visible.left() + visible.width() / 3, visible.top() + visible.height() / 4,
                       visible.width() * 2 / 3, visible.height() * 3 / 4);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const DialogQuestion& question : dialogQuestions()) {
        SCOPED_TRACE(question.name);
        g_decorations = {};
        question.ask(&window);
        QDialog* dialog = shownDialog(&window);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        settle();
        expectJudgedWhereShown(dialog);
        dialog->reject();
        settle();
    }

    // The program's own windows: centred, and beside the dashboard.
    g_decorations = {};
    settingsWindows.showSettings(QStringLiteral("general"));
    StandaloneWindow* settings = settingsWindows.window();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    {
        SCOPED_TRACE("Settings, centred");
        expectJudgedWhereShown(settings);
    }
    settings->close();
    settle();
    const QRect dashboard(visible.right() - 4 - 404, visible.top(), 404, visible.height() - 24);
    if (settingsWindows.showSettings(QStringLiteral("general"), dashboard)) {
        SCOPED_TRACE("Settings beside the dashboard");
        settings = settingsWindows.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        const QRect placed = settings->geometry();
        framedAtTheScreensCorner(settings, decorations);
        QEvent nudge(QEvent::User);
        QCoreApplication::sendEvent(settings, &nudge);
        EXPECT_EQ(settings->geometry().topLeft(), QPoint(decorations.left(), decorations.top()));
        shownAt(settings, placed);
        const QRect frame = settings->geometry().marginsAdded(decorations);
        EXPECT_TRUE(visible.contains(frame)) << testing::PrintToString(frame);
        EXPECT_FALSE(frame.intersects(dashboard)) << testing::PrintToString(frame);
        // Not moved to the screen's corner on its way.
        EXPECT_LT((settings->geometry().topLeft() - placed.topLeft()).manhattanLength(), 60);
        settings->close();
        settle();
    }
}
