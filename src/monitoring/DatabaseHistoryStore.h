#pragma once

#include "monitoring/MonitorHistoryStore.h"

class DatabaseManager;

// The monitor's history writes, passed to a DatabaseManager.
class DatabaseHistoryStore final : public MonitorHistoryStore {
public:
    // The process-wide database, opened on its first use.
    DatabaseHistoryStore();
    explicit DatabaseHistoryStore(DatabaseManager& database);

    void insertSnapshot(double cpu, double ram, double diskFree, double upload, double download, double pressure,
                        MemoryPressureLevel pressureState, const QString& thermalState,
                        std::optional<int> batteryPercentage, std::optional<bool> isCharging,
                        const std::optional<QString>& topCPUProcess, double topCPUUsage,
                        const std::optional<QString>& topRAMProcess, std::uint64_t topRAMBytes,
                        const QDateTime& timestamp) override;
    bool isRecording() const override;
    void insertSessionSample(double cpu, double ram, double diskFree, double upload, double download,
                             double pressure, MemoryPressureLevel pressureState, const QString& thermal,
                             const QString& topCpuName, double topCpuUsage) override;

private:
    DatabaseManager& database() const;

    DatabaseManager* m_database; // none: the shared one, looked up on first use
};
