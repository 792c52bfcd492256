/*
 * Builds one DashboardState snapshot by copying the settings, the system monitor's readings, the
 * active smart alert and the connected Bluetooth devices into a single value, then adds the
 * machine's fixed facts. DashboardAlert::read and DashboardState::alert pack the same seven alert
 * fields. read stores the alert as flat fields, and alert() rebuilds it from them so that two
 * snapshots can be compared as one alert. Before the snapshot is returned, the CPU and network
 * histories are cut to a common length.
 */
#include "views/dashboard/DashboardState.h"

#include "alerts/SmartAlertMonitor.h"
#include "alerts/StatusSummaryEngine.h"
#include "monitoring/BluetoothMonitor.h"
#include "monitoring/SystemInfo.h"
#include "platform/RunningSystem.h"
#include "settings/AppSettings.h"
#include "settings/RefreshFrequency.h"

#include <algorithm>

DashboardAlert DashboardAlert::read(const SmartAlertMonitor& alerts)
{
    // The braced list fills DashboardAlert by position, so this order must follow the struct's
    // member order, as must the list in alert() below.
    return { alerts.activeAlertTitle,   alerts.activeAlertMessage,     alerts.activeAlertIcon,
             alerts.activeAlertColor,   alerts.activeAlertProcess,     alerts.activeAlertDestination,
             alerts.activeAlertAIContext };
}

DashboardAlert DashboardState::alert() const
{
    return { alertTitle, alertMessage, alertIcon, alertColor, alertProcess, alertDestination, alertAIContext };
}

DashboardState DashboardState::read(const SystemMonitor& monitor, const AppSettings& settings,
                                    const SmartAlertMonitor& alerts, const BluetoothMonitor* bluetooth)
{
    DashboardState s;
    s.style = settings.dashboardStyle;
    s.gaugeValueMode = settings.gaugeValueMode;
    s.networkDirection = settings.networkDirection;
    s.showBluetoothDevices = settings.showBluetoothDevices;
    // The frequency setting is turned into seconds between two samples. The presenter works from
    // that number, not from the setting.
    s.refreshInterval = RefreshFrequencies::timeInterval(settings.refreshFrequency);

    s.cpuUsage = monitor.cpuUsage;
    s.cpuHistory = monitor.cpuHistory;
    s.networkHistory = monitor.networkHistory;
    // Both charts show the same stretch of sampling, newest last, and so
    // name the same span: the network's list also holds the first cycle,
    // which only primed the counters (its rates are no measurement), and
    // any cycle whose CPU reading failed; the CPU's holds neither. Where
    // one of them has nothing at all, the other still shows what it has.
    if (!s.cpuHistory.isEmpty() && !s.networkHistory.isEmpty()) {
        // The oldest entries are dropped from the front, which keeps the newest. For example, with
        // 58 CPU values and 60 network samples, shared is 58, the network list loses its first 2
        // and the CPU list loses none. If either list is empty, the check above skips the trim, so
        // the other list keeps everything.
        const qsizetype shared = std::min(s.cpuHistory.size(), s.networkHistory.size());
        s.cpuHistory.remove(0, s.cpuHistory.size() - shared);
        s.networkHistory.remove(0, s.networkHistory.size() - shared);
    }
    s.ramTotal = monitor.ramTotal;
    s.ramActive = monitor.ramActive;
    s.ramWired = monitor.ramWired;
    s.ramCompressed = monitor.ramCompressed;
    s.ramSwap = monitor.ramSwap;
    // The monitor's derived RAM figures are worked out once here, at the same moment as the raw
    // fields above. That way the presenter never has to call back into the monitor.
    s.ramUsedBytes = monitor.ramUsedBytes();
    s.ramAvailableBytes = monitor.ramAvailableBytes();
    s.ramUsedFraction = monitor.ramUsedFraction();
    s.ramAvailableFraction = monitor.ramAvailableFraction();
    s.diskFree = monitor.diskFree;
    s.diskTotal = monitor.diskTotal;
    s.formattedDisk = monitor.formattedDisk();
    s.diskSmartStatus = monitor.diskSmartStatus;
    s.batteryPercentage = monitor.batteryPercentage;
    s.isBatteryCharging = monitor.isBatteryCharging;
    s.isBatteryPluggedIn = monitor.isBatteryPluggedIn;
    s.isLowPowerModeEnabled = monitor.isLowPowerModeEnabled;
    s.batteryTimeRemaining = monitor.batteryTimeRemaining;
    s.batteryCycleCount = monitor.batteryCycleCount;
    s.batteryHealth = monitor.batteryHealth;
    s.thermalState = monitor.thermalState;
    s.memoryPressureLevel = monitor.memoryPressureLevel;
    s.estimatedMemoryPressureLevel = monitor.estimatedMemoryPressureLevel;
    s.memoryPressurePercentage = monitor.memoryPressurePercentage;
    s.formattedUpload = monitor.formattedUpload();
    s.formattedDownload = monitor.formattedDownload();
    s.allProcesses = monitor.allProcesses;
    s.topCPU = monitor.topCPU;
    s.topRAM = monitor.topRAM;
    // The summary sentence is taken from the same monitor in the same read, so it describes the
    // same moment as the figures beside it.
    s.statusSummary = StatusSummaryEngine::summarize(monitor);

    // The alert is read as a whole once and then spread into flat fields. alert() can later put it
    // back together unchanged.
    const DashboardAlert alert = DashboardAlert::read(alerts);
    s.alertTitle = alert.title;
    s.alertMessage = alert.message;
    s.alertIcon = alert.icon;
    s.alertColor = alert.color;
    s.alertProcess = alert.process;
    s.alertDestination = alert.destination;
    s.alertAIContext = alert.aiContext;

    // With no Bluetooth monitor, bluetoothDevices stays empty.
    if (bluetooth)
        s.bluetoothDevices = bluetooth->connectedDevices;

    // This step comes last and is also callable on its own, so a state filled in by hand can still
    // get the machine facts.
    s.readMachineFacts();
    return s;
}

void DashboardState::readMachineFacts()
{
    cpuModel = SystemInfo::shared().cpuModel;
    systemName = RunningSystem::name();
    systemNameAndVersion = RunningSystem::nameAndVersion();
    machineNoun = RunningSystem::machineNoun();
}
