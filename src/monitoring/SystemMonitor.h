#pragma once

#include "common/ObservableObject.h"
#include "common/Published.h"
#include "monitoring/BatteryAlertTracker.h"
#include "monitoring/BatteryMonitor.h"
#include "monitoring/DiskMonitor.h"
#include "monitoring/MemoryPressureLevel.h"
#include "monitoring/MonitorCollaborators.h"
#include "monitoring/MonitoringCycleCoordinator.h"
#include "monitoring/MonitoringSamplers.h"
#include "monitoring/NetworkMonitor.h"
#include "monitoring/ProcessDetail.h"
#include "monitoring/RAMMonitor.h"
#include "monitoring/Sleeper.h"
#include "platform/PowerSourceChangeSource.h"

#include <QList>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AppSettings;
class BatteryPowerSourceObserver;
class Clock;
class LowPowerModeSource;
class UserDefaults;

// The monitoring hub: samples the machine on a loop of its own, publishes
// what it found on the main thread in a fixed order, and hands every cycle on
// to the incident engine, the alerts and the history store.
//
// The loop runs one cycle at once, then sleeps for the refresh interval
// (re-read before every sleep) and runs the next. A cycle runs the six
// samplers one after another on the thread that runs it, then publishes on the
// main thread; it counts as running until the publication has ended, and a
// cycle asked for meanwhile is skipped. Published values are read and written
// on the main thread only. Destroying the monitor ends the loop, lets running
// samplers finish and publishes nothing more.
class SystemMonitor final : public ObservableObject {
    Q_OBJECT

public:
    struct NetworkSample {
        double up = 0;   // bytes per second
        double down = 0; // bytes per second
        bool operator==(const NetworkSample&) const = default;
    };

    // One cycle's readings, handed from the samplers to the publishing step.
    struct CycleResults {
        // None on the priming cycle, whose CPU counters had nothing earlier to
        // be measured from: that cycle publishes no CPU figure and feeds
        // neither the history, the incidents nor the smart alerts.
        std::optional<double> cpuUsage = 0.0;
        RAMMonitor::RAMDetails ram;
        DiskMonitor::DiskUsage disk;
        std::optional<BatteryMonitor::BatteryDetails> battery;
        NetworkMonitor::NetworkSpeed network;
        QList<ProcessDetail> processes;
        bool isLowPowerModeEnabled = false;
        int thermalState = 0; // 0 nominal … 3 critical
    };

    // What the monitor works with. Every member left empty takes the running
    // machine's (or the process-wide) one.
    struct Dependencies {
        std::unique_ptr<MonitoringSamplers> samplers;
        MonitorCollaborators collaborators;
        std::shared_ptr<Sleeper> sleeper;
        std::unique_ptr<PowerSourceChangeSource> powerSourceChanges;
        LowPowerModeSource* lowPowerMode = nullptr;
        AppSettings* settings = nullptr;
        UserDefaults* defaults = nullptr;
        Clock* clock = nullptr;
        // False leaves the loop unstarted: cycles then run only on request.
        bool startMonitoring = true;
    };

    static constexpr int kHistoryLength = 60;
    static constexpr int kLeaderCount = 5;
    static constexpr double kHistoryRowInterval = 10.0; // seconds of wall-clock time
    static constexpr std::chrono::milliseconds kPowerSourceFirstDelay { 100 };
    static constexpr std::chrono::milliseconds kPowerSourceRetryDelay { 200 };
    static constexpr int kPowerSourceAttempts = 5;
    static const QString lastKnownBatteryCycleCountKey; // "lastKnownBatteryCycleCount"

private:
    // Declared first: the published values' initial state reads them.
    AppSettings& m_settings;
    UserDefaults& m_defaults;
    Clock& m_clock;
    LowPowerModeSource& m_lowPowerMode;

public:
    // Builds the monitor on the running machine and starts sampling.
    SystemMonitor();
    explicit SystemMonitor(Dependencies dependencies, QObject* parent = nullptr);
    ~SystemMonitor() override;

    SystemMonitor(const SystemMonitor&) = delete;
    SystemMonitor& operator=(const SystemMonitor&) = delete;

