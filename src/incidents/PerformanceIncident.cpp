#include "incidents/PerformanceIncident.h"

#include "common/Clock.h"
#include "incidents/IncidentObservation.h"

#include <algorithm>
#include <cmath>

double PerformanceIncident::duration() const
{
    return duration(Clock::shared().now());
}

QDateTime PerformanceIncident::windowEnd(const QDateTime& now) const
{
    const QDateTime end = endedAt ? *endedAt : (recoveryStartedAt ? *recoveryStartedAt : now);
    return std::max(end, startedAt);
}

double PerformanceIncident::duration(const QDateTime& now) const
{
    const double seconds = static_cast<double>(startedAt.msecsTo(windowEnd(now))) / 1000.0;
    return (std::isfinite(seconds) && seconds > 0) ? seconds : 0.0;
}

double IncidentTimelineSample::networkBytesPerSecond() const
{
    return countedSpeed(downloadSpeed) + countedSpeed(uploadSpeed);
}
