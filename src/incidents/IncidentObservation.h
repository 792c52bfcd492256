#pragma once

#include "monitoring/MemoryPressureLevel.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// One monitoring sample as the incident engine sees it.
struct IncidentObservation {
    QDateTime timestamp;
    double systemUptime = 0;
    double cpuUsage = 0;
    MemoryPressureLevel memoryPressureState = MemoryPressureLevel::unavailable;
    double estimatedMemoryPressure = 0;
    QString thermalState;
    double uploadSpeed = 0;
    double downloadSpeed = 0;
    std::optional<std::int64_t> batteryPercentage;
    std::optional<bool> isCharging;
    std::optional<QString> topCPUProcess;
    double topCPUUsage = 0;
    std::optional<QString> topRAMProcess;
    std::uint64_t topRAMBytes = 0;

    // Download plus upload; a negative or NaN speed counts as 0.
    double networkBytesPerSecond() const;

    bool operator==(const IncidentObservation&) const = default;
};

// A speed as it counts toward combined throughput: below zero or NaN is 0.
double countedSpeed(double bytesPerSecond);
