// When the popover closes by itself: the rule for presses and focus changes,
// and the popover following it with a stand-in desktop that reports presses
// elsewhere on the display.
#include "app/DashboardPopover.h"
#include "app/PopoverDismissal.h"
#include "platform/PopoverDesktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using PopoverDismissal::FocusTarget;
using PopoverDismissal::PressPlace;

TEST(PopoverDismissalRule, PressesCloseTheShownPopoverEverywhereButInItAndOnItsItem)
{
    struct Case {
        bool shown;
        PressPlace place;
        bool menuOpen;
        bool closes;
    };
    const Case cases[] = {
        { true, PressPlace::elsewhere, false, true },      // desktop, panel, window without focus
        { true, PressPlace::programWindow, false, true },  // the settings window it opened, the Center
        { true, PressPlace::popover, false, false },
        { true, PressPlace::statusItem, false, false },    // the item toggles it on release
        { true, PressPlace::elsewhere, true, false },      // the press only closes the open menu
        { true, PressPlace::programWindow, true, false },
        { false, PressPlace::elsewhere, false, false },
        { false, PressPlace::programWindow, false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopoverDismissal::closesOnPress(c.shown, c.place, c.menuOpen), c.closes)
            << "shown " << c.shown << " place " << int(c.place) << " menu " << c.menuOpen;
}

TEST(PopoverDismissalRule, FocusGoingToAnotherProgramClosesButNotToAWindowThePopoverOpened)
{
    struct Case {
        bool shown;
        FocusTarget target;
        bool pressOnStatusItem;
        bool closes;
    };
    const Case cases[] = {
        { true, FocusTarget::elsewhere, false, true },      // keyboard switch to another program
        { true, FocusTarget::programWindow, false, false }, // gear: settings; memory pressure: insight
        { true, FocusTarget::popover, false, false },       // its own menus and lists
        { true, FocusTarget::elsewhere, true, false },      // the item's click toggles it instead
        { false, FocusTarget::elsewhere, false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopoverDismissal::closesOnFocusLoss(c.shown, c.target, c.pressOnStatusItem), c.closes)
            << "shown " << c.shown << " target " << int(c.target) << " press " << c.pressOnStatusItem;
}

class StandInDesktop final : public PopoverDesktop {
public:
    void prepareShowing(QWindow& window) override
    {
        marked.push_back({ &window, window.isVisible(), bool(window.windowStates() & Qt::WindowMinimized) });
    }
    void bringToUser(QWindow& window) override { broughtForward.push_back({ &window, window.isVisible(), false }); }
    void setWatching(bool on) override
    {
        watching = on;
        watchChanges.push_back(on);
    }
    bool isWatching() const override { return watching; }
    void press(QPoint at, bool onProgramWindow) { emit pointerPressed(at, onProgramWindow); }
    void takeAway() { emit windowTakenAway(); }

    struct Mark {
        QWindow* window;
        bool visible;
        bool minimised;
    };
    std::vector<Mark> marked;
    std::vector<Mark> broughtForward;
    std::vector<bool> watchChanges;
    bool watching = false;
};

class PopoverDismissalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<StandInDesktop>();
        desktop = owned.get();
        popover.setDesktop(std::move(owned));
        desktop->watchChanges.clear();
        popover.setContentSize(QSizeF(300, 200));
    }
    void open()
    {
        popover.showRelativeTo(anchor);
        ASSERT_TRUE(popover.isShown());
    }

    const QRectF anchor { 500, 0, 80, 24 };
    DashboardPopover popover;
    StandInDesktop* desktop = nullptr;
};

TEST_F(PopoverDismissalTest, PressesElsewhereAreWatchedOnlyWhileShownAndCloseIt)
{
    EXPECT_FALSE(desktop->watching);
    QSignalSpy closed(&popover, &DashboardPopover::didClose);
    open();
    EXPECT_TRUE(desktop->watching);

    // A press on one of the program's windows is decided by its own event.
    desktop->press(QPoint(10, 400), true);
    EXPECT_TRUE(popover.isShown());

    desktop->press(QPoint(10, 400), false);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(desktop->watching);
    EXPECT_EQ(desktop->watchChanges, (std::vector<bool> { true, false }));

    // A late report after closing does nothing.
    desktop->press(QPoint(10, 400), false);
    EXPECT_EQ(closed.count(), 1);

    // An open menu takes the press itself.
    open();
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(10, 300));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    desktop->press(QPoint(900, 700), false);
    EXPECT_TRUE(popover.isShown());
    menu.close();
    desktop->press(QPoint(900, 700), false);
    EXPECT_FALSE(popover.isShown());
}

