#pragma once

#include <QDateTime>
#include <optional>

// Whether performance notifications are snoozed. Holds no state: the settings
// store keeps the end of the snooze and passes it in.
namespace PerformanceAlertSnoozePolicy {

// True exactly when `until` is present and strictly later than `at`: at the
// very moment `until`, alerts are no longer snoozed.
bool isSnoozed(const std::optional<QDateTime>& until, const QDateTime& at);
// The same, tested at the current time of the shared clock.
bool isSnoozed(const std::optional<QDateTime>& until);

} // namespace PerformanceAlertSnoozePolicy
