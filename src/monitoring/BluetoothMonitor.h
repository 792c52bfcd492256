#pragma once

#include "common/ObservableObject.h"
#include "common/Published.h"
#include "monitoring/BluetoothDevice.h"
#include "monitoring/MonitoringRefreshGate.h"
#include "platform/BluetoothDeviceSource.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class AppSettings;
class Clock;
class HidBatteryServices;
class MonitorNotifications;

// The connected Bluetooth peripherals with their battery levels, refreshed
// when created, every 15 s and 300 ms after the last of a burst of connect or
// disconnect notices. A refresh runs on a serial work queue of its own; a
// request that arrives while one runs is dropped. The list is published on
// the main thread, and only when it changed. A peripheral whose battery
// falls to 20 % or below is notified once, until a reading of 26 % or more
// (or its leaving the list) re-arms it.
class BluetoothMonitor final : public ObservableObject {
    Q_OBJECT

public:
    struct Timing {
        std::chrono::milliseconds refreshInterval { 15000 };
        std::chrono::milliseconds connectionEventDelay { 300 };
        std::chrono::milliseconds queryTimeout { 2000 };
    };

    // Members left empty take the running system's (or process-wide) ones.
    struct Dependencies {
        std::unique_ptr<BluetoothDeviceSource> source;
        // The fallback list (the system profiler's report); may block.
        std::function<QList<BluetoothDevice>()> fallbackDevices;
        HidBatteryServices* batteryServices = nullptr;
        std::shared_ptr<MonitorNotifications> notifications;
        AppSettings* settings = nullptr;
        Clock* clock = nullptr;
        Timing timing;
    };

    static constexpr double kFallbackInterval = 300.0; // seconds of uptime
    static constexpr std::int64_t kLowBatteryLevel = 20;
    static constexpr std::int64_t kRearmBatteryLevel = 26;

    // The one process-wide monitor, created (and first refreshed) on first
    // use on the main thread, and kept until the process ends.
    static BluetoothMonitor& shared();

    explicit BluetoothMonitor(Dependencies dependencies, QObject* parent = nullptr);
    ~BluetoothMonitor() override;

    BluetoothMonitor(const BluetoothMonitor&) = delete;
    BluetoothMonitor& operator=(const BluetoothMonitor&) = delete;

    // Sorted by name; written on the main thread only when it changed.
    Published<QList<BluetoothDevice>> connectedDevices { this, {} };

    // Asks for one refresh and returns at once; dropped while one runs.
    void refresh();
    bool isRefreshInProgress() const { return m_refreshInProgress; }

    // Where low-battery notices go (main thread).
    void setNotifications(std::shared_ptr<MonitorNotifications> notifications);

    // Records for the names, in order, each name once (the first wins), with
    // an unknown level.
    static QList<BluetoothDevice> devicesNamed(const QStringList& names);

private:
    QList<BluetoothDevice> collectDevices();
    void publishDevices(const QList<BluetoothDevice>& devices);
    void stop();

    std::unique_ptr<BluetoothDeviceSource> m_source;
    std::function<QList<BluetoothDevice>()> m_fallbackDevices;
    HidBatteryServices& m_batteryServices;
    std::shared_ptr<MonitorNotifications> m_notifications;
    AppSettings& m_settings;
    Clock& m_clock;
    Timing m_timing;

    QTimer m_refreshTimer;
    QTimer m_connectionEventDelay;
    QThreadPool m_workQueue;

    // The fallback's rate gate and last result, used on the work queue.
    std::mutex m_fallbackLock;
    MonitoringRefreshGate m_fallbackGate { kFallbackInterval };
    QList<BluetoothDevice> m_fallbackCache;

    // Main thread only.
    bool m_refreshInProgress = false;
    QSet<QString> m_lowBatteryNotifiedDevices; // lower-cased names
    std::atomic<bool> m_stopping { false };
};
