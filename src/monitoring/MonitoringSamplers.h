#pragma once

#include "monitoring/BatteryMonitor.h"
#include "monitoring/DiskMonitor.h"
#include "monitoring/MemoryPressureLevel.h"
#include "monitoring/NetworkMonitor.h"
#include "monitoring/ProcessDetail.h"
#include "monitoring/RAMMonitor.h"

#include <QList>
#include <QString>
#include <optional>

// The readings one sampling cycle takes. A cycle runs on the sampling loop's
// thread or on a task thread (an on-demand cycle), never two at once; the
// cache and drive-health calls may come from any thread.
class MonitoringSamplers {
public:
    virtual ~MonitoringSamplers() = default;

    // None while the CPU counters have nothing earlier to be measured from
    // (the first reading after a start only primes them).
    virtual std::optional<double> cpuUsage() = 0;
    virtual RAMMonitor::RAMDetails ramUsage() = 0;
    // nowUptime: system uptime in seconds when the call runs.
    virtual DiskMonitor::DiskUsage diskUsage(double nowUptime) = 0;
    virtual std::optional<BatteryMonitor::BatteryDetails> batteryUsage(double nowUptime) = 0;
    virtual NetworkMonitor::NetworkSpeed networkSpeed() = 0;
    virtual QList<ProcessDetail> processes(double nowUptime) = 0;

    virtual void invalidateBatteryCache() = 0;
    virtual void invalidateDiskUsageCache() = 0;

    // The drive-health verdict and model the last query stored.
    virtual DiskMonitor::SMARTStatus smartStatus() = 0;
    virtual QString diskModel() = 0;
    // The level of the kernel's latest memory-pressure event.
    virtual MemoryPressureLevel kernelMemoryPressureLevel() = 0;
    // 0 nominal … 3 critical.
    virtual int thermalState() = 0;
};
