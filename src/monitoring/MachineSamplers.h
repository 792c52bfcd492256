/*
 * Declares the machine's MonitoringSamplers, which owns each monitor exclusively through
 * unique_ptr and forwards calls to it. Several owned types are only forward-declared, so the
 * destructor is declared here and defined in the source file, where those types are complete.
 */
#pragma once

#include "monitoring/MonitoringSamplers.h"

#include <memory>

// Forward declarations suffice because these types appear only inside unique_ptr members.
class CPUMonitor;
class ProcessMonitor;
class SystemMemoryPressureMonitor;
class ThermalStateSource;

// The samplers of the running machine, created in the order CPU, memory,
// disk (which starts its drive-health query), battery, network, processes,
// then the memory-pressure listener.
class MachineSamplers final : public MonitoringSamplers {
public:
    MachineSamplers();
    ~MachineSamplers() override;

    std::optional<double> cpuUsage() override;
    RAMMonitor::RAMDetails ramUsage() override;
    DiskMonitor::DiskUsage diskUsage(double nowUptime) override;
    std::optional<BatteryMonitor::BatteryDetails> batteryUsage(double nowUptime) override;
    NetworkMonitor::NetworkSpeed networkSpeed() override;
    QList<ProcessDetail> processes(double nowUptime) override;
    void invalidateBatteryCache() override;
    void invalidateDiskUsageCache() override;
    DiskMonitor::SMARTStatus smartStatus() override;
    QString diskModel() override;
    MemoryPressureLevel kernelMemoryPressureLevel() override;
    int thermalState() override;

private:
    // Declaration order fixes construction order and the reverse destruction order; moving
    // m_diskMonitor changes when its drive-health query starts relative to the others.
    std::unique_ptr<CPUMonitor> m_cpuMonitor;
    std::unique_ptr<RAMMonitor> m_ramMonitor;
    std::unique_ptr<DiskMonitor> m_diskMonitor;
    std::unique_ptr<BatteryMonitor> m_batteryMonitor;
    std::unique_ptr<NetworkMonitor> m_networkMonitor;
    std::unique_ptr<ProcessMonitor> m_processMonitor;
    std::unique_ptr<SystemMemoryPressureMonitor> m_systemMemoryPressureMonitor;
    std::unique_ptr<ThermalStateSource> m_thermalState;
};
