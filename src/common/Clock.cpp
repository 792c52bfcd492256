/*
 * Hands out the process-wide clock: a swapped-in one when set, the system clock otherwise; the
 * acquire load pairs with setShared()'s release store.
 */
#include "common/Clock.h"

#include <atomic>
#include <ctime>

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_shared { nullptr };
} // namespace

Clock& Clock::shared()
{
    Clock* clock = g_shared.load(std::memory_order_acquire);
    return clock ? *clock : g_systemClock;
}

void Clock::setShared(Clock* clock)
{
    g_shared.store(clock, std::memory_order_release);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

double SystemClock::uptime() const
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
