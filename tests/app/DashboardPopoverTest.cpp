// The popover with a real dashboard in it, as the status item opens it: its
// size in each style and state, scrolling when the screen is too low, a style
// change while it is shown, and closing on Escape.
#include "app/DashboardPopover.h"
#include "app/HeldKeyFilter.h"

#include "FakeStatusItem.h"
#include "QtPrinters.h"
#include "QuietBluetooth.h"
#include "DashboardServices.h"
#include "alerts/FakeNotificationCenter.h"
#include "alerts/NotificationManager.h"
#include "alerts/SmartAlertMonitor.h"
#include "app/MenuBarController.h"
#include "history/DatabaseManager.h"
#include "monitoring/MonitorHarness.h"
#include "support/AccessibleEventLog.h"
#include "support/DiskLimit.h"
#include "support/FakeClock.h"
#include "support/FullDisk.h"
#include "support/ViewPictures.h"
#include "views/dashboard/DashboardNavigator.h"
#include "views/dashboard/DashboardView.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

const QStringList kSections {
    "dashboard.header",         "dashboard.alertBanner",    "dashboard.statusStrip",  "dashboard.gauges",
    "dashboard.memoryPressure", "dashboard.memoryBreakdown", "dashboard.metricCards", "dashboard.bluetooth",
    "dashboard.activityCharts", "dashboard.processCards",   "dashboard.recordingBar", "dashboard.footer",
    "dashboard.footnote",
};

// The height a widget asks for at the width it has.
int neededHeight(const QWidget* widget)
{
    const int forWidth = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : -1;
    return forWidth >= 0 ? forWidth : widget->sizeHint().height();
}

// A file question answered when the test says, as a person answers it.
class HeldSaveDialog final : public SaveFileDialog {
public:
    void ask(QWidget*, const Request&, std::function<void(const QString&)> done) override { m_done = std::move(done); }
    bool isAsking() const { return static_cast<bool>(m_done); }
    void answer(const QString& path) { std::exchange(m_done, {})(path); }

private:
    std::function<void(const QString&)> m_done;
};

class DashboardPopoverTest : public ::testing::Test, protected DashboardServices {
protected:
    DashboardPopoverTest()
    {
        SystemMonitor& m = monitor;
        m.cpuUsage = 37.5;
        m.ramTotal = 16 * GiB;
        m.ramFree = 6.2 * GiB;
        m.ramActive = 5.1 * GiB;
        m.diskTotal = 494.38e9;
        m.diskFree = 187.9e9;
        m.batteryPercentage = 82;
        m.memoryPressureLevel = MemoryPressureLevel::normal;
        m.estimatedMemoryPressureLevel = MemoryPressureLevel::normal;
        m.memoryPressurePercentage = 34;

        MenuBarController::Environment environment;
        environment.pointerLocation = [] { return QPointF(-100, -100); };
        environment.barIsDark = [] { return false; };
        environment.clock = &clock;
        controller = std::make_unique<MenuBarController>(item, popover, settings, environment);
        controller->setDashboardFactory([this] {
            DashboardView::Services services;
            services.settings = &settings;
            services.alerts = &alerts;
            services.bluetooth = bluetooth.monitor.get();
            services.navigator = &navigator;
            services.database = store ? store : &database;
            services.saveDialog = &saveDialog;
            services.exportFailures = &exportFailures;
            services.processExists = [](std::int64_t) { return false; };
            return new DashboardView(monitor, services);
        });
        controller->installPlaceholderContent();
        // The item at the top right of the screen, as on the desktop.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        item.rect = QRectF(screen.right() - 200, screen.top(), 120, 24);
    }
    ~DashboardPopoverTest() override
    {
        popover.performClose();
        settle();
    }

