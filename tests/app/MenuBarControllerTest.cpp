/*
 * Drives MenuBarController against a FakeStatusItem, a real DashboardPopover and a FakeClock. It
 * checks when a title is committed to the item, how a hover expands collapsed metrics through
 * paired fades, how the hover poll times the collapse, and how clicks show, hide and place the
 * popover. The fixture wires the controller's environment to lambdas that read its own values and
 * pointer fields. Each test steers the controller by editing those fields, then calling
 * updateTitle, pollStatusItemHover or the item's enter, exit, click and finishFade. Work the
 * controller queues runs only when settle pumps the event loop.
 */
#include "app/MenuBarController.h"

#include "FakeStatusItem.h"
#include "QtPrinters.h"
#include "SettingsFixture.h"
#include "app/DashboardPopover.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class MenuBarControllerTest : public ::testing::Test {
protected:
    // Collapsing starts on with a 2 s hold, so tests of the plain title turn collapsing off first.
    // The environment lambdas capture this, so later edits to values and pointer reach the
    // controller without rebuilding it. The clock is passed by address and moves only when a test
    // calls advance.
    MenuBarControllerTest()
    {
        values.cpuUsage = 30;
        values.formattedRAM = "4.0 GB";
        values.ramTotal = 8e9;
        values.formattedMemoryPressure = "Normal";
        values.isBatteryPluggedIn = true;
        values.tooltipText = "tip";
        AppSettings& s = settings();
        s.collapseMenuBarMetrics = true;
        s.menuBarExpandHoldSeconds = 2.0;
        MenuBarController::Environment environment;
        environment.values = [this] { return values; };
        environment.pointerLocation = [this] { return pointer; };
        environment.barIsDark = [] { return false; };
        environment.clock = &clock;
        // Built last, after every member it is handed. It is also declared last, so it is
        // destroyed before the item, popover, settings fixture and clock it was given.
        controller = std::make_unique<MenuBarController>(item, popover, s, environment);
    }
    // Hides the popover before the members are torn down, whatever state the test left it in.
    ~MenuBarControllerTest() override { popover.hide(); }

    AppSettings& settings() { return *fixture.settings; }
    void settle() { QCoreApplication::processEvents(); }
    // inside is the item's centre; outside sits 50 below its bottom-left corner, well beyond the
    // two-point margin that PointerTestHasATwoPointMargin checks.
    QPointF inside() const { return item.rect.center(); }
    QPointF outside() const { return item.rect.bottomLeft() + QPointF(0, 50); }

    // Hovers in with collapsing on and runs the expansion's fades to the end.
    void expandFully()
    {
        // The pointer is placed inside first, so polls that follow find it over the item.
        pointer = inside();
        item.enter();
        // The first finishFade ends the fade-out and starts the fade-in with the expanded title;
        // the second ends the fade-in, leaving the item expanded and idle.
        item.finishFade();
        item.finishFade();
    }

    SettingsFixture fixture;
    testsupport::FakeClock clock;
    FakeStatusItem item;
    DashboardPopover popover;
    MenuBarMonitorValues values;
    QPointF pointer;
    std::unique_ptr<MenuBarController> controller;
};

TEST_F(MenuBarControllerTest, RenderCacheSkipsAnUnchangedTitleButRefreshesTheToolTip)
{
    // Collapsing is off so the plain title is drawn. The first commit sets the length to the
    // measured title width plus an 8-point margin.
    settings().collapseMenuBarMetrics = false;
    controller->updateTitle(false, false);
    ASSERT_EQ(item.titleCommits, 1);
    EXPECT_FALSE(controller->lastRenderedString().isEmpty());
    EXPECT_DOUBLE_EQ(item.lengthValue, item.titleWidthValue + 8);

    values.tooltipText = "new tip";
    // Only the tooltip differs, so the title is skipped (commits stay at 1) while the new tooltip
    // text still reaches the item.
    controller->updateTitle(false, false);
    EXPECT_EQ(item.titleCommits, 1);
    EXPECT_EQ(item.toolTipText, QStringLiteral("new tip"));

    // Forced renders and changed values commit.
    controller->updateTitle(true, false);
    EXPECT_EQ(item.titleCommits, 2);
    values.cpuUsage = 31;
    controller->updateTitle(false, false);
    EXPECT_EQ(item.titleCommits, 3);

    // An empty title on the button is never skipped.
    item.titleString.clear();
    controller->updateTitle(false, false);
    EXPECT_EQ(item.titleCommits, 4);

    // The CPU graph bypasses the cache and leaves the last key alone.
    const QString key = controller->lastRenderedString();
    settings().showCPUGraph = true;
    controller->updateTitle(false, false);
    controller->updateTitle(false, false);
    // Two calls with the graph on give two commits, from 4 to 6, because a graph title never goes
    // through the cache.
    EXPECT_EQ(item.titleCommits, 6);
    EXPECT_EQ(controller->lastRenderedString(), key);
}

