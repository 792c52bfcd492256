/*
 * Passes the monitor's history writes and its recording query to a DatabaseManager: either the one
 * given at construction or the process-wide shared one. Each call resolves its target through
 * database(), so a default-built store never touches the shared manager before its first write or
 * query. Only the given manager's address is kept, so that manager must outlive the store.
 */
#include "monitoring/DatabaseHistoryStore.h"

#include "history/DatabaseManager.h"

DatabaseHistoryStore::DatabaseHistoryStore()
    : m_database(nullptr)
{
}

DatabaseHistoryStore::DatabaseHistoryStore(DatabaseManager& database)
    : m_database(&database)
{
}

// A null pointer marks the default constructor; DatabaseManager::shared() is then asked on every
// call rather than stored.
DatabaseManager& DatabaseHistoryStore::database() const
{
    return m_database ? *m_database : DatabaseManager::shared();
}

void DatabaseHistoryStore::insertSnapshot(double cpu, double ram, double diskFree, double upload, double download,
                                          double pressure, MemoryPressureLevel pressureState,
                                          const QString& thermalState, std::optional<int> batteryPercentage,
                                          std::optional<bool> isCharging, const std::optional<QString>& topCPUProcess,
                                          double topCPUUsage, const std::optional<QString>& topRAMProcess,
                                          std::uint64_t topRAMBytes, const QDateTime& timestamp)
{
    // Arguments go through in the same order; only snapshots carry battery, charging and top-RAM
    // fields, which session samples lack.
    database().insertSnapshot(cpu, ram, diskFree, upload, download, pressure, pressureState, thermalState,
                              batteryPercentage, isCharging, topCPUProcess, topCPUUsage, topRAMProcess, topRAMBytes,
                              timestamp);
}

bool DatabaseHistoryStore::isRecording() const
{
    return database().isRecording();
}

void DatabaseHistoryStore::insertSessionSample(double cpu, double ram, double diskFree, double upload,
                                               double download, double pressure, MemoryPressureLevel pressureState,
                                               const QString& thermal, const QString& topCpuName, double topCpuUsage)
{
    database().insertSessionSample(cpu, ram, diskFree, upload, download, pressure, pressureState, thermal,
                                   topCpuName, topCpuUsage);
}
