#pragma once

#include "monitoring/MemoryPressureLevel.h"

#include <QString>
#include <vector>

// The live values of the monitor that an explanation of the current machine
// carries, copied on the main thread when the request is made.
struct AILiveContext {
    struct Process {
        QString name;
        double cpuUsage = 0.0; // percent of one core
        quint64 residentBytes = 0;
    };

    // The monitor's five leaders by CPU, highest first.
    std::vector<Process> topCPU;
    // Every process of the last sample, in the sampler's order.
    std::vector<Process> allProcesses;
    // The last CPU loads in percent, oldest first.
    std::vector<double> cpuHistory;
    // "Nominal", "Fair", "Serious", "Critical" or "Unknown".
    QString thermalState;
    MemoryPressureLevel memoryPressureLevel = MemoryPressureLevel::unavailable;
    double memoryPressurePercentage = 0.0;
    double ramFree = 0.0; // bytes
    double ramSwap = 0.0; // bytes
};
