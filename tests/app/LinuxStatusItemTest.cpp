/*
 * Checks LinuxStatusItem on the real platform. Its window sits at the top right of the primary
 * screen and grows leftward, and raw window events become the StatusItem signals. The tests also
 * check that moves are reported through the event loop and that fades end there, and they grab the
 * window's pixels to confirm what was drawn. Further tests cover the accessible button, whose name
 * comes from the tooltip source, along with its press and show-menu actions. The last tests pair
 * the item with a MenuBarController and a DashboardPopover that opens on press and keeps the
 * tooltip away while open.
 */
#include "platform/linux/LinuxStatusItem.h"
#include "platform/linux/StatusItemToolTip.h"
#include "platform/linux/StatusItemWindow.h"

#include "SettingsFixture.h"
#include "app/DashboardPopover.h"
#include "app/MenuBarController.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(LinuxStatusItemTest, SitsAtTheTopRightAndKeepsItsRightEdge)
{
    LinuxStatusItem item;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect bounds = screen->geometry();
    // A fractional length is rounded up to whole pixels: 120.4 gives a width of 121.
    item.setLength(120.4);
    QRectF rect = item.screenRect();
    EXPECT_EQ(rect.top(), bounds.top());
    EXPECT_EQ(rect.height(), item.thickness());
    EXPECT_EQ(rect.width(), 121);
    const double right = rect.right();
    EXPECT_GT(right, bounds.right() - 20);
    item.setLength(300);
    rect = item.screenRect();
    EXPECT_EQ(rect.width(), 300);
    // Growing from 121 to 300 keeps the right edge, so the left edge moves 179 pixels to the left.
    EXPECT_EQ(rect.right(), right);
}

TEST(LinuxStatusItemTest, ReportsClicksAndHover)
{
    LinuxStatusItem item;
    item.setLength(100);
    QSignalSpy clicks(&item, &StatusItem::clicked);
    QSignalSpy entered(&item, &StatusItem::hoverEntered);
    QSignalSpy exited(&item, &StatusItem::hoverExited);
    StatusItemWindow* window = item.window();

    // Events are sent straight to the window with no real pointer, so each enter and leave gives
    // exactly one signal.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(window, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(exited.count(), 1);

    // Clicks are reported on release, so the helper sends only a release, with no press before it.
    auto release = [&](Qt::MouseButton button, QPointF at) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), button, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    release(Qt::LeftButton, QPointF(10, 10));
    release(Qt::RightButton, QPointF(10, 10));
    release(Qt::MiddleButton, QPointF(10, 10));
    // Released after dragging off the item: no click.
    release(Qt::LeftButton, QPointF(10, 200));
    // The middle button makes no click, and the drag-off release makes none, so only the left and
    // right releases at (10, 10) count.
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).value<StatusItem::Click>(), StatusItem::Click::left);
    EXPECT_EQ(clicks.at(1).at(0).value<StatusItem::Click>(), StatusItem::Click::right);
}

