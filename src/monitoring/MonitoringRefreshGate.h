#pragma once

#include <optional>

// Rate-limits a sampler's expensive query: before each query the sampler asks
// whether at least minimumInterval seconds (system uptime) have passed since
// the last refresh. A plain value without a lock; its owner guards it.
struct MonitoringRefreshGate {
    explicit MonitoringRefreshGate(double minimumInterval, std::optional<double> lastRefreshTime = std::nullopt);

    // True, and records now as the last refresh, when the gate never refreshed,
    // when now lies before the last refresh (or either is not a number), or
    // when at least minimumInterval has passed; false otherwise, unchanged.
    bool shouldRefresh(double now);

    double minimumInterval;
    std::optional<double> lastRefreshTime;
};
