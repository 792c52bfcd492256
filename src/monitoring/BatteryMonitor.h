#pragma once

#include "common/Clock.h"
#include "monitoring/MonitoringRefreshGate.h"
#include "platform/PowerSourceInfoSource.h"

#include <memory>
#include <mutex>
#include <optional>

// The internal battery's charge, charging and power state, time remaining,
// cycle count and health, queried at most once per second unless the cache
// is invalidated.
class BatteryMonitor {
public:
    struct BatteryDetails {
        int percentage = 0;     // 0 to 100
        bool isCharging = false;
        bool isPluggedIn = false;
        std::optional<int> timeRemaining; // minutes to full while charging, to empty otherwise
        std::optional<int> cycleCount;
        std::optional<int> healthPercent; // 0 to 100
        bool operator==(const BatteryDetails&) const = default;
    };

    static constexpr double refreshInterval = 1.0;
    // Estimates at or above this many minutes are no estimate.
    static constexpr qint64 kTimeRemainingLimit = 6000;

    BatteryMonitor();
    explicit BatteryMonitor(std::unique_ptr<PowerSourceInfoSource> source);
    BatteryMonitor(const BatteryMonitor&) = delete;
    BatteryMonitor& operator=(const BatteryMonitor&) = delete;

    // now: system uptime in seconds. None when no battery has been seen since
    // the monitor was made; the last details found otherwise.
    std::optional<BatteryDetails> getBatteryUsage(double now = Clock::shared().uptime());
    void invalidateCache();

    // Whole percent of part in whole, in integers, clamped to 0…100; none
    // when whole is below 1.
    static std::optional<int> percent(qint64 part, qint64 whole);

private:
    std::optional<BatteryDetails> query();

    std::mutex m_stateLock;
    std::unique_ptr<PowerSourceInfoSource> m_source;
    MonitoringRefreshGate m_refreshGate { refreshInterval };
    std::optional<BatteryDetails> m_cachedDetails;
};