TEST(LinuxStatusItemTest, ReportsAMoveOnceItsChangesAreIn)
{
    LinuxStatusItem item;
    item.setLength(100);
    QSignalSpy moved(&item, &StatusItem::screenRectChanged);
    // Two turns of the loop before clear drop reports from setting the first length, so the counts
    // below cover only later changes.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    moved.clear();

    // A wider title moves the left edge: one report, with the new rectangle
    // (a report of the first placement still to come sees it too).
    item.setLength(160);
    // The report does not come from inside setLength; it arrives through the event loop, hence the
    // wait.
    ASSERT_TRUE(moved.wait(10'000));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(item.screenRect().width(), 160);

    // The same length again moves nothing.
    item.setLength(160);
    // Two turns give any deferred report the chance to arrive, and the count must stay at 1.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(moved.count(), 1);
}

TEST(LinuxStatusItemTest, FadeEndsOnceFromTheEventLoop)
{
    LinuxStatusItem item;
    int finished = 0;
    item.animateAlpha(0.0, 0.02, StatusItem::Timing::easeIn, [&] { ++finished; });
    // The callback never runs synchronously from animateAlpha.
    EXPECT_EQ(finished, 0);
    QElapsedTimer timer;
    timer.start();
    // The loop is pumped in 10 ms slices for up to 2 s until the 0.02 s fade ends.
    while (finished == 0 && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(item.alpha(), 0.0);

    // A fade cut short by setting the alpha still reports its end.
    item.animateAlpha(1.0, 10.0, StatusItem::Timing::easeOut, [&] { ++finished; });
    item.setAlpha(0.5);
    // The interrupted fade's callback has not run yet right after setAlpha; it runs on the next
    // turn of the loop. The alpha stays at 0.5, not the fade's target of 1.0.
    EXPECT_EQ(finished, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(item.alpha(), 0.5);
}

} // namespace

namespace {

TEST(LinuxStatusItemTest, ShowsEachNewTitleAndChromeWithinTheTurnOfTheEventLoop)
{
    LinuxStatusItem item;
    StatusItemWindow* window = item.window();
    const auto titleOf = [](QColor color) {
        // A solid 40 by 16 image, so any pixel inside the title has the title's colour.
        QImage image(40, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    };
    const auto shown = [&] {
        // The pixel in the middle of the title, and one of the chrome at the left end.
        const QImage grab = window->screen()->grabWindow(window->winId()).toImage();
        return std::pair(grab.pixelColor(grab.width() / 2, grab.height() / 2).rgb(),
                         grab.pixelColor(3, grab.height() / 2).rgb());
    };
    StatusItem::Chrome chrome;
    chrome.background = Qt::white;
    chrome.cornerRadius = 4;
    item.setChrome(chrome);
    item.setTitle(titleOf(Qt::red), QStringLiteral("a"), 40);
    item.setLength(60);
    QCoreApplication::processEvents();
    // The grab is only meaningful once the window is exposed.
    ASSERT_TRUE(window->isExposed());
    EXPECT_EQ(shown(), std::pair(QColor(Qt::red).rgb(), QColor(Qt::white).rgb()));

    // A new title and chrome at the same width: no resize, no expose.
    item.setTitle(titleOf(Qt::blue), QStringLiteral("b"), 40);
    chrome.background = Qt::green;
    item.setChrome(chrome);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), std::pair(QColor(Qt::blue).rgb(), QColor(Qt::green).rgb()));

    // Back to a width drawn before.
    item.setLength(90);
    // The 90-pixel width is processed first, so 60 is a return to an earlier size with a new title
    // and chrome in the same turn.
    QCoreApplication::processEvents();
    item.setLength(60);
    item.setTitle(titleOf(Qt::red), QStringLiteral("a"), 40);
    chrome.background = Qt::white;
    item.setChrome(chrome);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), std::pair(QColor(Qt::red).rgb(), QColor(Qt::white).rgb()));
}

} // namespace

namespace {

TEST(LinuxStatusItemTest, IsAPushButtonNamedByItsToolTipWithPressAndShowMenu)
{
    LinuxStatusItem item;
    item.setLength(100);
    QString toolTip = QStringLiteral("CPU Load: 12%\n\u2022 Model: Test");
    // The source captures toolTip by reference and is read on each query, so reassigning toolTip
    // changes the name without another setter call.
    item.setToolTipSource([&] { return toolTip; });

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(item.window());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), toolTip);
    // The accessible rectangle is the item's screen rectangle rounded to whole pixels.
    EXPECT_EQ(button->rect(), item.screenRect().toRect());
    EXPECT_EQ(button->childCount(), 0);
    toolTip = QStringLiteral("CPU Load: 80%");
    EXPECT_EQ(button->text(QAccessible::Name), toolTip);
    // A process the tip sets off is read alone.
    toolTip = QStringLiteral("CPU Load: 80%\n\u2022 Top: \u2068kdamond.0\u2069");
    // The directional isolate marks U+2068 and U+2069 around the process name are dropped from the
    // spoken name.
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("CPU Load: 80%\n\u2022 Top: kdamond.0"));

    // A top-level child of the application, where the desktop's accessibility bridge looks.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    // The button hangs directly under the application interface, not under another window.
    EXPECT_EQ(button->parent(), application);
    EXPECT_GE(application->indexOfChild(button), 0);

    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
              QStringList({ QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction() }));
    QSignalSpy clicks(&item, &StatusItem::clicked);
    // Press reports a left click and show-menu a right click.
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).value<StatusItem::Click>(), StatusItem::Click::left);
    EXPECT_EQ(clicks.at(1).at(0).value<StatusItem::Click>(), StatusItem::Click::right);
}

