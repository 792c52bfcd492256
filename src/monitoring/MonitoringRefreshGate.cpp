/*
 * Decides from uptime seconds whether enough time has passed to refresh again, recording each
 * approved refresh.
 */
#include "monitoring/MonitoringRefreshGate.h"

#include <cmath>

MonitoringRefreshGate::MonitoringRefreshGate(double interval, std::optional<double> last)
    : minimumInterval(interval >= 0.0 ? interval : 0.0) // NaN compares false too
    , lastRefreshTime(last)
{
}

bool MonitoringRefreshGate::shouldRefresh(double now)
{
    bool refresh = false;
    if (!lastRefreshTime) {
        refresh = true;
    } else {
        const double last = *lastRefreshTime;
        // A clock that went back or a NaN reopens the gate, so a bad timestamp cannot keep it shut
        // for good.
        if (std::isnan(now) || std::isnan(last) || last > now) {
            refresh = true;
        } else {
            const double elapsed = now - last;
            // elapsed is NaN only when both times are the same infinity.
            refresh = std::isnan(elapsed) || elapsed >= minimumInterval;
        }
    }
    if (refresh)
        lastRefreshTime = now;
    return refresh;
}