TEST_F(MenuBarControllerTest, EmptyTitleIsCommittedWithTheMarginAlone)
{
    // With every segment off the title is empty. Both calls commit because an empty button title
    // is never skipped, and the length is the 8-point margin alone.
    AppSettings& s = settings();
    s.collapseMenuBarMetrics = false;
    s.showMenuBarAppIcon = false;
    s.showCPU = false;
    s.showRAM = false;
    s.showMemoryPressure = false;
    controller->updateTitle(false, false);
    controller->updateTitle(false, false);
    EXPECT_EQ(item.titleCommits, 2);
    EXPECT_EQ(item.titleString, QString());
    EXPECT_DOUBLE_EQ(item.lengthValue, 8);
}

TEST_F(MenuBarControllerTest, WidthGuardHoldsTheWidthOnlyWhileAnchored)
{
    settings().collapseMenuBarMetrics = false;
    controller->updateTitle(true, false);
    const double width = item.titleWidthValue;
    // Each case sets whether the popover is showing, how far the fake's measured width drifts from
    // the width last drawn, and whether the update should commit. While anchored, a drift of 0.5
    // commits and 0.6 in either direction is held, so the tolerance lies between them. With the
    // popover hidden, even a drift of 30 commits.
    struct Case {
        const char* name;
        bool popoverShown;
        double drift;
        bool committed;
    } cases[] = {
        { "anchored, 0.5 apart", true, 0.5, true },
        { "anchored, 0.6 apart", true, 0.6, false },
        { "anchored, 0.6 apart the other way", true, -0.6, false },
        { "not anchored, far apart", false, 30, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.popoverShown)
            popover.show();
        else
            popover.hide();
        item.titleWidthValue = width + c.drift;
        const int before = item.titleCommits;
        // The first argument forces a render, so the render cache cannot be the reason for a skip;
        // the true second argument is what these cases exercise.
        controller->updateTitle(true, true);
        EXPECT_EQ(item.titleCommits - before, c.committed ? 1 : 0);
    }
    // Nothing drawn yet: no width to hold.
    popover.show();
    item.titleWidthValue = 0;
    const int before = item.titleCommits;
    controller->updateTitle(true, true);
    EXPECT_EQ(item.titleCommits, before + 1);
}

TEST_F(MenuBarControllerTest, GateDefersWhilePopoverShownOrHoveredAndCatchesUpAfterwards)
{
    settings().collapseMenuBarMetrics = false;
    controller->updateTitle(true, false);
    const int drawn = item.titleCommits;

    // Popover: deferred until the close's queued work runs.
    controller->togglePopover(StatusItem::Click::left);
    ASSERT_TRUE(popover.isShown());
    values.cpuUsage = 55;
    // refreshTitleIfIdle is the deferred path: while the popover is shown it draws nothing, even
    // though the CPU value changed.
    controller->refreshTitleIfIdle();
    EXPECT_EQ(item.titleCommits, drawn);
    controller->togglePopover(StatusItem::Click::left);
    EXPECT_FALSE(popover.isShown());
    // Closing alone draws nothing. The catch-up render is queued and appears only once settle runs
    // the event loop, adding exactly one commit.
    EXPECT_EQ(item.titleCommits, drawn);
    settle();
    EXPECT_EQ(item.titleCommits, drawn + 1);

    // Hover with collapsing off: deferred until the pointer leaves.
    item.enter();
    EXPECT_TRUE(controller->isStatusItemHovered());
    EXPECT_FALSE(controller->isMenuBarExpanded());
    values.cpuUsage = 60;
    controller->refreshTitleIfIdle();
    EXPECT_EQ(item.titleCommits, drawn + 1);
    item.exit();
    // The exit itself brings the catch-up render, with no event pumping needed.
    EXPECT_EQ(item.titleCommits, drawn + 2);
}

