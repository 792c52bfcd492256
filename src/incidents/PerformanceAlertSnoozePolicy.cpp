/*
 * Tells whether alerts are snoozed from a stored end time; the one-argument form reads the shared
 * clock.
 */
#include "incidents/PerformanceAlertSnoozePolicy.h"

#include "common/Clock.h"

namespace PerformanceAlertSnoozePolicy {

bool isSnoozed(const std::optional<QDateTime>& until, const QDateTime& at)
{
    // An invalid end time counts as no snooze.
    if (!until || !until->isValid())
        return false;
    return *until > at;
}

bool isSnoozed(const std::optional<QDateTime>& until)
{
    return isSnoozed(until, Clock::shared().now());
}

} // namespace PerformanceAlertSnoozePolicy
