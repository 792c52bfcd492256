#pragma once

#include "monitoring/MemoryPressureLevel.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// What a sampling cycle writes to the history store: a metrics row at most
// every 10 s and, while a recording runs, one session sample per cycle.
// Called on the main thread. The base class stores nothing.
class MonitorHistoryStore {
public:
    virtual ~MonitorHistoryStore() = default;

    virtual void insertSnapshot(double /*cpu*/, double /*ram*/, double /*diskFree*/, double /*upload*/,
                                double /*download*/, double /*pressure*/, MemoryPressureLevel /*pressureState*/,
                                const QString& /*thermalState*/, std::optional<int> /*batteryPercentage*/,
                                std::optional<bool> /*isCharging*/, const std::optional<QString>& /*topCPUProcess*/,
                                double /*topCPUUsage*/, const std::optional<QString>& /*topRAMProcess*/,
                                std::uint64_t /*topRAMBytes*/, const QDateTime& /*timestamp*/)
    {
    }

    virtual bool isRecording() const { return false; }

    virtual void insertSessionSample(double /*cpu*/, double /*ram*/, double /*diskFree*/, double /*upload*/,
                                     double /*download*/, double /*pressure*/, MemoryPressureLevel /*pressureState*/,
                                     const QString& /*thermal*/, const QString& /*topCpuName*/,
                                     double /*topCpuUsage*/)
    {
    }
};
