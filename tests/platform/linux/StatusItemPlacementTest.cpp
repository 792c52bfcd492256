#include "platform/linux/StatusItemPlacement.h"

#include <gtest/gtest.h>

namespace {

using StatusItemPlacement::Strut;

// A panel along the top or bottom edge of the root window, over the columns
// [x, x + width).
Strut topPanel(int x, int width, int height)
{
    Strut s;
    s.top = height;
    s.topStartX = x;
    s.topEndX = x + width - 1;
    return s;
}

Strut bottomPanel(int x, int width, int height)
{
    Strut s;
    s.bottom = height;
    s.bottomStartX = x;
    s.bottomEndX = x + width - 1;
    return s;
}

Strut rightPanel(int y, int height, int width)
{
    Strut s;
    s.right = width;
    s.rightStartY = y;
    s.rightEndY = y + height - 1;
    return s;
}

struct Case {
    const char* name;
    QSize root;
    QList<QRect> screens; // the first is the item's
    std::vector<Strut> others;
    QRect item; // 100 x 24, 6 from the work area's right edge
    std::optional<int> reservedTo; // the strut's bottom, when one is set
};

TEST(StatusItemPlacement, SitsAtTheTopRightOfTheWorkAreaAndReservesItsStrip)
{
    const QSize single(1600, 1000);
    const QList<QRect> one { QRect(0, 0, 1600, 1000) };
    // Two screens side by side, the item's on the right and shorter.
    const QSize pair(3520, 1080);
    const QList<QRect> rightOfPair { QRect(1920, 0, 1600, 900), QRect(0, 0, 1920, 1080) };
    // Two screens stacked, the item's below the other.
    const QList<QRect> belowOther { QRect(0, 1000, 1600, 1000), QRect(0, 0, 1600, 1000) };

    const std::vector<Case> cases {
        { "no panel", single, one, {}, QRect(1494, 0, 100, 24), 24 },
        { "top panel 30", single, one, { topPanel(0, 1600, 30) }, QRect(1494, 30, 100, 24), 54 },
        { "bottom panel", single, one, { bottomPanel(0, 1600, 30) }, QRect(1494, 0, 100, 24), 24 },
        { "top and bottom panels", single, one, { topPanel(0, 1600, 28), bottomPanel(0, 1600, 40) },
          QRect(1494, 28, 100, 24), 52 },
        { "short top panel at the left only", single, one, { topPanel(0, 800, 30) }, QRect(1494, 30, 100, 24),
          54 },
        { "panel at the right edge", single, one, { rightPanel(0, 1000, 48) }, QRect(1446, 0, 100, 24), 24 },
        { "plain strut along the whole top", single, one,
          { Strut::alongWholeEdges(0, 0, 32, 0, single) }, QRect(1494, 32, 100, 24), 56 },
        { "panel on the other screen", pair, rightOfPair, { topPanel(0, 1920, 30) },
          QRect(3414, 0, 100, 24), 24 },
        { "panel on the item's screen", pair, rightOfPair, { topPanel(1920, 1600, 30) },
          QRect(3414, 30, 100, 24), 54 },
        { "bottom panel of the shorter screen", pair, rightOfPair, { bottomPanel(1920, 1600, 210) },
          QRect(3414, 0, 100, 24), 24 },
        { "screen above the item's", QSize(1600, 2000), belowOther, {}, QRect(1494, 1000, 100, 24),
          std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect area = StatusItemPlacement::workArea(c.screens.first(), c.root, c.others);
        const QRect item = StatusItemPlacement::itemRect(area, QSize(100, 24), 6);
        EXPECT_EQ(item, c.item);
        const std::optional<Strut> strut = StatusItemPlacement::reservation(item, c.screens);
        ASSERT_EQ(strut.has_value(), c.reservedTo.has_value());
        if (!strut)
            continue;
        // From the root's top edge down to the item's bottom, over its columns only.
        EXPECT_EQ(strut->top, *c.reservedTo);
        EXPECT_EQ(strut->topStartX, item.left());
        EXPECT_EQ(strut->topEndX, item.right());
        EXPECT_EQ(strut->left + strut->right + strut->bottom, 0);

        // Another program's window placed from a work area with the strip
        // starts below the item.
        std::vector<Strut> all = c.others;
        all.push_back(*strut);
        EXPECT_GE(StatusItemPlacement::workArea(c.screens.first(), c.root, all).top(), item.bottom() + 1);
    }
}

TEST(StatusItemPlacement, IgnoresAReservationThatLeavesNothing)
{
    const QRect screen(0, 0, 1600, 1000);
    EXPECT_EQ(StatusItemPlacement::workArea(screen, screen.size(), { topPanel(0, 1600, 1200) }), screen);
}

} // namespace
