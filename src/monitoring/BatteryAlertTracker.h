#pragma once

#include "monitoring/BatteryAlertDecision.h"

#include <optional>

// Remembers the discharge between battery observations: notifies a low
// battery once per discharge (re-armed while the adapter is connected) and
// reports the lowest ten-percent mark a drop on battery has crossed.
struct BatteryAlertTracker {
    bool lowBatterySentThisCycle = false;
    std::optional<int> lastPercentage;
    std::optional<bool> lastPluggedInState;

    BatteryAlertDecision observe(int percentage, bool isPluggedIn, int lowThreshold, bool lowBatteryEnabled);
};
