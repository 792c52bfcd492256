#pragma once

#include "common/NamedColor.h"
#include "monitoring/DiskMonitor.h"
#include "monitoring/MemoryPressureLevel.h"

#include <QString>
#include <array>
#include <optional>

class SystemMonitor;

// The monitor's values that the overview's header and metric cards show,
// read at one moment. The presenter works on this value alone, so tests fill
// it in directly.
struct CenterOverviewState {
    double cpuUsage = 0; // percent
    QString formattedCPU;
    std::optional<QString> topCPUName; // the busiest process, if any
    QString formattedMemoryPressure;
    double memoryPressurePercentage = 0; // the estimate, percent
    MemoryPressureLevel memoryPressureLevel = MemoryPressureLevel::unavailable; // as the kernel reports it
    MemoryPressureLevel displayedMemoryPressureLevel = MemoryPressureLevel::normal;
    QString formattedUpload;
    QString formattedDownload;
    QString formattedDisk;
    DiskMonitor::SMARTStatus diskSmartStatus = DiskMonitor::SMARTStatus::unknown;
    double diskFree = 0;  // bytes
    double diskTotal = 0; // bytes
    QString formattedBattery;
    std::optional<int> batteryPercentage;
    bool isBatteryCharging = false;
    bool isBatteryPluggedIn = false;
    bool isLowPowerModeEnabled = false;
    QString thermalState = QStringLiteral("Nominal");
    QString statusSentence;
    // The running operating system's name, for texts that name it.
    QString systemName;

    // The monitor's values now (main thread).
    static CenterOverviewState read(const SystemMonitor& monitor);
};

// One of the overview's six live cards.
struct CenterMetricCardModel {
    QString id; // "cpu", "memory", "network", "disk", "battery", "thermal"
    QString title;
    QString value;
    std::optional<QString> secondaryValue;
    QString detail;
    QString systemImage;
    NamedColor color = NamedColor::Primary;

    bool operator==(const CenterMetricCardModel&) const = default;
};

// What the overview's header and cards say and in which colours.
namespace CenterOverviewPresenter {

// The status dot and capsule: red for a critical kernel memory pressure or
// a critical thermal state, orange for a warning pressure, a serious thermal
// state or a CPU load of 85 % and more, otherwise green. The estimate of the
// memory pressure never colours it.
NamedColor overallStatusColor(const CenterOverviewState& state);

std::array<CenterMetricCardModel, 6> liveMetricCards(const CenterOverviewState& state);

// The single rules, as the cards apply them.
NamedColor cpuColor(double cpuUsage);
NamedColor diskColor(double diskFree, double diskTotal);
QString memoryDetail(double memoryPressurePercentage);
QString diskDetail(DiskMonitor::SMARTStatus status);

struct BatteryLook {
    QString detail;
    QString systemImage;
    NamedColor color;
    bool operator==(const BatteryLook&) const = default;
};
BatteryLook batteryLook(const CenterOverviewState& state);

struct ThermalLook {
    QString detail;
    NamedColor color;
    bool operator==(const ThermalLook&) const = default;
};
ThermalLook thermalLook(const QString& thermalState, const QString& systemName);

// Header texts; `machineNoun` is the running system's word for the machine.
QString title();
QString subtitle(const QString& machineNoun);
QString refreshTitle();
QString refreshHelp();

} // namespace CenterOverviewPresenter
