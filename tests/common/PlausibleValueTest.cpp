/*
 * Checks the PlausibleValue bounds for readings. The functions returning optionals reject any
 * figure outside its range, while the shown variants clamp finite figures into range and reject
 * only infinities and NaN.
 */
#include "common/PlausibleValue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");
} // namespace

TEST(PlausibleValue, FiguresOutsideTheirBoundsAreNoMeasurement)
{
    using namespace PlausibleValue;
    // Each row gives a value and whether it is accepted as a plain percent (0 to 100), as a
    // process percent on four cores (0 to 400), and as a byte count.
    const struct {
        double value;
        bool percent;
        bool processOnFourCores;
        bool bytes;
    } cases[] = {
        { 0, true, true, true },
        { 42.5, true, true, true },
        { 100, true, true, true },
        { 100.01, false, true, true },
        { 400, false, true, true },
        { 400.5, false, false, true },
        { -0.01, false, false, false },
        { 1e18, false, false, true },
        { 9223372036854775808.0, false, false, false }, // past a signed 64-bit count
        { 1e300, false, false, false },
        { kInf, false, false, false },
        { -kInf, false, false, false },
        { kNaN, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(percent(c.value).has_value(), c.percent);
        EXPECT_EQ(processPercent(c.value, 4).has_value(), c.processOnFourCores);
        EXPECT_EQ(byteCount(c.value).has_value(), c.bytes);
        if (c.percent) {
            EXPECT_EQ(percent(c.value), c.value);
        }
    }
    // An unknown number of cores counts as one.
    EXPECT_EQ(processPercentCeiling(0), 100);
    // The ceiling is 100 per core: 8 cores gives 800.
    EXPECT_EQ(processPercentCeiling(8), 800);
    // With zero cores the ceiling falls back to 100, so 150 is rejected.
    EXPECT_FALSE(processPercent(150, 0));
}

TEST(PlausibleValue, TextsHoldFiniteFiguresToTheirBounds)
{
    using namespace PlausibleValue;
    // -5 clamps up to 0 and 1e300 clamps down to 100.
    EXPECT_EQ(shownPercent(-5), 0);
    EXPECT_EQ(shownPercent(57), 57);
    EXPECT_EQ(shownPercent(1e300), 100);
    EXPECT_FALSE(shownPercent(kInf));
    EXPECT_FALSE(shownPercent(kNaN));
    EXPECT_EQ(shownProcessPercent(160, 8), 160);
    EXPECT_EQ(shownProcessPercent(1e300, 8), 800);
    EXPECT_EQ(shownProcessPercent(-1, 8), 0);
    EXPECT_FALSE(shownProcessPercent(-kInf, 8));
}