    // Delivers what is posted, and what that posts in turn: a change deep in
    // the dashboard reaches the popover through a few layout requests.
    static void settle()
    {
        for (int i = 0; i < 8; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    DashboardView* open()
    {
        item.click(StatusItem::Click::left);
        settle();
        auto* view = qobject_cast<DashboardView*>(popover.content());
        if (view) {
            view->finishAnimations();
            settle();
        }
        return view;
    }

    // The room below the item: the screen's usable height from the popover's top.
    double room() const
    {
        return MenuBarController::visibleHeightBelow(item.rect, QGuiApplication::primaryScreen()->availableGeometry());
    }

    // The popover as shown: the style's width, the dashboard's own height up
    // to the room below the item, the rest scrolled; and every section of the
    // dashboard at its full height.
    void expectFitted(DashboardView& view, DashboardStyle style)
    {
        const int width = int(DashboardStyles::popoverWidth(style));
        const int fitting = DashboardPopover::fittingHeight(&view, width);
        EXPECT_EQ(popover.width(), width);
        EXPECT_EQ(view.width(), width);
        EXPECT_DOUBLE_EQ(popover.contentSize().height(), MenuBarController::popoverHeight(fitting, room()));
        EXPECT_EQ(popover.height(), int(std::ceil(popover.contentSize().height())));
        EXPECT_GE(view.height(), fitting);
        // Whatever does not fit scrolls.
        EXPECT_EQ(popover.verticalScrollBar()->maximum(), std::max(0, view.height() - popover.height()));

        int shown = 0;
        for (const QString& name : kSections) {
            QWidget* section = view.findChild<QWidget*>(name);
            if (!section || !section->isVisibleTo(&view))
                continue;
            ++shown;
            EXPECT_GE(section->height(), neededHeight(section)) << name.toStdString();
            EXPECT_GT(section->height(), 0) << name.toStdString();
        }
        EXPECT_GE(shown, 5);
        for (const char* name : { "dashboard.gauges.cpu", "dashboard.gauges.ram", "dashboard.memoryPressure.indicator" }) {
            QWidget* piece = view.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_TRUE(piece) << name;
            EXPECT_GE(piece->height(), neededHeight(piece)) << name;
        }
    }

    QuietNavigator navigator;
    HeldSaveDialog saveDialog;
    // The history store of the dashboards opened, where not the fixture's own.
    DatabaseManager* store = nullptr;
    FakeStatusItem item;
    DashboardPopover popover;
    std::unique_ptr<MenuBarController> controller;
};

TEST_F(DashboardPopoverTest, ShownPopoverGivesEverySectionItsFullHeightInEveryStyleAndState)
{
    settings.showBluetoothDevices = true;
    int cycles = 800;
    for (const DashboardStyle style : DashboardStyles::allCases) {
        for (const bool alert : { false, true }) {
            for (const bool devices : { false, true }) {
                const QString name = DashboardStyles::rawValue(style).toLower() + (alert ? "-alert" : "")
                    + (devices ? "-bluetooth" : "");
                SCOPED_TRACE(name.toStdString());
                settings.dashboardStyle = style;
                alerts.dismissAlert();
                if (alert) // a new alert each time: the same one comes only once
                    alerts.checkBatteryLifecycle(cycles += 50, std::nullopt);
                bluetooth.monitor->connectedDevices = devices
                    ? QList<BluetoothDevice> { { "Keyboard K380", 64, true }, { "MX Master", 18, true } }
                    : QList<BluetoothDevice> {};
                settle();

                DashboardView* view = open();
                ASSERT_TRUE(view);
                ASSERT_TRUE(popover.isShown());
                EXPECT_EQ(view->findChild<QWidget*>("dashboard.alertBanner")->isVisibleTo(view), alert);
                expectFitted(*view, style);
                if (!devices)
                    testsupport::renderPicture(&popover, QStringLiteral("popover-") + name);

                popover.performClose();
                settle();
                // Closed, it holds the stand-in at the style's own size.
                EXPECT_EQ(popover.content()->metaObject(), &QWidget::staticMetaObject);
                EXPECT_EQ(popover.contentSize(),
                          QSizeF(DashboardStyles::popoverWidth(style), DashboardStyles::popoverHeight(style)));
            }
        }
    }
}

TEST_F(DashboardPopoverTest, ShownPopoverFollowsSectionsThatComeAndGo)
{
    settings.dashboardStyle = DashboardStyle::minimal;
    DashboardView* view = open();
    ASSERT_TRUE(view);
    const double plain = popover.contentSize().height();

    // An alert comes in under the header: the popover grows to hold it.
    alerts.checkBatteryLifecycle(1200, std::nullopt);
    settle();
    ASSERT_TRUE(view->findChild<QWidget*>("dashboard.alertBanner")->isVisibleTo(view));
    EXPECT_GT(popover.contentSize().height(), plain);
    expectFitted(*view, DashboardStyle::minimal);

    // It goes: back to the plain height.
    alerts.dismissAlert();
    settle();
    view->finishAnimations();
    settle();
    EXPECT_DOUBLE_EQ(popover.contentSize().height(), plain);
    expectFitted(*view, DashboardStyle::minimal);
}

// While a session records, the disk fills and the recording row says under
// its name that history is not being kept: the popover grows to hold the
// lines, and once samples are kept again it is the height it was, in the
// style with the fewest sections and in the one with the most.
TEST_F(DashboardPopoverTest, ThePopoverIsItsFormerHeightOnceTheNotKeptLinesGo)
{
    for (const DashboardStyle style : { DashboardStyle::minimal, DashboardStyle::detailed }) {
        SCOPED_TRACE(DashboardStyles::rawValue(style).toStdString());
        settings.dashboardStyle = style;
        testsupport::DiskLimit disk;
        QTemporaryDir data;
        DatabaseManager limited(data.filePath(QStringLiteral("history.sqlite")), disk.setUp(1'000'000));
        store = &limited;
        const auto sample = [&] {
            limited.insertSessionSample(30, 40, 1e9, 0, 0, 30, MemoryPressureLevel::normal, {}, {}, 0);
        };
        DashboardView* view = open();
        ASSERT_TRUE(view);
        QPointer<DashboardView> shown(view);
        const int width = view->width();
        view->findChild<QAbstractButton*>("dashboard.recordingBar.record")->click();
        ASSERT_TRUE(limited.isRecording());
        sample();
        settle();
        const int plainFitting = DashboardPopover::fittingHeight(view, width);
        const double plain = popover.contentSize().height();
        const QWidget* lines = view->findChild<QWidget*>("dashboard.recordingBar.notKept");
        ASSERT_FALSE(lines->isVisibleTo(view));

        disk.fill();
        testing::internal::CaptureStderr();
        for (int i = 0; i < 10'000 && limited.historyKeeping().isKept(); ++i)
            sample();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines->isVisibleTo(view); }));
        settle();
        EXPECT_GT(DashboardPopover::fittingHeight(view, width), plainFitting);
        expectFitted(*view, style);

        disk.makeRoom();
        sample();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !lines->isVisibleTo(view); }));
        settle();
        EXPECT_EQ(DashboardPopover::fittingHeight(view, width), plainFitting);
        EXPECT_DOUBLE_EQ(popover.contentSize().height(), plain);
        EXPECT_EQ(view->height(), std::max(popover.height(), plainFitting));
        expectFitted(*view, style);

        limited.stopSession();
        popover.performClose();
        settle();
        ASSERT_TRUE(shown.isNull()); // before the store it showed
        store = nullptr;
    }
}