    // The published state, in declaration order. Bytes, bytes per second and
    // percent (0 to 100) as doubles; battery figures as whole numbers.
    Published<double> cpuUsage { this, 0.0 };
    Published<double> ramFree { this, 0.0 };  // available without paging
    Published<double> ramActive { this, 0.0 };
    Published<double> ramWired { this, 0.0 };
    Published<double> ramCompressed { this, 0.0 };
    Published<double> ramSwap { this, 0.0 };
    Published<double> ramTotal { this, 0.0 };
    Published<double> diskFree { this, 0.0 };
    Published<double> diskTotal { this, 0.0 };
    Published<DiskMonitor::SMARTStatus> diskSmartStatus { this, DiskMonitor::SMARTStatus::unknown };
    Published<QString> diskModel { this, QStringLiteral("Unknown") };
    Published<std::optional<int>> batteryPercentage { this, std::nullopt };
    Published<bool> isBatteryCharging { this, false };
    Published<bool> isBatteryPluggedIn { this, false };
    Published<bool> isLowPowerModeEnabled;
    Published<std::optional<int>> batteryCycleCount { this, std::nullopt };
    Published<std::optional<int>> batteryHealth { this, std::nullopt };
    Published<std::optional<int>> batteryTimeRemaining { this, std::nullopt }; // minutes
    Published<QList<double>> cpuHistory { this, {} };            // oldest first, at most 60
    Published<QList<NetworkSample>> networkHistory { this, {} }; // oldest first, at most 60
    Published<double> uploadSpeed { this, 0.0 };
    Published<double> downloadSpeed { this, 0.0 };
    // A process another window asks the processes window to select; the
    // monitor itself never writes it.
    Published<std::optional<QString>> requestedProcessSelection { this, std::nullopt };
    Published<QList<ProcessDetail>> allProcesses { this, {} };
    Published<QList<ProcessDetail>> topCPU { this, {} }; // at most five, highest first
    Published<QList<ProcessDetail>> topRAM { this, {} }; // at most five, highest first
    Published<QString> thermalState { this, QStringLiteral("Nominal") };
    Published<double> memoryPressurePercentage { this, 0.0 };
    Published<MemoryPressureLevel> estimatedMemoryPressureLevel { this, MemoryPressureLevel::unavailable };
    Published<MemoryPressureLevel> memoryPressureLevel { this, MemoryPressureLevel::unavailable };

    // Invalidates the battery and disk-usage caches at once, then asks for a
    // cycle in the background (dropped while one runs). For the popover
    // that is about to open.
    void refreshRateLimitedMetrics();

    // The main-thread half of a cycle: writes the published state and feeds
    // the neighbours, in a fixed order. Cycles call it; so may tests.
    void publish(const CycleResults& results);

    // --- Display strings (main thread) -----------------------------------

    QString formattedCPU() const;
    double ramUsedBytes() const;
    double ramAvailableBytes() const;
    double ramUsedFraction() const;
    double ramAvailableFraction() const;
    QString formattedRAM() const;
    QString formattedDisk() const;
    QString formattedBattery() const;
    QString formattedMemoryPressure() const;
    MemoryPressureLevel displayedMemoryPressureLevel() const;
    QString formatNetworkSpeed(double bytesPerSecond) const;
    QString formattedUpload() const;
    QString formattedDownload() const;
    QString tooltipText() const;

    // Byte amounts in MB, GB or TB: memory in multiples of 1,024, disk in
    // multiples of 1,000.
    static QString formatBytes(double bytes);
    static QString formatDiskBytes(double bytes);
    // "1h 35m" for 95 minutes.
    static QString durationText(int minutes);
    // The first `count` processes by the value, highest first; processes
    // with equal values keep their order.
    static QList<ProcessDetail> leaders(const QList<ProcessDetail>& processes, double ProcessDetail::*value,
                                        int count = kLeaderCount);

private:
    void startMonitoring();
    void runLoop();
    MonitoringCycleCoordinator::Outcome updateMetrics();
    void collectAndPublishMetrics();
    void refreshBatteryAfterPowerSourceChange();
    bool isStopping() const { return m_stopping.load(std::memory_order_acquire); }

    void recordBatteryCycleCount(int count, std::optional<int> health);
    bool isHistoryRowDue(double now) const;

    MonitorCollaborators m_collaborators;
    std::shared_ptr<Sleeper> m_sleeper;
    std::thread m_monitoringThread;
    std::unique_ptr<BatteryPowerSourceObserver> m_batteryPowerSourceObserver;

    // The publishing step's bookkeeping.
    MemoryPressureLevel m_lastObservedPressureLevel = MemoryPressureLevel::unavailable;
    BatteryAlertTracker m_batteryAlertTracker;
    double m_lastDbInsertTime = 0; // seconds since 1970

    std::unique_ptr<MonitoringSamplers> m_samplers;
    MonitoringCycleCoordinator m_cycleCoordinator;

    QThreadPool m_taskPool; // on-demand cycles and power-source retries

    // Ends every wait of a cycle for its publication when the monitor goes.
    std::mutex m_hopLock;
    std::condition_variable m_hopDone;
    std::atomic<bool> m_stopping { false };
};
