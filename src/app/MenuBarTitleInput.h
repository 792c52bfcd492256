#pragma once

#include "monitoring/MemoryPressureLevel.h"
#include "settings/BatteryMenuBarVisibility.h"
#include "settings/GaugeValueMode.h"
#include "settings/GraphTheme.h"
#include "settings/GraphType.h"
#include "settings/MenuBarStyle.h"
#include "settings/NetworkDirection.h"
#include "settings/NetworkDisplayMode.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class AppSettings;

// The menu-bar settings one title reads, taken at the start of a render.
struct MenuBarSettings {
    MenuBarStyle menuBarStyle = MenuBarStyle::classic;
    bool showIcons = true;
    bool showMenuBarAppIcon = true;
    bool collapseMenuBarMetrics = false;
    QString primaryMenuBarMetric = QStringLiteral("CPU");
    QStringList menuBarOrder;
    bool showCPU = true;
    bool showCPUGraph = false;
    bool showRAM = true;
    bool showMemoryPressure = true;
    bool showDisk = false;
    bool showNetwork = false;
    bool showBluetoothDevices = false;
    bool showBluetoothCount = false;
    BatteryMenuBarVisibility batteryMenuBarVisibility = BatteryMenuBarVisibility::unpluggedOnly;
    NetworkDirection networkDirection = NetworkDirection::both;
    NetworkDisplayMode networkDisplayMode = NetworkDisplayMode::inline_;
    bool enableSmartColors = true;
    bool enableRenderCache = true;
    GraphTheme graphTheme = GraphTheme::classic;
    GraphType graphType = GraphType::bars;
    GaugeValueMode gaugeValueMode = GaugeValueMode::remaining;

    static MenuBarSettings read(const AppSettings& settings);
};

// The live values one title reads: the system monitor's published values and
// display texts, the Bluetooth peripherals and the recording state.
struct MenuBarMonitorValues {
    double cpuUsage = 0;
    std::vector<double> cpuHistory;
    double ramTotal = 0;
    double ramUsedFraction = 0;
    double ramAvailableFraction = 0;
    QString formattedRAM;
    MemoryPressureLevel displayedMemoryPressureLevel = MemoryPressureLevel::normal;
    QString formattedMemoryPressure;
    double diskTotal = 0;
    double diskFree = 0;
    QString formattedDisk;
    std::optional<int> batteryPercentage;
    QString formattedBattery;
    bool isBatteryCharging = false;
    bool isBatteryPluggedIn = false;
    bool isLowPowerModeEnabled = false;
    QString formattedUpload;
    QString formattedDownload;
    QString tooltipText;
    int bluetoothDeviceCount = 0;
    bool isRecording = false;
    QString sessionElapsedString;
};

// Everything one title is made from.
struct MenuBarTitleInput {
    MenuBarSettings settings;
    MenuBarMonitorValues values;
    // The pointer is over the item or the popover is shown.
    bool expanded = false;
    // The appearance of the bar the item sits in.
    bool dark = false;
};
