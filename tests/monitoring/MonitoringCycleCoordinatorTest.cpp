/*
 * Checks that MonitoringCycleCoordinator runs one operation at a time. While a first run is held
 * open on another thread, further runs from this thread or another return skippedAlreadyRunning
 * without calling their function. Once the first run finishes, a new run completes normally.
 */
#include "monitoring/MonitoringCycleCoordinator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using Outcome = MonitoringCycleCoordinator::Outcome;

TEST(MonitoringCycleCoordinator, SkipsAnOperationAskedForWhileOneRuns)
{
    MonitoringCycleCoordinator coordinator;
    std::promise<void> entered, leave;
    std::shared_future<void> mayLeave = leave.get_future().share();
    int runs = 0;

    // The worker sets entered only after incrementing runs and then blocks on mayLeave, so the
    // checks below happen while the first run is still inside.
    auto first = std::async(std::launch::async, [&] {
        return coordinator.run([&] {
            ++runs;
            entered.set_value();
            mayLeave.wait();
        });
    });
    entered.get_future().wait();
    EXPECT_TRUE(coordinator.isRunning());

    // Answered at once, without running, from any thread.
    bool secondRan = false;
    EXPECT_EQ(coordinator.run([&] { secondRan = true; }), Outcome::skippedAlreadyRunning);
    auto third = std::async(std::launch::async, [&] { return coordinator.run([&] { secondRan = true; }); });
    EXPECT_EQ(third.get(), Outcome::skippedAlreadyRunning);
    EXPECT_FALSE(secondRan);

    leave.set_value();
    EXPECT_EQ(first.get(), Outcome::completed);
    EXPECT_FALSE(coordinator.isRunning());

    // Nothing was remembered: the next one runs.
    EXPECT_EQ(coordinator.run([&] { ++runs; }), Outcome::completed);
    // runs is 2, counting only the first and the last run; the skipped calls never touched it.
    EXPECT_EQ(runs, 2);
}
