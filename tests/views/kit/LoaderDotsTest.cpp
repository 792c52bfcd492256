/*
 * Checks LoaderDots' bob offsets against points on a staggered, eased wave that reverses each half
 * second. It also checks that the clock runs only while the widget is shown, and stays frozen once
 * setElapsedForTesting sets the time.
 */
#include "views/kit/LoaderDots.h"

#include <gtest/gtest.h>

#include <limits>

TEST(LoaderDotsTest, DotsBobInAStaggeredWave)
{
    struct Case {
        int index;
        double seconds;
        double offset;
    };
    // Each dot follows the wave 0.15 s after the one before it. Negative and NaN times give 3, the
    // same as time zero.
    const Case cases[] = {
        { 0, 0, 3 },      { 0, 0.25, 0 },  { 0, 0.5, -3 }, { 0, 0.75, 0 }, { 0, 1.0, 3 }, // reverses forever
        { 1, 0.1, 3 },    { 1, 0.4, 0 },   { 1, 0.65, -3 },                                 // 0.15 s later
        { 2, 0.3, 3 },    { 2, 0.8, -3 },
        { 0, -1, 3 },     { 0, std::numeric_limits<double>::quiet_NaN(), 3 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LoaderDots::offsetAt(c.index, c.seconds), c.offset, 1e-9) << c.index << " " << c.seconds;
    // Eased: slower near the ends than in the middle.
    EXPECT_GT(LoaderDots::offsetAt(0, 0.05), 2.8);
}

TEST(LoaderDotsTest, ClockRunsOnlyWhileShown)
{
    LoaderDots dots;
    dots.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_FALSE(dots.isAnimating());
    dots.show();
    EXPECT_TRUE(dots.isAnimating());
    dots.hide();
    EXPECT_FALSE(dots.isAnimating());
    dots.setElapsedForTesting(0.5);
    EXPECT_DOUBLE_EQ(dots.elapsed(), 0.5);
    dots.show();
    EXPECT_FALSE(dots.isAnimating()); // frozen for the test
    EXPECT_EQ(dots.sizeHint(), QSize(23, 16));
}