TEST_F(MenuBarControllerTest, HoverExpandsWithFadesAndCollapsesAfterTheHoldTime)
{
    controller->updateTitle(true, false);
    const QString collapsed = item.titleString;

    pointer = inside();
    item.enter();
    // Expansion fades the item out in 0.06 s with ease-in, then fades it back in over 0.16 s with
    // ease-out. Each step leaves exactly one fade recorded on the fake.
    EXPECT_TRUE(controller->isMenuBarExpanded());
    EXPECT_TRUE(controller->isMenuBarTransitioning());
    EXPECT_TRUE(controller->isHoverPollRunning());
    ASSERT_EQ(item.fades.size(), 1u);
    EXPECT_EQ(item.fades.front().target, 0.0);
    EXPECT_DOUBLE_EQ(item.fades.front().seconds, 0.06);
    EXPECT_EQ(item.fades.front().timing, StatusItem::Timing::easeIn);

    // While the fade runs only the fade's own render draws.
    const int before = item.titleCommits;
    controller->updateTitle(true, false);
    EXPECT_EQ(item.titleCommits, before);

    // Finishing the fade-out commits the expanded title while alpha is 0, so the swap happens
    // while the item is invisible.
    item.finishFade();
    EXPECT_EQ(item.titleCommits, before + 1);
    EXPECT_NE(item.titleString, collapsed);
    EXPECT_EQ(item.alphaValue, 0.0);
    ASSERT_EQ(item.fades.size(), 1u);
    EXPECT_DOUBLE_EQ(item.fades.front().seconds, 0.16);
    EXPECT_EQ(item.fades.front().timing, StatusItem::Timing::easeOut);
    item.finishFade();
    EXPECT_FALSE(controller->isMenuBarTransitioning());
    EXPECT_TRUE(controller->isStatusItemHovered());
    EXPECT_EQ(item.alphaValue, 1.0);
    const QString expanded = item.titleString;

    // Leaving is ignored while expanded; the poll counts from its first miss.
    pointer = outside();
    item.exit();
    EXPECT_TRUE(controller->isStatusItemHovered());
    // The first poll that misses records the clock's current time as the leave moment; 1.9 s later
    // the 2 s hold has not run out.
    controller->pollStatusItemHover();
    EXPECT_EQ(controller->statusItemPointerLeftAt(), clock.now());
    clock.advance(1.9);
    controller->pollStatusItemHover();
    EXPECT_TRUE(controller->isMenuBarExpanded());

    // The pointer comes back: the count starts again.
    pointer = inside();
    controller->pollStatusItemHover();
    EXPECT_FALSE(controller->statusItemPointerLeftAt().has_value());
    pointer = outside();
    item.exit();
    // This poll is the first miss after the return. It is still expanded 1.99 s later, and the
    // next 0.01 s brings the time since that miss to 2 s, which collapses. The hold is therefore
    // counted from the first missed poll, not from the exit.
    clock.advance(1.0);
    controller->pollStatusItemHover();
    clock.advance(1.99);
    controller->pollStatusItemHover();
    EXPECT_TRUE(controller->isMenuBarExpanded());
    clock.advance(0.01);
    controller->pollStatusItemHover();
    EXPECT_FALSE(controller->isMenuBarExpanded());
    EXPECT_FALSE(controller->isHoverPollRunning());
    ASSERT_EQ(item.fades.size(), 1u);
    // Collapsing uses shorter fades than expanding: 0.05 s out, then 0.12 s in. The collapsed
    // title is back only after both have ended.
    EXPECT_DOUBLE_EQ(item.fades.front().seconds, 0.05);
    item.finishFade();
    EXPECT_DOUBLE_EQ(item.fades.front().seconds, 0.12);
    item.finishFade();
    EXPECT_FALSE(controller->isMenuBarTransitioning());
    EXPECT_FALSE(controller->isStatusItemHovered());
    EXPECT_EQ(item.titleString, collapsed);
    EXPECT_NE(expanded, collapsed);
}

