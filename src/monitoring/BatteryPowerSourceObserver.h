#pragma once

#include "platform/PowerSourceChangeSource.h"

#include <functional>
#include <memory>

// Calls its handler on the main thread each time the machine's power source
// changes, from construction until it is destroyed. When the system cannot
// report changes the observer stays silent.
class BatteryPowerSourceObserver {
public:
    explicit BatteryPowerSourceObserver(std::function<void()> onChange);
    BatteryPowerSourceObserver(std::function<void()> onChange, std::unique_ptr<PowerSourceChangeSource> source);
    BatteryPowerSourceObserver(const BatteryPowerSourceObserver&) = delete;
    BatteryPowerSourceObserver& operator=(const BatteryPowerSourceObserver&) = delete;

private:
    std::function<void()> m_onChange;
    std::unique_ptr<PowerSourceChangeSource> m_source;
};
