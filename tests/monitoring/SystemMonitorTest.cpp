// The sampling loop: when cycles run, how they keep from overlapping, the
// extra cycles asked for by the popover and by power-source changes, and
// quitting while a cycle runs.
#include "MonitorHarness.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace monitortest;
using namespace std::chrono_literals;

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

} // namespace

TEST(SystemMonitorLoop, FirstCycleAtOnceThenSleepsForTheIntervalReadBeforeEachSleep)
{
    MonitorHarness h;
    h.settings.refreshFrequency = RefreshFrequency::high;
    SystemMonitor& monitor = h.start(true);
    std::vector<std::size_t> sleepsAtPublication;
    const auto subscription = monitor.cpuUsage.subscribe(
        [&](double) { sleepsAtPublication.push_back(h.sleeper->requests().size()); });

    // The first cycle publishes before any sleep; the loop sleeps only once
    // the publication has ended.
    ASSERT_TRUE(waitFor([&] { return sleepsAtPublication.size() == 1; }));
    EXPECT_EQ(sleepsAtPublication[0], 0u);
    ASSERT_TRUE(h.sleeper->waitForBlockedSleeps(1));

    // A change during a sleep applies from the next sleep.
    h.settings.refreshFrequency = RefreshFrequency::low;
    h.sleeper->wakeOne();
    ASSERT_TRUE(waitFor([&] { return sleepsAtPublication.size() == 2; }));
    EXPECT_EQ(sleepsAtPublication[1], 1u);
    ASSERT_TRUE(h.sleeper->waitForBlockedSleeps(2));

    h.settings.refreshFrequency = RefreshFrequency::normal;
    h.sleeper->wakeOne();
    ASSERT_TRUE(h.sleeper->waitForBlockedSleeps(3));
    EXPECT_EQ(h.sleeper->requests(), (std::vector<FakeSleeper::Duration> { 1s, 3s, 2s }));
    EXPECT_EQ(h.samplers->cpuCalls.load(), 3);
}

TEST(SystemMonitorLoop, PowerSourceChangeRetriesWhileACycleRunsAtMostFiveTimes)
{
    // The retries' short sleeps pass at once; the loop's sleeps wait.
    MonitorHarness h([](FakeSleeper::Duration d) { return d < 1s; });
    h.samplers->hold();
    SystemMonitor& monitor = h.start(true);
    int publications = 0;
    const auto subscription = monitor.cpuUsage.subscribe([&](double) { ++publications; });
    ASSERT_TRUE(waitFor([&] { return h.samplers->isHeld(); }));

    // Two changes in quick succession: two independent sequences of five
    // skipped attempts, each invalidating the battery cache (never the disk's).
    (*h.powerSourceChanged)();
    (*h.powerSourceChanged)();
    ASSERT_TRUE(waitFor([&] { return h.samplers->batteryInvalidations.load() == 10; }));

    h.samplers->release();
    ASSERT_TRUE(waitFor([&] { return publications == 1; }));
    ASSERT_TRUE(h.sleeper->waitForBlockedSleeps(1));

    // With no cycle running, the first attempt runs one.
    (*h.powerSourceChanged)();
    ASSERT_TRUE(waitFor([&] { return publications == 2; }));
    // Five and five skipped attempts and the one that ran.
    EXPECT_EQ(h.samplers->batteryInvalidations.load(), 11);
    h.destroyMonitor(); // waits for every retry to end

    std::vector<FakeSleeper::Duration> retrySleeps;
    for (const auto& d : h.sleeper->requests()) {
        if (d < 1s)
            retrySleeps.push_back(d);
    }
    EXPECT_EQ(std::count(retrySleeps.begin(), retrySleeps.end(), 100ms), 3);
    EXPECT_EQ(std::count(retrySleeps.begin(), retrySleeps.end(), 200ms), 8);
    EXPECT_EQ(retrySleeps.size(), 11u);
}

TEST(SystemMonitorLoop, PopoverRefreshInvalidatesCachesAtOnceThenRunsACycle)
{
    MonitorHarness h;
    SystemMonitor& monitor = h.start(true);
    int publications = 0;
    const auto subscription = monitor.cpuUsage.subscribe([&](double) { ++publications; });
    ASSERT_TRUE(waitFor([&] { return publications == 1; }));
    ASSERT_TRUE(h.sleeper->waitForBlockedSleeps(1));

    monitor.refreshRateLimitedMetrics();
    EXPECT_EQ(h.samplers->batteryInvalidations.load(), 1);
    EXPECT_EQ(h.samplers->diskInvalidations.load(), 1);
    ASSERT_TRUE(waitFor([&] { return publications == 2; }));
    EXPECT_EQ(h.samplers->cpuCalls.load(), 2);
}

TEST(SystemMonitorLoop, QuittingWhileACycleRunsPublishesNothing)
{
    // Destroyed while a sampler is still working: the sampler finishes, the
    // monitor goes, nothing is published then or later.
    {
        MonitorHarness h;
        h.samplers->hold();
        h.start(true);
        ASSERT_TRUE(waitFor([&] { return h.samplers->isHeld(); }));
        FakeMonitoringSamplers* samplers = h.samplers;
        std::thread releaser([samplers] {
            std::this_thread::sleep_for(50ms);
            samplers->release();
        });
        h.destroyMonitor();
        releaser.join();
        QCoreApplication::processEvents();
        EXPECT_TRUE(h.recorded.log->calls.isEmpty()) << h.recorded.log->calls.join(u',').toStdString();
    }
    // Destroyed with the publication already queued for the main thread.
    {
        MonitorHarness h;
        h.start(true);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (h.samplers->processCalls.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(20ms);
        h.destroyMonitor(); // the loop's thread has ended: whatever it queued is posted
        QCoreApplication::processEvents();
        EXPECT_TRUE(h.recorded.log->calls.isEmpty()) << h.recorded.log->calls.join(u',').toStdString();
    }
}

TEST(SystemMonitorLoop, LowPowerFlagStartsFromTheSystemAndFollowsItsNotice)
{
    MonitorHarness h;
    h.lowPowerMode.enabled = true;
    SystemMonitor& monitor = h.start(false);
    EXPECT_TRUE(monitor.isLowPowerModeEnabled);
    int deliveries = 0;
    const auto subscription = monitor.isLowPowerModeEnabled.subscribe([&](bool) { ++deliveries; });
    h.lowPowerMode.change(false);
    EXPECT_FALSE(monitor.isLowPowerModeEnabled);
    EXPECT_EQ(deliveries, 1);
}