TEST_F(DashboardPopoverTest, StyleChangeWhileShownRelaysTheDashboardAtTheNewWidth)
{
    settings.dashboardStyle = DashboardStyle::detailed;
    DashboardView* view = open();
    ASSERT_TRUE(view);
    const QRect before = popover.geometry();
    for (const DashboardStyle style : { DashboardStyle::minimal, DashboardStyle::compact, DashboardStyle::detailed }) {
        SCOPED_TRACE(DashboardStyles::rawValue(style).toStdString());
        settings.dashboardStyle = style;
        settle();
        view->finishAnimations();
        settle();
        ASSERT_TRUE(popover.isShown());
        ASSERT_EQ(popover.content(), view); // the same dashboard, laid out again
        expectFitted(*view, style);
        // Still under the item.
        EXPECT_EQ(popover.geometry(), DashboardPopover::placement(item.rect, popover.contentSize(),
                                                                  QGuiApplication::primaryScreen()->availableGeometry()));
        EXPECT_EQ(popover.geometry().top(), before.top());
        EXPECT_EQ(view->findChild<QWidget*>("dashboard.metricCards") != nullptr, style != DashboardStyle::minimal);
    }
}

TEST_F(DashboardPopoverTest, TooLowAScreenScrollsTheDashboardInsteadOfSqueezingIt)
{
    // The detailed dashboard is taller than the room below the item on the
    // test screen; pretend the same for the others with a taller content.
    settings.dashboardStyle = DashboardStyle::detailed;
    DashboardView* view = open();
    ASSERT_TRUE(view);
    const int fitting = DashboardPopover::fittingHeight(view, view->width());
    ASSERT_GT(fitting, room() - 24) << "the test screen is tall enough to hold the detailed dashboard";
    EXPECT_DOUBLE_EQ(popover.contentSize().height(), room() - 24);
    expectFitted(*view, DashboardStyle::detailed);

    // The footer is reachable: a wheel turn over the dashboard scrolls down.
    QScrollBar* bar = popover.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWidget* viewport = view->parentWidget();
    const QPoint at = viewport->rect().center();
    for (int i = 0; i < 40 && bar->value() < bar->maximum(); ++i) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    QWidget* footer = view->findChild<QWidget*>("dashboard.footer");
    const QRect footerInPopover(footer->mapTo(&popover, QPoint(0, 0)), footer->size());
    EXPECT_TRUE(popover.rect().contains(footerInPopover)) << footerInPopover.y() << " " << footerInPopover.height();
    // The scroll bar lies over the right edge: the dashboard keeps the whole width.
    auto* overlay = popover.findChild<QScrollBar*>("popover.scrollBar");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->value(), bar->value());
    EXPECT_EQ(view->width(), popover.width());

    // The next opening starts at the top.
    popover.performClose();
    settle();
    view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(popover.verticalScrollBar()->value(), 0);
}

