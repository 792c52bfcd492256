/*
 * Turns successive battery readings into alert decisions by comparing each reading with the
 * previous one kept in the tracker.
 */
#include "monitoring/BatteryAlertTracker.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<int, 10> kMilestones { 100, 90, 80, 70, 60, 50, 40, 30, 20, 10 };
}

BatteryAlertDecision BatteryAlertTracker::observe(int percentage, bool isPluggedIn, int lowThreshold,
                                                  bool lowBatteryEnabled)
{
    const int p = std::clamp(percentage, 0, 100);
    BatteryAlertDecision decision;

    const auto applyLowBatteryTest = [&] {
        // At or below the threshold counts as low; e.g. threshold 20 with a reading of 20 passes.
        const bool passes = lowBatteryEnabled && !isPluggedIn && p <= lowThreshold;
        if (passes && !lowBatterySentThisCycle) {
            lowBatterySentThisCycle = true;
            decision.shouldNotifyLowBattery = true;
        }
    };

    // On the first reading there is no earlier level to compare, so only the low-battery test
    // runs.
    if (!lastPercentage || !lastPluggedInState) {
        applyLowBatteryTest();
    } else if (*lastPluggedInState != isPluggedIn) {
        if (isPluggedIn)
            lowBatterySentThisCycle = false;
        applyLowBatteryTest();
    } else if (isPluggedIn) {
        lowBatterySentThisCycle = false;
    } else {
        // Example: 52 then 28 crosses 50, 40 and 30; the loop keeps overwriting, leaving 30.
        if (p < *lastPercentage) {
            for (int mark : kMilestones) {
                if (p <= mark && *lastPercentage > mark)
                    decision.dischargeMilestone = mark; // the list runs downwards: the last is the lowest
            }
        }
        applyLowBatteryTest();
    }

    lastPercentage = p;
    lastPluggedInState = isPluggedIn;
    return decision;
}
