#include "monitoring/MonitoringRefreshGate.h"

#include <cmath>

MonitoringRefreshGate::MonitoringRefreshGate(double interval, std::optional<double> last)
    : minimumInterval(interval >= 0 ? interval : 0) // NaN compares false and becomes 0
    , lastRefreshTime(last)
{
}

bool MonitoringRefreshGate::shouldRefresh(double now)
{
    if (lastRefreshTime && !std::isnan(now) && !std::isnan(*lastRefreshTime) && *lastRefreshTime <= now) {
        const double elapsed = now - *lastRefreshTime;
        if (!std::isnan(elapsed) && elapsed < minimumInterval)
            return false;
    }
    lastRefreshTime = now;
    return true;
}