TEST_F(DashboardPopoverTest, EscapeClosesThePopoverAndDropsTheDashboardWithItsTypedName)
{
    settings.dashboardStyle = DashboardStyle::compact;
    DashboardView* view = open();
    ASSERT_TRUE(view);
    QPointer<DashboardView> dashboard(view);
    QSignalSpy closed(&popover, &DashboardPopover::didClose);

    auto* field = view->findChild<QLineEdit*>("dashboard.recordingBar.name");
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Lunch run"));
    ASSERT_EQ(field->text(), "Lunch run");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed.count(), 1);
    settle();
    EXPECT_TRUE(dashboard.isNull());
    EXPECT_FALSE(database.isRecording());
    EXPECT_TRUE(database.allSessions().empty());

    // A new dashboard with an empty name; Escape also works with the focus
    // on the popover itself, and other keys leave it open.
    view = open();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->findChild<QLineEdit*>("dashboard.recordingBar.name")->text().isEmpty());
    QTest::keyClick(&popover, Qt::Key_A);
    QTest::keyClick(&popover, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(popover.isShown());
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed.count(), 2);

    // Escape in another window of the program does not reach it.
    view = open();
    ASSERT_TRUE(view);
    QWidget other;
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(popover.isShown());
}

// The popover closes while Stop & Export's file question is open (a click on
// another window), and its dashboard goes; the save then fails on a full
// disk. The desktop says so at once, the next dashboard shows the line under
// the recording row and tells readers, once, and the session is still there
// to export again. With the dashboard open, it alone says it.
TEST_F(DashboardPopoverTest, AnExportThatFailsOnceTheDashboardWentIsStillSaid)
{
    testsupport::AccessibleEventLog reader;
    settings.dashboardStyle = DashboardStyle::compact;
    QTemporaryDir documents;
    const QString path = documents.filePath(QStringLiteral("Night run.csv"));
    const QString line = QStringLiteral("Could not save \u201CNight run.csv\u201D. File too large.");
    const auto recordAndStop = [&](DashboardView* view) {
        auto* field = view->findChild<QLineEdit*>("dashboard.recordingBar.name");
        field->setText(QString());
        QTest::keyClicks(field, QStringLiteral("Night run"));
        view->findChild<QAbstractButton*>("dashboard.recordingBar.record")->click();
        ASSERT_TRUE(database.isRecording());
        view->findChild<QAbstractButton*>("dashboard.recordingBar.stop")->click();
        ASSERT_TRUE(saveDialog.isAsking());
    };
    const auto answerOnAFullDisk = [&] {
        testsupport::FileSizeLimit full(1);
        saveDialog.answer(path);
    };
    const auto errorLine = [](DashboardView* view) {
        auto* error = view->findChild<ShrinkToFitLabel*>("dashboard.recordingBar.error");
        return error && error->isVisibleTo(view) ? error->text() : QString();
    };

    DashboardView* view = open();
    ASSERT_TRUE(view);
    recordAndStop(view);
    QPointer<DashboardView> asking(view);
    // A click on another window of the program closes the popover.
    QWidget other;
    other.resize(300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(popover.isShown());
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    settle();
    ASSERT_TRUE(asking.isNull());
    answerOnAFullDisk();
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_EQ(center.requests.size(), 1u);
    EXPECT_EQ(center.requests[0].identifier, QStringLiteral("com.corvanta.session_export_failed"));
    EXPECT_EQ(center.requests[0].content.title, QStringLiteral("Session Not Exported"));
    EXPECT_EQ(center.requests[0].content.body,
              line + QStringLiteral(" The session is kept; export it again from Sessions in Corvanta Center."));
    const std::vector<RecordingSession> sessions = database.allSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].name, QStringLiteral("Night run"));
    EXPECT_EQ(database.exportSessionCSV(sessions[0].id), QStringLiteral("No data"));

    view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(errorLine(view), line);
    EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::shownAnnouncements(&popover).contains(line); }, 5000))
        << testsupport::shownAnnouncements(&popover).join(QLatin1Char('|')).toStdString();
    // Said once.
    popover.performClose();
    settle();
    view = open();
    ASSERT_TRUE(view);
    EXPECT_TRUE(errorLine(view).isEmpty());

    // The dashboard on screen when it fails says it, and the desktop does not.
    recordAndStop(view);
    answerOnAFullDisk();
    EXPECT_EQ(errorLine(view), line);
    EXPECT_EQ(center.requests.size(), 1u);
    EXPECT_EQ(database.allSessions().size(), 2u);
}

