/*
 * Checks where the dashboard popover goes below the status item on the offscreen 1280 x 800
 * screen. First it checks the usable height MenuBarController computes from the item's rectangle
 * and the work area. Then it checks a full controller showing the detailed popover, which is
 * taller than the screen and must end up inside the available geometry.
 */
#include "app/DashboardPopover.h"
#include "app/FakeStatusItem.h"
#include "app/MenuBarController.h"
#include "app/SettingsFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

// This folder's tests run on one offscreen screen of 1280 x 800 (screens.json).

TEST(PopoverPlacement, TheUsableHeightStartsBelowTheStatusItem)
{
    struct Case {
        const char* what;
        QRectF item;
        QRect area;
        double visible;
    };
    const QRectF topRight(1180, 0, 100, 24);
    // The area's bottom minus the item's bottom minus a 4 px gap. Above a bottom panel that is 752
    // - 24 - 4 = 724; below a top panel, 800 - 56 - 4 = 740. With no item, the whole area height
    // is usable.
    const std::vector<Case> cases = {
        { "full screen", topRight, QRect(0, 0, 1280, 800), 772 }, // 800 - 24 - 4
        { "above a bottom panel", topRight, QRect(0, 0, 1280, 752), 724 },
        { "below a top panel", QRectF(1180, 32, 100, 24), QRect(0, 32, 1280, 768), 740 },
        { "no status item", QRectF(), QRect(0, 0, 1280, 800), 800 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MenuBarController::visibleHeightBelow(c.item, c.area), c.visible) << c.what;
}

TEST(PopoverPlacement, TheDetailedPopoverFitsOnAnEightHundredPixelScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->geometry().height(), 800) << "run through ctest, which gives this folder its screen";

    SettingsFixture fixture;
    fixture.settings->dashboardStyle = DashboardStyle::detailed; // 806 high
    FakeStatusItem item;
    const QRect area = screen->availableGeometry();
    // The item sits at the work area's top-right corner: 100 wide, 24 high.
    item.rect = QRectF(area.right() + 1 - 100, area.top(), 100, 24);
    DashboardPopover popover;
    MenuBarController::Environment environment;
    // Fixed stubs, so the placement does not depend on live readings, the pointer or the bar's
    // colour.
    environment.values = [] { return MenuBarMonitorValues {}; };
    environment.pointerLocation = [] { return QPointF(); };
    environment.barIsDark = [] { return false; };
    MenuBarController controller(item, popover, *fixture.settings, environment);

    controller.showDashboardPopover();
    const QRect placed = popover.geometry();
    popover.hide();
    EXPECT_EQ(placed.top(), area.top() + 28); // under the 24-px item and the gap
    // 748 px, shorter than the style's 806, so the popover was shortened to fit.
    EXPECT_EQ(placed.height(), 800 - 28 - 24);
    EXPECT_TRUE(area.contains(placed)) << placed.bottom() << " past " << area.bottom();
}
