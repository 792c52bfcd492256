/*
 * Reads the first usable power source and caches its details behind a refresh gate, so calls
 * within one interval return the cached copy. A failed query keeps the last details rather than
 * clearing them.
 */
#include "monitoring/BatteryMonitor.h"

#include <algorithm>
#include <limits>

BatteryMonitor::BatteryMonitor()
    : BatteryMonitor(PowerSourceInfoSource::createDefault())
{
}

BatteryMonitor::BatteryMonitor(std::unique_ptr<PowerSourceInfoSource> source)
    : m_source(std::move(source))
{
}

std::optional<int> BatteryMonitor::percent(qint64 part, qint64 whole)
{
    if (whole < 1)
        return std::nullopt;
    if (part <= 0)
        return 0;
    if (part >= whole)
        return 100;
    // part < whole here; keep the product from overflowing for huge values.
    if (part > std::numeric_limits<qint64>::max() / 100)
        return static_cast<int>(part / (whole / 100));
    // Example: 37 of 50 gives 3700 / 50 = 74.
    return static_cast<int>(part * 100 / whole);
}

std::optional<BatteryMonitor::BatteryDetails> BatteryMonitor::getBatteryUsage(double now)
{
    {
        std::lock_guard lock(m_stateLock);
        // Only the gate check holds the lock; the query runs outside it, so a slow query does not
        // block readers of the cache.
        if (!m_refreshGate.shouldRefresh(now))
            return m_cachedDetails;
    }
    const auto details = query();
    std::lock_guard lock(m_stateLock);
    if (details)
        m_cachedDetails = details;
    return m_cachedDetails;
}

void BatteryMonitor::invalidateCache()
{
    std::lock_guard lock(m_stateLock);
    // A new gate lets the next call query at once.
    m_refreshGate = MonitoringRefreshGate(refreshInterval);
}

std::optional<BatteryMonitor::BatteryDetails> BatteryMonitor::query()
{
    if (!m_source)
        return std::nullopt;
    const auto sources = m_source->powerSources();
    if (!sources)
        return std::nullopt;

    for (const PowerSourceDescription& source : *sources) {
        // A source missing capacity, a usable maximum or a charging flag is skipped; the first
        // complete one is used.
        if (!source.currentCapacity || !source.maxCapacity || *source.maxCapacity < 1 || !source.isCharging)
            continue;

        BatteryDetails details;
        details.isCharging = *source.isCharging;
        const auto minutes = details.isCharging ? source.timeToFullCharge : source.timeToEmpty;
        // Only estimates from 1 to 5999 minutes are kept; 0 or anything at the limit leaves
        // timeRemaining empty.
        if (minutes && *minutes >= 1 && *minutes < kTimeRemainingLimit)
            details.timeRemaining = static_cast<int>(*minutes);
        // maxCapacity is at least 1 here, so percent always yields a value.
        details.percentage = *percent(*source.currentCapacity, *source.maxCapacity);
        // Without a reported power state, charging is taken to mean plugged in.
        details.isPluggedIn = source.powerSourceState ? *source.powerSourceState == PowerSourceInfoSource::acPower
                                                      : details.isCharging;

        if (const auto controller = m_source->batteryController()) {
            // A cycle count outside the int range is dropped, not truncated.
            if (controller->cycleCount && *controller->cycleCount >= std::numeric_limits<int>::min()
                && *controller->cycleCount <= std::numeric_limits<int>::max())
                details.cycleCount = static_cast<int>(*controller->cycleCount);
            if (controller->rawMaxCapacity && controller->designCapacity)
                details.healthPercent = percent(*controller->rawMaxCapacity, *controller->designCapacity);
        }
        return details;
    }
    return std::nullopt;
}