TEST_F(MenuBarControllerTest, HoldTimeZeroCollapsesAtTheFirstMiss)
{
    // With a zero hold, the first poll that misses collapses at once, starting a single collapse
    // fade.
    settings().menuBarExpandHoldSeconds = 0.0;
    expandFully();
    pointer = outside();
    controller->pollStatusItemHover();
    EXPECT_FALSE(controller->isMenuBarExpanded());
    EXPECT_EQ(item.fades.size(), 1u);
}

TEST_F(MenuBarControllerTest, ReduceMotionSwitchesWithoutFades)
{
    // Reduce motion makes both switches immediate: no fade runs and alpha is never set. The hover
    // poll still runs, and it still ends the hover.
    item.reduceMotion = true;
    settings().menuBarExpandHoldSeconds = 0.0;
    pointer = inside();
    item.enter();
    EXPECT_TRUE(controller->isMenuBarExpanded());
    EXPECT_FALSE(controller->isMenuBarTransitioning());
    EXPECT_TRUE(controller->isHoverPollRunning());
    pointer = outside();
    controller->pollStatusItemHover();
    EXPECT_FALSE(controller->isMenuBarExpanded());
    EXPECT_FALSE(controller->isStatusItemHovered());
    EXPECT_TRUE(item.fades.empty());
    EXPECT_TRUE(item.alphaHistory.empty());
}

TEST_F(MenuBarControllerTest, PopoverHoldsTheExpandedTitle)
{
    // Entering while the popover is shown does not expand.
    popover.show();
    item.enter();
    EXPECT_FALSE(controller->isMenuBarExpanded());
    popover.hide();
    item.exit();

    // A shown popover keeps an existing expansion even with a zero hold and the pointer away. Once
    // the popover hides, the next poll collapses.
    settings().menuBarExpandHoldSeconds = 0.0;
    expandFully();
    popover.show();
    pointer = outside();
    controller->pollStatusItemHover();
    EXPECT_TRUE(controller->isMenuBarExpanded());
    EXPECT_TRUE(controller->isHoverPollRunning());
    popover.hide();
    controller->pollStatusItemHover();
    EXPECT_FALSE(controller->isMenuBarExpanded());
}

TEST_F(MenuBarControllerTest, EnteringDuringACollapseDoesNotExpandAgain)
{
    // With a zero hold, the collapse starts on the first miss. An enter during its fade neither
    // expands again nor adds a fade.
    settings().menuBarExpandHoldSeconds = 0.0;
    expandFully();
    pointer = outside();
    controller->pollStatusItemHover();
    ASSERT_TRUE(controller->isMenuBarTransitioning());
    pointer = inside();
    item.enter();
    EXPECT_FALSE(controller->isMenuBarExpanded());
    EXPECT_EQ(item.fades.size(), 1u);
}

TEST_F(MenuBarControllerTest, PointerTestHasATwoPointMargin)
{
    const QRectF r = item.rect;
    // Points 1 beyond the right edge or past the bottom-left corner count as over; points 3 beyond
    // do not, so the rect is grown by 2 on every side. An empty rect, or an item without a button,
    // reports false even with the pointer at the centre.
    struct Case {
        QPointF point;
        bool over;
    } cases[] = {
        { r.center(), true },
        { QPointF(r.right() + 1, r.center().y()), true },
        { QPointF(r.left() - 1, r.bottom() + 1), true },
        { QPointF(r.right() + 3, r.center().y()), false },
        { QPointF(r.center().x(), r.bottom() + 3), false },
    };
    for (const auto& c : cases) {
        pointer = c.point;
        EXPECT_EQ(controller->pointerIsOverStatusItem(), c.over) << c.point.x() << "," << c.point.y();
    }
    pointer = r.center();
    item.rect = QRectF();
    EXPECT_FALSE(controller->pointerIsOverStatusItem());
    item.rect = r;
    item.button = false;
    EXPECT_FALSE(controller->pointerIsOverStatusItem());
}

