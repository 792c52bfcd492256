/*
 * Checks how MemoryPressureLevels maps a percentage estimate to a level and converts between
 * levels and raw integers.
 */
#include "monitoring/MemoryPressureLevel.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace MemoryPressureLevels;

TEST(MemoryPressureLevel, EstimateBounds)
{
    // 50 and 80 are the inclusive lower bounds of warning and critical; negative and NaN estimates
    // count as normal.
    EXPECT_EQ(fromEstimate(50.0), MemoryPressureLevel::warning);
    EXPECT_EQ(fromEstimate(80.0), MemoryPressureLevel::critical);
    EXPECT_EQ(fromEstimate(49.99), MemoryPressureLevel::normal);
    EXPECT_EQ(fromEstimate(-1.0), MemoryPressureLevel::normal);
    EXPECT_EQ(fromEstimate(std::nan("")), MemoryPressureLevel::normal);
}

TEST(MemoryPressureLevel, RawValuesAndLabels)
{
    // Raw values are not contiguous: 3 is rejected while 4 is critical.
    EXPECT_FALSE(fromRawValue(3));
    EXPECT_FALSE(fromRawValue(-1));
    EXPECT_EQ(fromRawValue(4), MemoryPressureLevel::critical);
    for (auto level : allCases)
        EXPECT_EQ(fromRawValue(rawValue(level)), level);
    EXPECT_EQ(label(MemoryPressureLevel::warning), QStringLiteral("Warning"));
    EXPECT_TRUE(isElevated(MemoryPressureLevel::warning));
    EXPECT_FALSE(isElevated(MemoryPressureLevel::unavailable));
}
