/*
 * Derives an incident's span and duration and a timeline row's network and battery figures.
 * duration goes through windowEnd and recordedEnd, so every span is clamped to begin no earlier
 * than its start.
 */
#include "incidents/PerformanceIncident.h"

#include "common/Clock.h"
#include "common/PlausibleValue.h"
#include "incidents/IncidentObservation.h"

#include <algorithm>

double PerformanceIncident::duration() const
{
    return duration(Clock::shared().now());
}

std::optional<QDateTime> PerformanceIncident::recordedEnd() const
{
    // An end takes precedence over a recovery start, so a confirmed recovery measures up to its
    // end.
    const std::optional<QDateTime> end = endedAt ? endedAt : recoveryStartedAt;
    if (!end)
        return std::nullopt;
    return std::max(*end, startedAt);
}

QDateTime PerformanceIncident::windowEnd(const QDateTime& now) const
{
    return recordedEnd().value_or(std::max(now, startedAt));
}

double PerformanceIncident::duration(const QDateTime& now) const
{
    // windowEnd is never before startedAt, so the result is never negative; e.g. 90500 ms gives
    // 90.5 s.
    return static_cast<double>(startedAt.msecsTo(windowEnd(now))) / 1000.0;
}

double IncidentTimelineSample::networkBytesPerSecond() const
{
    return countedSpeed(downloadSpeed) + countedSpeed(uploadSpeed);
}

std::optional<double> IncidentTimelineSample::batteryLevel() const
{
    if (!batteryPercentage)
        return std::nullopt;
    return PlausibleValue::percent(static_cast<double>(*batteryPercentage));
}
