#pragma once

#include <optional>

// What one battery observation calls for: the low-battery notice and the
// ten-percent mark the battery has just dropped to.
struct BatteryAlertDecision {
    bool shouldNotifyLowBattery = false;
    std::optional<int> dischargeMilestone; // 10, 20, … 90

    bool crossedLowerMilestone() const { return dischargeMilestone.has_value(); }
    bool operator==(const BatteryAlertDecision&) const = default;
};
