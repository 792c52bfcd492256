/*
 * Drives one tracker through sequences of observe calls, each decided against the percentage and
 * adapter state kept from the call before. The tests pin two results: a low-battery notice given
 * once per unplugged discharge below the threshold, and a milestone naming the multiple of ten
 * just passed.
 */
#include "monitoring/BatteryAlertTracker.h"

#include <gtest/gtest.h>

namespace {
constexpr int kThreshold = 20;
}

TEST(BatteryAlertTracker, LowBatteryOncePerDischarge)
{
    BatteryAlertTracker tracker;
    EXPECT_TRUE(tracker.observe(18, false, kThreshold, true).shouldNotifyLowBattery); // first observation
    const auto next = tracker.observe(9, false, kThreshold, true);
    EXPECT_FALSE(next.shouldNotifyLowBattery);
    EXPECT_EQ(next.dischargeMilestone, 10);
    // Connected: re-armed, never notified while connected.
    EXPECT_FALSE(tracker.observe(9, true, kThreshold, true).shouldNotifyLowBattery);
    EXPECT_FALSE(tracker.observe(12, true, kThreshold, true).shouldNotifyLowBattery);
    // Unplugged below the threshold: notified again.
    EXPECT_TRUE(tracker.observe(12, false, kThreshold, true).shouldNotifyLowBattery);
}

TEST(BatteryAlertTracker, Milestones)
{
    struct Case {
        int from, to;
        std::optional<int> milestone;
    };
    // Each case runs from→to on a fresh tracker with threshold 0 and notices off. The milestone is
    // the lowest multiple of ten, 10 or more, that is at or above the new reading and below the
    // old one. So 35→8 reports 10, 50→49 and a rising 40→45 report none, and 5→0 reports none
    // because 0 does not count.
    for (const Case& c : std::vector<Case> { { 51, 50, 50 }, { 50, 49, std::nullopt }, { 35, 8, 10 },
                                             { 100, 90, 90 }, { 61, 60, 60 }, { 40, 45, std::nullopt },
                                             { 11, 0, 10 }, { 5, 0, std::nullopt } }) {
        BatteryAlertTracker tracker;
        tracker.observe(c.from, false, 0, false);
        const auto decision = tracker.observe(c.to, false, 0, false);
        EXPECT_EQ(decision.dischargeMilestone, c.milestone) << c.from << "→" << c.to;
        EXPECT_EQ(decision.crossedLowerMilestone(), c.milestone.has_value());
        EXPECT_FALSE(decision.shouldNotifyLowBattery);
    }
}

TEST(BatteryAlertTracker, NoMilestoneAcrossAnAdapterChange)
{
    BatteryAlertTracker tracker;
    tracker.observe(55, true, kThreshold, true);
    // Both drops pass a multiple of ten, but each spans an adapter change, so neither reports a
    // milestone.
    EXPECT_FALSE(tracker.observe(45, false, kThreshold, true).dischargeMilestone);
    EXPECT_FALSE(tracker.observe(35, true, kThreshold, true).dischargeMilestone);
}

TEST(BatteryAlertTracker, PercentagesAreClampedBeforeUseAndStorage)
{
    BatteryAlertTracker tracker;
    tracker.observe(120, false, kThreshold, true);
    EXPECT_EQ(tracker.lastPercentage, 100);
    EXPECT_EQ(tracker.observe(95, false, kThreshold, true).dischargeMilestone, std::nullopt);
    // Clamped to 0, so from 95 the lowest multiple passed is 10.
    const auto low = tracker.observe(-5, false, kThreshold, true);
    EXPECT_EQ(tracker.lastPercentage, 0);
    EXPECT_TRUE(low.shouldNotifyLowBattery);
    EXPECT_EQ(low.dischargeMilestone, 10);
}

TEST(BatteryAlertTracker, NotificationsOffStillFollowTheDischarge)
{
    BatteryAlertTracker tracker;
    tracker.observe(30, false, kThreshold, false);
    const auto off = tracker.observe(19, false, kThreshold, false);
    EXPECT_FALSE(off.shouldNotifyLowBattery);
    // Below the threshold but not counted as notified while notices are off, so the discharge
    // stays armed.
    EXPECT_EQ(off.dischargeMilestone, 20);
    // Turned on again: the discharge followed all along decides.
    EXPECT_TRUE(tracker.observe(18, false, kThreshold, true).shouldNotifyLowBattery);
    EXPECT_FALSE(tracker.observe(17, false, kThreshold, true).shouldNotifyLowBattery);
}
