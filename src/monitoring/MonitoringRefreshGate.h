#pragma once

#include <optional>

// Rate-limits an expensive query: answers whether enough time has passed
// since the last refresh, on the uptime clock, and records the time when it
// says yes. Its owner keeps it under the owner's lock.
struct MonitoringRefreshGate {
    double minimumInterval = 0;            // seconds, never negative
    std::optional<double> lastRefreshTime; // none: never refreshed

    explicit MonitoringRefreshGate(double minimumInterval, std::optional<double> lastRefreshTime = std::nullopt);

    bool shouldRefresh(double now);
};
