#pragma once

#include "incidents/IncidentKind.h"
#include "incidents/IncidentSeverity.h"
#include "monitoring/MemoryPressureLevel.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// One stored incident as read back from the history.
struct PerformanceIncident {
    std::int64_t id = 0;
    QDateTime startedAt;
    QDateTime detectedAt;
    std::optional<QDateTime> endedAt;
    IncidentKind kind = IncidentKind::cpu;
    IncidentSeverity severity = IncidentSeverity::warning;
    double peakCPU = 0;
    double peakMemoryPressure = 0;
    MemoryPressureLevel worstMemoryPressureState = MemoryPressureLevel::unavailable;
    double peakNetworkBytesPerSecond = 0;
    std::optional<std::int64_t> minimumBatteryPercentage;
    QString worstThermalState;
    std::optional<QString> topCPUProcess;
    double topCPUUsage = 0;
    std::optional<QString> topRAMProcess;
    std::uint64_t topRAMBytes = 0;
    std::int64_t sampleCount = 0;
    std::optional<QDateTime> dismissedAt;
    std::optional<QDateTime> recoveryStartedAt;

    bool isActive() const { return !endedAt.has_value(); }
    bool isRecovering() const { return !endedAt && recoveryStartedAt; }
    bool hasConfirmedRecovery() const { return endedAt && recoveryStartedAt; }
    bool wasInterrupted() const { return endedAt && !recoveryStartedAt; }
    bool isDismissed() const { return dismissedAt.has_value(); }

    // Where the incident's own span ends as stored: its end, else its
    // recovery start; never before its start (a clock set back meanwhile can
    // have stored an end before it). None while it is active and not
    // recovering.
    std::optional<QDateTime> recordedEnd() const;
    // The recorded end, else now; never before the start, so the span is at
    // worst its start alone.
    QDateTime windowEnd(const QDateTime& now) const;

    // Seconds from the start to the end, else to the recovery start, else to
    // now; never negative.
    double duration() const;
    double duration(const QDateTime& now) const;

    bool operator==(const PerformanceIncident&) const = default;
};

// One stored monitoring row in the window around an incident. A figure
// stored as NULL reads as NaN: missing, never 0.
struct IncidentTimelineSample {
    std::int64_t id = 0;
    QDateTime timestamp;
    double cpuUsage = 0;
    double memoryPressure = 0;
    MemoryPressureLevel memoryPressureState = MemoryPressureLevel::unavailable;
    double uploadSpeed = 0;
    double downloadSpeed = 0;
    std::optional<std::int64_t> batteryPercentage;
    std::optional<bool> isCharging;
    QString thermalState;
    std::optional<QString> topCPUProcess;
    double topCPUUsage = 0;
    std::optional<QString> topRAMProcess;
    std::uint64_t topRAMBytes = 0;

    // Download plus upload; a negative or NaN speed counts as 0.
    double networkBytesPerSecond() const;
    // The stored battery level when it can be real.
    std::optional<double> batteryLevel() const;

    bool operator==(const IncidentTimelineSample&) const = default;
};
