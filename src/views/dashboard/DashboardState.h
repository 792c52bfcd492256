#pragma once

#include "alerts/SmartAlertAIContext.h"
#include "alerts/SmartAlertDestination.h"
#include "common/NamedColor.h"
#include "monitoring/BluetoothDevice.h"
#include "monitoring/DiskMonitor.h"
#include "monitoring/MemoryPressureLevel.h"
#include "monitoring/ProcessDetail.h"
#include "monitoring/SystemMonitor.h"
#include "settings/DashboardStyle.h"
#include "settings/GaugeValueMode.h"
#include "settings/NetworkDirection.h"

#include <QList>
#include <QString>
#include <optional>

class AppSettings;
class BluetoothMonitor;
class SmartAlertMonitor;

// The alert monitor's one alert as a whole, as it stood at one moment: what
// a banner shows and acts on. Two reads are the same alert when they are equal.
struct DashboardAlert {
    std::optional<QString> title;
    std::optional<QString> message;
    QString icon;
    NamedColor color = NamedColor::Purple;
    std::optional<QString> process;
    SmartAlertDestination destination = SmartAlertDestination::none;
    std::optional<SmartAlertAIContext> aiContext;

    bool operator==(const DashboardAlert&) const = default;
    // The alert the monitor holds now (main thread).
    static DashboardAlert read(const SmartAlertMonitor& alerts);
};

// Everything the dashboard shows, read at one moment from the monitor, the
// settings, the alert monitor and the Bluetooth list. The presenter works
// on this value alone, so tests fill it in directly.
struct DashboardState {
    // Settings.
    DashboardStyle style = DashboardStyle::detailed;
    GaugeValueMode gaugeValueMode = GaugeValueMode::remaining;
    NetworkDirection networkDirection = NetworkDirection::both;
    bool showBluetoothDevices = false;
    double refreshInterval = 2.0; // seconds between two samples

    // The monitor.
    double cpuUsage = 0;
    QList<double> cpuHistory;
    QList<SystemMonitor::NetworkSample> networkHistory;
    double ramTotal = 0;
    double ramActive = 0;
    double ramWired = 0;
    double ramCompressed = 0;
    double ramSwap = 0;
    double ramUsedBytes = 0;
    double ramAvailableBytes = 0;
    double ramUsedFraction = 0;
    double ramAvailableFraction = 0;
    double diskFree = 0;
    double diskTotal = 0;
    QString formattedDisk;
    DiskMonitor::SMARTStatus diskSmartStatus = DiskMonitor::SMARTStatus::unknown;
    std::optional<int> batteryPercentage;
    bool isBatteryCharging = false;
    bool isBatteryPluggedIn = false;
    bool isLowPowerModeEnabled = false;
    std::optional<int> batteryTimeRemaining; // minutes
    std::optional<int> batteryCycleCount;
    std::optional<int> batteryHealth;
    QString thermalState = QStringLiteral("Nominal");
    MemoryPressureLevel memoryPressureLevel = MemoryPressureLevel::unavailable;
    MemoryPressureLevel estimatedMemoryPressureLevel = MemoryPressureLevel::normal;
    double memoryPressurePercentage = 0;
    QString formattedUpload;
    QString formattedDownload;
    QList<ProcessDetail> allProcesses;
    QList<ProcessDetail> topCPU;
    QList<ProcessDetail> topRAM;
    // The status summary engine's sentence for the same moment.
    QString statusSummary;

    // The smart alert.
    std::optional<QString> alertTitle;
    std::optional<QString> alertMessage;
    QString alertIcon;
    NamedColor alertColor = NamedColor::Purple;
    std::optional<QString> alertProcess;
    SmartAlertDestination alertDestination = SmartAlertDestination::none;
    std::optional<SmartAlertAIContext> alertAIContext;
    DashboardAlert alert() const;

    // Connected Bluetooth peripherals, sorted by name.
    QList<BluetoothDevice> bluetoothDevices;

    // Fixed facts of the running machine.
    QString cpuModel;
    QString systemName;           // "Debian GNU/Linux"
    QString systemNameAndVersion; // "Debian GNU/Linux 12"
    QString machineNoun;          // "computer"

    // Reads the live objects (main thread); the lists are shared, not copied.
    static DashboardState read(const SystemMonitor& monitor, const AppSettings& settings,
                               const SmartAlertMonitor& alerts, const BluetoothMonitor* bluetooth);
    // The fixed facts only (cpu model, system name), from the platform.
    void readMachineFacts();
};
