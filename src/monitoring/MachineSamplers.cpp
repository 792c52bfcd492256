/*
 * Implements MonitoringSamplers by owning one of each machine monitor and forwarding every call to
 * the matching one, with uptimes passed through unchanged. Members are built in declaration order,
 * so DiskMonitor's constructor starts its drive-health query while MachineSamplers is still being
 * built. Reading memory also polls the kernel pressure monitor, which has no thread or timer of
 * its own here.
 */
#include "monitoring/MachineSamplers.h"

#include "monitoring/CPUMonitor.h"
#include "monitoring/ProcessMonitor.h"
#include "monitoring/SystemMemoryPressureMonitor.h"
#include "platform/MemoryPressureSource.h"
#include "platform/ThermalStateSource.h"

MachineSamplers::MachineSamplers()
    : m_cpuMonitor(std::make_unique<CPUMonitor>())
    , m_ramMonitor(std::make_unique<RAMMonitor>())
    , m_diskMonitor(std::make_unique<DiskMonitor>())
    , m_batteryMonitor(std::make_unique<BatteryMonitor>())
    , m_networkMonitor(std::make_unique<NetworkMonitor>())
    , m_processMonitor(std::make_unique<ProcessMonitor>())
    // The kernel's pressure is read with each cycle's memory reading rather
    // than on a thread and timer of its own.
    , m_systemMemoryPressureMonitor(std::make_unique<SystemMemoryPressureMonitor>(
          MemoryPressureSource::createDefault(), SystemMemoryPressureMonitor::kPollInterval, false))
    , m_thermalState(ThermalStateSource::createDefault())
{
}

// Defined here because the header only forward-declares several owned types, and unique_ptr needs
// complete types where they are deleted.
MachineSamplers::~MachineSamplers() = default;

std::optional<double> MachineSamplers::cpuUsage()
{
    return m_cpuMonitor->getCPUUsage();
}

RAMMonitor::RAMDetails MachineSamplers::ramUsage()
{
    // Polling first makes kernelMemoryPressureLevel reflect this cycle; without a ramUsage call
    // the level is never refreshed.
    m_systemMemoryPressureMonitor->poll();
    return m_ramMonitor->getRAMUsage();
}

DiskMonitor::DiskUsage MachineSamplers::diskUsage(double nowUptime)
{
    return m_diskMonitor->getDiskUsage(nowUptime);
}

std::optional<BatteryMonitor::BatteryDetails> MachineSamplers::batteryUsage(double nowUptime)
{
    return m_batteryMonitor->getBatteryUsage(nowUptime);
}

NetworkMonitor::NetworkSpeed MachineSamplers::networkSpeed()
{
    return m_networkMonitor->getNetworkSpeed();
}

QList<ProcessDetail> MachineSamplers::processes(double nowUptime)
{
    return m_processMonitor->getAllProcesses(false, nowUptime);
}

void MachineSamplers::invalidateBatteryCache()
{
    m_batteryMonitor->invalidateCache();
}

void MachineSamplers::invalidateDiskUsageCache()
{
    m_diskMonitor->invalidateUsageCache();
}

DiskMonitor::SMARTStatus MachineSamplers::smartStatus()
{
    return m_diskMonitor->smartStatus();
}

QString MachineSamplers::diskModel()
{
    return m_diskMonitor->diskModel();
}

MemoryPressureLevel MachineSamplers::kernelMemoryPressureLevel()
{
    // Answers the level from the last poll made by ramUsage.
    return m_systemMemoryPressureMonitor->currentLevel();
}

int MachineSamplers::thermalState()
{
    return m_thermalState->thermalState();
}
