/*
 * Pins down MonitoringRefreshGate::shouldRefresh. It answers true on the first call, on a time at
 * least minimumInterval past lastRefreshTime, on a time earlier than the stored one and on NaN.
 * Each true answer stores the time it was given.
 */
#include "monitoring/MonitoringRefreshGate.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(MonitoringRefreshGate, RefreshesFirstThenAfterTheInterval)
{
    MonitoringRefreshGate gate(5.0);
    EXPECT_TRUE(gate.shouldRefresh(100.0));
    // 104.9 − 100 = 4.9 is below 5 and is refused; 105.0 − 100 reaches exactly 5 and passes, so
    // the bound is inclusive.
    EXPECT_FALSE(gate.shouldRefresh(104.9));
    EXPECT_EQ(gate.lastRefreshTime, 100.0); // a refused call changes nothing
    EXPECT_TRUE(gate.shouldRefresh(105.0));
    EXPECT_EQ(gate.lastRefreshTime, 105.0);
}

TEST(MonitoringRefreshGate, ClockGoingBackRefreshesAndRestartsFromThatTime)
{
    MonitoringRefreshGate gate(5.0);
    ASSERT_TRUE(gate.shouldRefresh(100.0));
    EXPECT_TRUE(gate.shouldRefresh(50.0));
    EXPECT_EQ(gate.lastRefreshTime, 50.0);
    // 54 − 50 = 4 is below the interval measured from the new, earlier time.
    EXPECT_FALSE(gate.shouldRefresh(54.0));
}

TEST(MonitoringRefreshGate, NegativeOrNanIntervalBehavesAsZero)
{
    for (double interval : { -3.0, std::nan("") }) {
        MonitoringRefreshGate gate(interval);
        EXPECT_EQ(gate.minimumInterval, 0.0);
        EXPECT_TRUE(gate.shouldRefresh(1.0));
        // With the interval clamped to 0, the same time passes twice in a row.
        EXPECT_TRUE(gate.shouldRefresh(1.0));
    }
}

TEST(MonitoringRefreshGate, StartsFromAGivenLastRefresh)
{
    MonitoringRefreshGate gate(10.0, 100.0);
    // The constructor's second argument acts as a past refresh: 105 is only 5 past 100 and is
    // refused, while 110 reaches 10 and passes.
    EXPECT_FALSE(gate.shouldRefresh(105.0));
    EXPECT_TRUE(gate.shouldRefresh(110.0));
}

TEST(MonitoringRefreshGate, NanTimesAlwaysRefresh)
{
    MonitoringRefreshGate gate(10.0, 100.0);
    EXPECT_TRUE(gate.shouldRefresh(std::nan("")));
    EXPECT_TRUE(gate.shouldRefresh(100.0)); // the stored NaN refreshes too
}
