/*
 * Checks that a sleep runs its full time until cancel() is called from another thread, after which
 * the sleep under way and every later sleep return false at once.
 */
#include "monitoring/CancellableSleeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(CancellableSleeper, SleepsUntilCancelledThenNoLonger)
{
    CancellableSleeper sleeper;
    EXPECT_TRUE(sleeper.sleep(1ms));

    const auto start = std::chrono::steady_clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(20ms);
        sleeper.cancel();
    });
    EXPECT_FALSE(sleeper.sleep(60s));
    canceller.join();
    // The 10 s bound is far below the 60 s sleep, so the sleep must have ended on cancel.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    // Every later sleep ends at once.
    EXPECT_FALSE(sleeper.sleep(60s));
}