TEST_F(MenuBarControllerTest, PopoverHeightFollowsContentAndScreen)
{
    // The cases trace a floor and a cap. 150 with 900 visible rises to the 200 floor, and 500 fits
    // as it is. 1200 with 1000 visible is capped at 1000 - 24 = 976. With 200 visible, the cap of
    // 176 wins over the floor. Without a visible height, 1000 is capped at 876, and 100 still
    // rises to 200.
    struct Case {
        double fitting;
        std::optional<double> visible;
        double height;
    } cases[] = {
        { 150, 900.0, 200 }, { 500, 900.0, 500 },         { 1200, 1000.0, 976 },
        { 150, 200.0, 176 }, { 1000, std::nullopt, 876 }, { 100, std::nullopt, 200 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MenuBarController::popoverHeight(c.fitting, c.visible), c.height) << c.fitting;
}

TEST_F(MenuBarControllerTest, PopoverTakesTheStyleWidthWhateverTheContent)
{
    // Content asking for 900 wide makes no difference: the width always equals
    // DashboardStyles::popoverWidth for the chosen style, and the height never drops below 200.
    for (DashboardStyle style : DashboardStyles::allCases) {
        settings().dashboardStyle = style;
        auto* content = new QWidget;
        content->setMinimumSize(900, 300);
        popover.setContent(content);
        controller->sizePopoverToContent(content);
        EXPECT_DOUBLE_EQ(popover.contentSize().width(), DashboardStyles::popoverWidth(style));
        EXPECT_GE(popover.contentSize().height(), 200);
    }
}

TEST_F(MenuBarControllerTest, ClicksTogglePopoverAndRightClickAsksForTheMenu)
{
    int built = 0;
    // The factory counts its builds, which shows that every open builds a fresh dashboard.
    // menuRequested is counted through a QSignalSpy.
    controller->setDashboardFactory([&built] {
        ++built;
        return new QWidget;
    });
    QSignalSpy menu(controller.get(), &MenuBarController::menuRequested);

    item.click(StatusItem::Click::right);
    EXPECT_EQ(menu.count(), 1);
    EXPECT_FALSE(popover.isShown());

    item.click(StatusItem::Click::left);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(built, 1);
    QWidget* dashboard = popover.content();

    // Closed and reopened before the close's queued work: the new dashboard stays.
    item.click(StatusItem::Click::left);
    EXPECT_FALSE(popover.isShown());
    item.click(StatusItem::Click::left);
    EXPECT_EQ(built, 2);
    QWidget* reopened = popover.content();
    EXPECT_NE(reopened, dashboard);
    settle();
    EXPECT_EQ(popover.content(), reopened);

    // Closed for good: the dashboard makes way for the stand-in.
    item.click(StatusItem::Click::left);
    settle();
    EXPECT_NE(popover.content(), reopened);
    EXPECT_FALSE(popover.isShown());

    // Without a button a click does nothing.
    item.button = false;
    item.click(StatusItem::Click::left);
    EXPECT_FALSE(popover.isShown());
}

TEST_F(MenuBarControllerTest, PopoverClosesOnAClickElsewhereButNotOnTheItem)
{
    // Presses are sent to an unrelated widget. Both share the local point (1, 1), so only the
    // global position differs: the item's centre keeps the popover open, while (5, 500) closes it.
    controller->togglePopover(StatusItem::Click::left);
    ASSERT_TRUE(popover.isShown());
    QWidget elsewhere;
    elsewhere.show();
    const QPointF onItem = item.rect.center();
    QMouseEvent pressOnItem(QEvent::MouseButtonPress, QPointF(1, 1), onItem, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QCoreApplication::sendEvent(&elsewhere, &pressOnItem);
    EXPECT_TRUE(popover.isShown());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(5, 500), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&elsewhere, &press);
    EXPECT_FALSE(popover.isShown());
}

// A menu or another window held the pointer while it left the expanded item:
// no leave came. The poll, resting while the pointer was on the button, still
// looks once per hold time, and the hover ends from the last look that found
// the pointer there, so the title is held no longer than the hold time.
TEST_F(MenuBarControllerTest, AnExpandedTitleCollapsesWithinTheHoldTimeWhenNoLeaveIsReported)
{
    expandFully();
    controller->pollStatusItemHover();
    EXPECT_TRUE(controller->isHoverPollResting());
    EXPECT_TRUE(controller->isHoverPollRunning());
    // With the pointer on the button, the poll rests at the 2000 ms hold. The look at 2.0 s still
    // finds the pointer there, so no unseen leave is counted.
    EXPECT_EQ(controller->hoverCheckIntervalMs(), 2000);
    clock.advance(2.0);
    controller->pollStatusItemHover();
    EXPECT_EQ(item.unseenLeaves, 0);

    // Left unseen at some moment after that look; found 2 s later.
    pointer = outside();
    clock.advance(2.0);
    // The look at 4.0 s finds the pointer away. The hover ends from the last look that found it,
    // at 2.0 s, so the full 2 s hold has already passed and the title collapses at once.
    controller->pollStatusItemHover();
    EXPECT_EQ(item.unseenLeaves, 1);
    EXPECT_FALSE(controller->isMenuBarExpanded());
    ASSERT_EQ(item.fades.size(), 1u);
    item.finishFade();
    item.finishFade();
    EXPECT_FALSE(controller->isStatusItemHovered());

    // Found soon after (a menu closed): the rest of the hold time from the
    // last look, at the poll's own pace again.
    expandFully();
    controller->pollStatusItemHover();
    ASSERT_TRUE(controller->isHoverPollResting());
    pointer = outside();
    clock.advance(0.5);
    // The pointer is found away 0.5 s after the last look. The leave is counted and the poll stops
    // resting, but only 0.5 s of the hold is spent, so the title stays expanded until 0.5 + 1.4 +
    // 0.1 = 2.0 s.
    controller->pointerMayHaveMoved();
    EXPECT_EQ(item.unseenLeaves, 2);
    EXPECT_FALSE(controller->isHoverPollResting());
    EXPECT_TRUE(controller->isMenuBarExpanded());
    clock.advance(1.4);
    controller->pollStatusItemHover();
    EXPECT_TRUE(controller->isMenuBarExpanded());
    clock.advance(0.1);
    controller->pollStatusItemHover();
    EXPECT_FALSE(controller->isMenuBarExpanded());
}

// Hovering without expanding (collapsing off) defers the title; when the
// pointer leaves unseen, the hover ends where the pointer really is.
TEST_F(MenuBarControllerTest, AHoverThatDoesNotExpandEndsWhenThePointerIsFoundAway)
{
    // With collapsing off and a zero hold, the hover defers the title without ever expanding it,
    // and the controller keeps watching for the hover to end.
    settings().collapseMenuBarMetrics = false;
    settings().menuBarExpandHoldSeconds = 0.0;
    controller->updateTitle(true, false);
    const int drawn = item.titleCommits;
    pointer = inside();
    item.enter();
    EXPECT_TRUE(controller->isHoverWatched());
    values.cpuUsage = 77;
    controller->refreshTitleIfIdle();
    // pointerMayHaveMoved with the pointer still inside keeps both the hover and the deferred
    // title.
    controller->pointerMayHaveMoved();
    EXPECT_TRUE(controller->isStatusItemHovered());
    EXPECT_EQ(item.titleCommits, drawn);

    pointer = outside();
    // No exit is sent. The test pumps the event loop for up to ten seconds until the controller
    // finds the pointer away on its own. The deferred title is then drawn and one unseen leave is
    // counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isStatusItemHovered(); }, 10'000));
    EXPECT_EQ(item.titleCommits, drawn + 1);
    EXPECT_EQ(item.unseenLeaves, 1);
    EXPECT_FALSE(controller->isHoverWatched());

    // A leave that is reported ends the watch as well.
    pointer = inside();
    item.enter();
    item.exit();
    EXPECT_FALSE(controller->isHoverWatched());
    EXPECT_EQ(item.unseenLeaves, 1);
}

TEST_F(MenuBarControllerTest, TheOpenPopoverFollowsItsItem)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The item is put near the top right of the primary screen. After it moves, the open popover's
    // geometry must equal DashboardPopover::placement for the new rect, the content size and the
    // screen's available area.
    item.rect = QRectF(screen->geometry().right() - 200, screen->geometry().top(), 120, 24);
    controller->togglePopover(StatusItem::Click::left);
    ASSERT_TRUE(popover.isShown());

    // A panel came at the top: the item moved down and grew.
    item.moveTo(item.rect.adjusted(-40, 30, 0, 30));
    EXPECT_EQ(popover.geometry(),
              DashboardPopover::placement(item.rect, popover.contentSize(), screen->availableGeometry()));

    // A closed popover stays closed.
    controller->togglePopover(StatusItem::Click::left);
    item.moveTo(item.rect.translated(0, -30));
    EXPECT_FALSE(popover.isShown());
}

} // namespace