TEST_F(DashboardPopoverTest, AnEscapeHeldDownBeforeItOpensDoesNotCloseIt)
{
    // Escape sent to a window that closed on its press stays down on the X
    // server, which repeats it to the popover when it opens.
    constexpr quint32 kEscape = 9;
    HeldKeyFilter::setKeysDownSource([] { return QSet<quint32> { kEscape }; });
    const auto forget = qScopeGuard([] { HeldKeyFilter::setKeysDownSource({}); });
    const auto send = [this](QEvent::Type type, ulong time) {
        QWindowSystemInterface::handleExtendedKeyEvent(popover.windowHandle(), time, type, Qt::Key_Escape,
                                                       Qt::NoModifier, kEscape, Qt::Key_Escape, 0);
        QWindowSystemInterface::flushWindowSystemEvents();
    };
    ASSERT_TRUE(open());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popover));
    send(QEvent::KeyRelease, 1000);
    send(QEvent::KeyPress, 1000);
    send(QEvent::KeyPress, 1040);
    settle();
    EXPECT_TRUE(popover.isShown());
    // Let go and pressed again, it closes the popover.
    send(QEvent::KeyRelease, 1080);
    send(QEvent::KeyPress, 1300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover.isShown(); }, 5000));
}

} // namespace

TEST_F(DashboardPopoverTest, PopoverIsAWindowNamedByItsTitleHoldingTheDashboard)
{
    DashboardView* view = open();
    ASSERT_TRUE(view);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&popover);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Corvanta"));
    // The dashboard's controls are inside it.
    QAccessibleInterface* inside = QAccessible::queryAccessibleInterface(view->findChild<QWidget*>("dashboard.header.settings"));
    while (inside && inside->object() != &popover)
        inside = inside->parent();
    EXPECT_TRUE(inside);
}
