#pragma once

#include "monitoring/MemoryPressureLevel.h"

#include <QString>
#include <cstdint>
#include <optional>

// One stored metrics row (or session sample) as read back for charts, trends
// and exports. A figure stored as NULL (SQLite stores a NaN so) reads as NaN:
// it is missing, a gap in a chart and passed over by a summary, never 0.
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

    // Field by field; a missing figure equals a missing one.
    bool operator==(const SystemSnapshot& other) const;
};
