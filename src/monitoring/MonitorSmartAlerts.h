#pragma once

#include "monitoring/MemoryPressureLevel.h"
#include "monitoring/ProcessDetail.h"

#include <QList>
#include <QString>
#include <optional>

// What a sampling cycle hands to the smart alerts: the system state with its
// leading processes, the thermal state text and the battery's wear. Called on
// the main thread. The base class ignores all three.
class MonitorSmartAlerts {
public:
    virtual ~MonitorSmartAlerts() = default;

    virtual void checkSystemState(double /*cpuUsage*/, MemoryPressureLevel /*memoryPressure*/,
                                  const std::optional<ProcessDetail>& /*topCpuProcess*/,
                                  const std::optional<ProcessDetail>& /*topRamProcess*/,
                                  const QList<ProcessDetail>& /*allProcesses*/)
    {
    }
    virtual void checkThermalState(const QString& /*state*/) {}
    virtual void checkBatteryLifecycle(std::optional<int> /*cycles*/, std::optional<int> /*health*/) {}
};
