#pragma once

#include "monitoring/MemoryPressureLevel.h"
#include "monitoring/ProcessDetail.h"

#include <QList>
#include <QString>
#include <optional>

class SystemMonitor;

// One plain sentence about the machine right now: the first of a fixed list
// of rules that matches (heat, critical or elevated memory pressure, high
// CPU, low battery, worn battery, full disk), else a calm line. Pure and
// cheap: it reads a few values and formats one or two numbers.
namespace StatusSummaryEngine {

// The monitor's values the sentence is made from, named and measured as the
// monitor publishes them.
struct MonitorState {
    QString thermalState = QStringLiteral("Nominal");
    MemoryPressureLevel memoryPressureLevel = MemoryPressureLevel::unavailable; // as the system reports it
    double ramSwap = 0;                      // bytes of swap in use
    double cpuUsage = 0;                     // percent
    QList<ProcessDetail> topCPU;             // busiest first
    QList<ProcessDetail> topRAM;             // busiest first
    std::optional<int> batteryPercentage;
    bool isBatteryCharging = false;
    std::optional<int> batteryTimeRemaining; // minutes
    std::optional<int> batteryHealth;        // percent
    std::optional<int> batteryCycleCount;
    double diskFree = 0;                     // bytes
    double diskTotal = 0;                    // bytes
};

// The values as the monitor publishes them now.
MonitorState stateOf(const SystemMonitor& monitor);

// The sentence for the monitor's current state (main thread).
QString summarize(const SystemMonitor& monitor);
// The sentence for the state; the calm line alternates with the minute of
// the shared clock's current time in the local time zone.
QString summarize(const MonitorState& monitor);

} // namespace StatusSummaryEngine