TEST(LinuxStatusItemTest, BuildsNoNameWhileNoAssistiveTechnologyListens)
{
    // The title changes with every refresh; its name is built only when
    // asked for, and announced only while a reader is connected.
    ASSERT_FALSE(QAccessible::isActive());
    LinuxStatusItem item;
    item.setLength(100);
    int asked = 0;
    item.setToolTipSource([&] {
        ++asked;
        return QStringLiteral("CPU Load: 12%");
    });
    QImage title(10, 10, QImage::Format_ARGB32_Premultiplied);
    title.fill(Qt::transparent);
    for (int i = 0; i < 3; ++i) {
        item.setTitle(title, QStringLiteral("\uFFFC 12%"), 40);
        item.refreshToolTip();
        QCoreApplication::processEvents();
    }
    // Three titles and tooltip refreshes with no reader connected never call the source.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(item.window())->text(QAccessible::Name),
              QStringLiteral("CPU Load: 12%"));
    // The first query builds the name, calling the source exactly once.
    EXPECT_EQ(asked, 1);
}

} // namespace

namespace {

TEST(LinuxStatusItemTest, PressOpensThePopoverAndShowMenuAsksForTheMenu)
{
    SettingsFixture fixture;
    LinuxStatusItem item;
    DashboardPopover popover;
    MenuBarController::Environment environment;
    environment.barIsDark = [] { return false; };
    MenuBarController controller(item, popover, *fixture.settings, environment);
    // The factory returns a bare QWidget, so opening the popover needs no dashboard.
    controller.setDashboardFactory([] { return new QWidget; });
    controller.updateTitle(true, false);
    QSignalSpy menu(&controller, &MenuBarController::menuRequested);

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(item.window());
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    // Press toggles the popover: the first press opens it, the second closes it.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(popover.isShown());
    // The popover opens at or below the item's bottom edge.
    EXPECT_GE(popover.geometry().top(), item.screenRect().bottom());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(popover.isShown());
    button->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(menu.count(), 1);
    popover.hide();
}

} // namespace

namespace {

TEST(LinuxStatusItemTest, TheToolTipNeverLiesOverTheOpenDashboard)
{
    SettingsFixture fixture;
    fixture.settings->collapseMenuBarMetrics = true;
    LinuxStatusItem item;
    DashboardPopover popover;
    MenuBarController::Environment environment;
    environment.barIsDark = [] { return false; };
    environment.toolTip = [] { return QStringLiteral("CPU Load: 12%\nLow Power Mode: Off"); };
    MenuBarController controller(item, popover, *fixture.settings, environment);
    controller.setDashboardFactory([] { return new QWidget; });
    controller.updateTitle(true, false);
    StatusItemWindow* button = item.window();
    // The window must be exposed before its geometry is used as a pointer position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button));
    const QPoint onButton = button->geometry().center();
    const auto enterAgain = [&] {
        // Sends an enter with its global position at the button's centre, as the desktop does on
        // re-entry.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(onButton));
        QCoreApplication::sendEvent(button, &enter);
    };

    // A tip that shows hides when the dashboard opens (a later start of the
    // program opens it without a click).
    QCursor::setPos(onButton);
    enterAgain();
    // The tip appears after a delay, so the test waits up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.toolTipWindow()->isVisible(); }, 10000));
    controller.showDashboardPopover();
    ASSERT_TRUE(popover.isShown());
    EXPECT_FALSE(item.toolTipWindow()->isVisible());
    // The tip is hidden, and no tip is waiting to show either.
    EXPECT_FALSE(item.isToolTipPending());

    // The desktop reports the pointer entering again (the item widened under
    // it as the title expanded): no tip comes while the dashboard is open.
    enterAgain();
    EXPECT_FALSE(item.isToolTipPending());
    EXPECT_FALSE(item.toolTipWindow()->isVisible());
    // Its text is still there for a screen reader.
    EXPECT_EQ(item.toolTip(), QStringLiteral("CPU Load: 12%\nLow Power Mode: Off"));

    // Closed, the item has its tip again.
    popover.performClose();
    enterAgain();
    // After closing, an enter starts a pending tip again, even though it is not yet visible.
    EXPECT_TRUE(item.isToolTipPending());
    // The cursor is moved 200 pixels below the button so the pointer is no longer on the item.
    QCursor::setPos(QPoint(0, button->geometry().bottom() + 200));
}

} // namespace
