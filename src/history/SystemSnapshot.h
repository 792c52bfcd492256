#pragma once

#include "monitoring/MemoryPressureLevel.h"

#include <QString>
#include <cstdint>
#include <optional>

// One stored metrics row (or session sample) as read back for charts, trends
// and exports. Numbers stored as NULL read as 0.
struct SystemSnapshot {
    int64_t timestamp = 0;       // seconds since 1970
    double cpuUsage = 0;         // percent
    double ramUsage = 0;         // percent (the estimated memory pressure in rows the monitor writes)
    double diskFree = 0;         // bytes
    double uploadSpeed = 0;      // bytes per second
    double downloadSpeed = 0;    // bytes per second
    double memoryPressure = 0;   // estimated memory pressure, percent
    MemoryPressureLevel memoryPressureState = MemoryPressureLevel::unavailable;
    std::optional<QString> thermalState;
    std::optional<QString> topCPUProcess;
    double topCPUUsage = 0;      // percent

    bool operator==(const SystemSnapshot&) const = default;
};
