#include "monitoring/MonitoringRefreshGate.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(MonitoringRefreshGate, AnswersByTheTimeSinceTheLastRefresh)
{
    MonitoringRefreshGate gate(5);
    EXPECT_TRUE(gate.shouldRefresh(100));
    EXPECT_FALSE(gate.shouldRefresh(104.9));
    EXPECT_EQ(gate.lastRefreshTime, 100);
    EXPECT_TRUE(gate.shouldRefresh(105));
    // A clock that went backwards refreshes and restarts from there.
    EXPECT_TRUE(gate.shouldRefresh(50));
    EXPECT_EQ(gate.lastRefreshTime, 50);
    EXPECT_FALSE(gate.shouldRefresh(54));
    EXPECT_TRUE(gate.shouldRefresh(std::nan("")));
    EXPECT_TRUE(gate.shouldRefresh(1));

    MonitoringRefreshGate primed(10, 100);
    EXPECT_FALSE(primed.shouldRefresh(105));
    EXPECT_TRUE(primed.shouldRefresh(110));
}

TEST(MonitoringRefreshGate, NegativeOrMissingIntervalsBecomeZero)
{
    for (double interval : { -3.0, std::nan("") }) {
        MonitoringRefreshGate gate(interval);
        EXPECT_EQ(gate.minimumInterval, 0);
        EXPECT_TRUE(gate.shouldRefresh(1));
        EXPECT_TRUE(gate.shouldRefresh(1));
    }
}