TEST_F(PopoverDismissalTest, PressesInTheProgramCloseItExceptOnItAndOnTheStatusItem)
{
    QWidget settingsWindow;
    settingsWindow.setGeometry(100, 300, 200, 100);
    settingsWindow.show();
    open();

    QTest::mouseClick(&popover, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(popover.isShown());

    // The status item's window lies under the anchor; its click toggles.
    QWidget statusItem(nullptr, Qt::FramelessWindowHint);
    statusItem.setGeometry(anchor.toRect());
    statusItem.show();
    QTest::mousePress(&statusItem, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(popover.isShown());
    QTest::mouseRelease(&statusItem, Qt::LeftButton, {}, QPoint(10, 10));

    QTest::mouseClick(&settingsWindow, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(popover.isShown());
}

TEST_F(PopoverDismissalTest, FocusToAWindowOfTheProgramKeepsItOpenFocusElsewhereClosesIt)
{
    QWidget settingsWindow;
    settingsWindow.show();
    open();
    QApplication::setActiveWindow(&popover);
    ASSERT_EQ(QApplication::activeWindow(), &popover);

    // The gear opened the settings window, which took the focus.
    QApplication::setActiveWindow(&settingsWindow);
    EXPECT_TRUE(popover.isShown());

    QApplication::setActiveWindow(&popover);
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(popover.isShown());
}

TEST_F(PopoverDismissalTest, AWindowItOpenedClosingWithTheKeyboardGivesItBack)
{
    QWidget settingsWindow;
    settingsWindow.setGeometry(100, 300, 200, 100);
    open();
    settingsWindow.show();
    settingsWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settingsWindow));

    // The window closes; whatever the window manager does with the
    // keyboard, the popover takes it.
    settingsWindow.hide();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&popover));
    EXPECT_TRUE(popover.isShown());

    // Also from a window that goes away altogether.
    auto* insight = new QWidget;
    insight->show();
    insight->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(insight));
    delete insight;
    EXPECT_TRUE(QTest::qWaitForWindowActive(&popover));

    // A window that closes after the keyboard went elsewhere, and a closed
    // popover, take nothing.
    settingsWindow.show();
    settingsWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settingsWindow));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    settingsWindow.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
    popover.performClose();
    other.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(popover.isShown());
}

TEST_F(PopoverDismissalTest, AMenuOrListClosingInAWindowItOpenedLeavesTheKeyboardThere)
{
    QWidget settingsWindow;
    settingsWindow.setGeometry(100, 300, 300, 100);
    auto* layout = new QHBoxLayout(&settingsWindow);
    auto* picker = new QComboBox;
    picker->addItems({ QStringLiteral("5%"), QStringLiteral("10%") });
    auto* snooze = new QPushButton(QStringLiteral("Not snoozed"));
    auto* menu = new QMenu(snooze);
    QAction* item = menu->addAction(QStringLiteral("15 minutes"));
    snooze->setMenu(menu);
    layout->addWidget(picker);
    layout->addWidget(snooze);
    open();
    settingsWindow.show();
    settingsWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settingsWindow));

    // Every zero-time callback queued before this one has run.
    const auto settle = [] {
        bool passed = false;
        QTimer::singleShot(0, [&passed] { passed = true; });
        EXPECT_TRUE(QTest::qWaitFor([&passed] { return passed; }));
        QCoreApplication::processEvents();
    };
    const struct {
        const char* how;
        QWidget* opener;
        std::function<QWidget*()> openPopup;
        std::function<void(QWidget*)> closePopup;
    } cases[] = {
        { "menu, entry", snooze, [menu, snooze] { menu->popup(snooze->mapToGlobal(QPoint(0, 0))); return menu; },
          [menu, item](QWidget*) {
              menu->setActiveAction(item);
              QTest::keyClick(menu, Qt::Key_Return);
          } },
        { "menu, Escape", snooze, [menu, snooze] { menu->popup(snooze->mapToGlobal(QPoint(0, 0))); return menu; },
          [](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Escape); } },
        { "list, Escape", picker, [picker] { picker->showPopup(); return picker->view()->window(); },
          [](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Escape); } },
        { "list, choice", picker, [picker] { picker->showPopup(); return picker->view()->window(); },
          [picker](QWidget*) { picker->hidePopup(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        settingsWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&settingsWindow));
        c.opener->setFocus(Qt::TabFocusReason);
        QWidget* popup = c.openPopup();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        c.closePopup(popup);
        ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
        settle();
        // The popover took nothing: the list or menu was no window it opened.
        EXPECT_NE(QApplication::activeWindow(), &popover);
        EXPECT_TRUE(popover.isShown());
    }

    // The window itself closing still hands the keyboard back.
    settingsWindow.hide();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&popover));
}

TEST_F(PopoverDismissalTest, EachShowingIsMarkedForTaskbarsBeforeTheWindowIsMapped)
{
    open();
    popover.performClose();
    open();
    ASSERT_EQ(desktop->marked.size(), 2u);
    for (const auto& mark : desktop->marked) {
        EXPECT_EQ(mark.window, popover.windowHandle());
        EXPECT_FALSE(mark.visible);
    }
    // Placing the shown popover again does not mark it again.
    popover.setContentSize(QSizeF(320, 220));
    EXPECT_EQ(desktop->marked.size(), 2u);
}

} // namespace

namespace {

// The window manager withdrew or minimised the shown popover, or the user
// turned to another desktop: the popover counts as closed, and its next
// showing is a normal window brought to the user.
TEST_F(PopoverDismissalTest, TakenAwayByTheWindowManagerItClosesAndComesBackNormal)
{
    QSignalSpy closed(&popover, &DashboardPopover::didClose);
    open();
    // The window manager minimised it; the framework took that in.
    popover.setWindowState(Qt::WindowMinimized);
    desktop->takeAway();
    ASSERT_TRUE(closed.wait(10'000));
    EXPECT_FALSE(popover.isShown());
    EXPECT_FALSE(desktop->watching);

    // A late report after closing does nothing.
    desktop->takeAway();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 1);

    open();
    ASSERT_EQ(desktop->marked.size(), 2u);
    EXPECT_FALSE(desktop->marked.back().minimised);
    EXPECT_FALSE(popover.windowState() & Qt::WindowMinimized);
    popover.bringForward();
    ASSERT_EQ(desktop->broughtForward.size(), 1u);
    EXPECT_EQ(desktop->broughtForward.front().window, popover.windowHandle());
    EXPECT_TRUE(desktop->broughtForward.front().visible);

    // A closed popover is brought nowhere.
    popover.performClose();
    popover.bringForward();
    EXPECT_EQ(desktop->broughtForward.size(), 1u);
}

} // namespace
