/*
 * Test doubles for the monitor's four collaborators: history store, incident detector, smart
 * alerts and notifications. Each double appends a call name, sometimes with its arguments, to one
 * shared CallLog and keeps the values it was given. This lets a test check both what the monitor
 * sent and the order of calls across all four. RecordingMonitorCollaborators builds the four
 * around a single log and hands the same objects out as MonitorCollaborators.
 */
#pragma once

#include "monitoring/MonitorCollaborators.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace monitortest {

// One log of every call the monitor makes to its neighbours, in order.
struct CallLog {
    // In call order across every double sharing the log.
    QStringList calls;
    void add(const QString& call) { calls.append(call); }
    // Matches by prefix, so "notifyLowBattery" counts every such call whatever its percentage.
    // Note that "insertS" would match both insertSnapshot and insertSessionSample.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// Fields follow insertSnapshot's parameter order, which the aggregate initialisation in
// insertSnapshot relies on.
struct SnapshotRow {
    double cpu, ram, diskFree, upload, download, pressure;
    MemoryPressureLevel pressureState;
    QString thermalState;
    std::optional<int> batteryPercentage;
    std::optional<bool> isCharging;
    std::optional<QString> topCPUProcess;
    double topCPUUsage;
    std::optional<QString> topRAMProcess;
    std::uint64_t topRAMBytes;
    QDateTime timestamp;
};

// Fields follow insertSessionSample's parameters in order, for the same reason.
struct SessionRow {
    double cpu, ram, diskFree, upload, download, pressure;
    MemoryPressureLevel pressureState;
    QString thermal, topCpuName;
    double topCpuUsage;
};

class RecordingHistoryStore final : public MonitorHistoryStore {
public:
    explicit RecordingHistoryStore(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    void insertSnapshot(double cpu, double ram, double diskFree, double upload, double download, double pressure,
                        MemoryPressureLevel pressureState, const QString& thermalState,
                        std::optional<int> batteryPercentage, std::optional<bool> isCharging,
                        const std::optional<QString>& topCPUProcess, double topCPUUsage,
                        const std::optional<QString>& topRAMProcess, std::uint64_t topRAMBytes,
                        const QDateTime& timestamp) override
    {
        m_log->add(QStringLiteral("insertSnapshot"));
        snapshots.push_back({ cpu, ram, diskFree, upload, download, pressure, pressureState, thermalState,
                              batteryPercentage, isCharging, topCPUProcess, topCPUUsage, topRAMProcess, topRAMBytes,
                              timestamp });
    }
    // The method is const, but it can still log: only the shared_ptr is const, not the log it
    // points to.
    bool isRecording() const override
    {
        m_log->add(QStringLiteral("isRecording"));
        // Lets a test decide whether the monitor should go on to write session samples.
        return recording;
    }
    void insertSessionSample(double cpu, double ram, double diskFree, double upload, double download,
                             double pressure, MemoryPressureLevel pressureState, const QString& thermal,
                             const QString& topCpuName, double topCpuUsage) override
    {
        m_log->add(QStringLiteral("insertSessionSample"));
        sessionSamples.push_back({ cpu, ram, diskFree, upload, download, pressure, pressureState, thermal,
                                   topCpuName, topCpuUsage });
    }

    bool recording = false;
    std::vector<SnapshotRow> snapshots;
    std::vector<SessionRow> sessionSamples;

private:
    std::shared_ptr<CallLog> m_log;
};

class RecordingIncidentDetector final : public MonitorIncidentDetector {
public:
    explicit RecordingIncidentDetector(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    void observe(const IncidentObservation& observation) override
    {
        m_log->add(QStringLiteral("observe"));
        observed.push_back(observation);
    }
    void recordPersistedObservation(const IncidentObservation& observation) override
    {
        m_log->add(QStringLiteral("recordPersistedObservation"));
        persisted.push_back(observation);
    }
    // Live observations and persisted ones are kept apart, so a test can compare the two streams.
    std::vector<IncidentObservation> observed, persisted;

private:
    std::shared_ptr<CallLog> m_log;
};

class RecordingSmartAlerts final : public MonitorSmartAlerts {
public:
    explicit RecordingSmartAlerts(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    // Keeps only the most recent call's arguments; for the full count, read the log.
    void checkSystemState(double cpuUsage, MemoryPressureLevel memoryPressure,
                          const std::optional<ProcessDetail>& topCpuProcess,
                          const std::optional<ProcessDetail>& topRamProcess,
                          const QList<ProcessDetail>& allProcesses) override
    {
        m_log->add(QStringLiteral("checkSystemState"));
        lastCpuUsage = cpuUsage;
        lastPressure = memoryPressure;
        lastTopCpu = topCpuProcess;
        lastTopRam = topRamProcess;
        lastProcessCount = allProcesses.size();
    }
    // The state is part of the log entry, so a sequence of thermal states can be read back in
    // order.
    void checkThermalState(const QString& state) override { m_log->add(QStringLiteral("checkThermalState:") + state); }
    void checkBatteryLifecycle(std::optional<int> cycles, std::optional<int> health) override
    {
        m_log->add(QStringLiteral("checkBatteryLifecycle"));
        lastCycles = cycles;
        lastHealth = health;
    }
    // -1 and unavailable mark that checkSystemState has not been called yet.
    double lastCpuUsage = -1;
    MemoryPressureLevel lastPressure = MemoryPressureLevel::unavailable;
    std::optional<ProcessDetail> lastTopCpu, lastTopRam;
    qsizetype lastProcessCount = -1;
    std::optional<int> lastCycles, lastHealth;

private:
    std::shared_ptr<CallLog> m_log;
};

class RecordingNotifications final : public MonitorNotifications {
public:
    explicit RecordingNotifications(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    void notifyBatteryCycleIncreased(int from, int to, std::optional<int> health) override
    {
        // An absent health is written as "none", so entries for the two cases differ.
        m_log->add(QStringLiteral("notifyBatteryCycleIncreased:%1:%2:%3")
                       .arg(from)
                       .arg(to)
                       .arg(health ? QString::number(*health) : QStringLiteral("none")));
    }
    void notifyMemoryPressure(MemoryPressureLevel level) override
    {
        m_log->add(QStringLiteral("notifyMemoryPressure:") + MemoryPressureLevels::label(level));
    }
    void notifyLowBattery(int percentage) override
    {
        m_log->add(QStringLiteral("notifyLowBattery:") + QString::number(percentage));
    }
    void notifyBatteryDischargeMilestone(int percentage) override
    {
        m_log->add(QStringLiteral("notifyBatteryDischargeMilestone:") + QString::number(percentage));
    }
    void notifyLowBluetoothBattery(const QString& deviceName, std::int64_t batteryLevel) override
    {
        m_log->add(QStringLiteral("notifyLowBluetoothBattery:") + deviceName + QLatin1Char(':')
                   + QString::number(batteryLevel));
    }

private:
    std::shared_ptr<CallLog> m_log;
};

// The four, sharing one log.
struct RecordingMonitorCollaborators {
    // Declared first because the initialisers below read it, and members are initialised in
    // declaration order.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<RecordingHistoryStore> history = std::make_shared<RecordingHistoryStore>(log);
    std::shared_ptr<RecordingIncidentDetector> incidents = std::make_shared<RecordingIncidentDetector>(log);
    std::shared_ptr<RecordingSmartAlerts> alerts = std::make_shared<RecordingSmartAlerts>(log);
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>(log);

    // Hands out the same four objects the test holds, so whatever the monitor does to them shows
    // in their fields and in the shared log.
    MonitorCollaborators collaborators() const { return { history, incidents, alerts, notifications }; }
};

} // namespace monitortest
