#pragma once

#include "monitoring/MemoryPressureLevel.h"

#include <QString>
#include <cstdint>
#include <optional>

// The notifications the monitors ask for. Whether one is delivered is the
// notification manager's decision (its switches, snooze and cool-downs).
// Called on the main thread. The base class delivers nothing.
class MonitorNotifications {
public:
    virtual ~MonitorNotifications() = default;

    virtual void notifyBatteryCycleIncreased(int /*from*/, int /*to*/, std::optional<int> /*health*/) {}
    virtual void notifyMemoryPressure(MemoryPressureLevel /*level*/) {}
    virtual void notifyLowBattery(int /*percentage*/) {}
    virtual void notifyBatteryDischargeMilestone(int /*percentage*/) {}
    virtual void notifyLowBluetoothBattery(const QString& /*deviceName*/, std::int64_t /*batteryLevel*/) {}
};
