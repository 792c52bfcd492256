/*
 * Collects the connected peripherals on a one-thread pool and hands the list back to the main
 * thread, which publishes it and decides low-battery notices. refresh sets an in-progress flag
 * that only publishDevices clears, so at most one collection runs at a time. stop raises an atomic
 * flag, stops both timers and drains the pool. collectDevices turns to the rate-gated fallback
 * only when the device source yields nothing, and always adds HID battery readings.
 */
#include "monitoring/BluetoothMonitor.h"

#include "common/Clock.h"
#include "monitoring/BluetoothBatteryLevels.h"
#include "monitoring/BluetoothProfilerReport.h"
#include "monitoring/MonitorNotifications.h"
#include "platform/BluetoothDeviceSource.h"
#include "platform/HidBatteryServices.h"
#include "platform/SystemProfiler.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>

BluetoothMonitor& BluetoothMonitor::shared()
{
    // Never destroyed: it lives until the process ends. Its work queue is
    // drained when the application quits, before the bus goes away.
    static BluetoothMonitor* instance = [] {
        // Empty dependencies select the system source, the profiler fallback, and the shared
        // services, settings and clock.
        auto* monitor = new BluetoothMonitor(Dependencies {});
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, monitor, [monitor] { monitor->stop(); });
        return monitor;
    }();
    return *instance;
}

BluetoothMonitor::BluetoothMonitor(Dependencies dependencies, QObject* parent)
    : ObservableObject(parent)
    , m_source(dependencies.source ? std::move(dependencies.source) : BluetoothDeviceSource::createDefault())
    , m_fallbackDevices(dependencies.fallbackDevices ? std::move(dependencies.fallbackDevices) : [] {
        return BluetoothProfilerReport::connectedDevices(SystemProfiler::shared());
    })
    , m_batteryServices(dependencies.batteryServices ? *dependencies.batteryServices : HidBatteryServices::shared())
    , m_notifications(dependencies.notifications ? std::move(dependencies.notifications)
                                                 : std::make_shared<MonitorNotifications>())
    , m_settings(dependencies.settings ? *dependencies.settings : AppSettings::shared())
    , m_clock(dependencies.clock ? *dependencies.clock : Clock::shared())
    , m_timing(dependencies.timing)
{
    // One thread makes the pool serial.
    m_workQueue.setMaxThreadCount(1);

    // Periodic refresh, the first one at once.
    m_refreshTimer.setInterval(m_timing.refreshInterval);
    connect(&m_refreshTimer, &QTimer::timeout, this, &BluetoothMonitor::refresh);
    m_refreshTimer.start();
    refresh();

    // A burst of connection notices gives one refresh, after its last notice.
    m_connectionEventDelay.setSingleShot(true);
    m_connectionEventDelay.setInterval(m_timing.connectionEventDelay);
    connect(&m_connectionEventDelay, &QTimer::timeout, this, &BluetoothMonitor::refresh);
    // Each notice restarts the single-shot delay, so refresh runs only once the notices have been
    // quiet for the delay.
    connect(m_source.get(), &BluetoothDeviceSource::connectionChanged, this,
            [this] { m_connectionEventDelay.start(); });
}

BluetoothMonitor::~BluetoothMonitor()
{
    stop();
}

void BluetoothMonitor::stop()
{
    m_stopping.store(true, std::memory_order_release);
    m_refreshTimer.stop();
    m_connectionEventDelay.stop();
    // Queued work that has not started is dropped; waitForDone then blocks until any running
    // collection finishes.
    m_workQueue.clear();
    m_workQueue.waitForDone();
}

void BluetoothMonitor::setNotifications(std::shared_ptr<MonitorNotifications> notifications)
{
    if (notifications)
        m_notifications = std::move(notifications);
}

void BluetoothMonitor::refresh()
{
    // A request made while a collection runs is dropped, not queued.
    if (m_refreshInProgress || m_stopping.load(std::memory_order_acquire))
        return;
    m_refreshInProgress = true;
    m_workQueue.start([this] {
        const QList<BluetoothDevice> devices = collectDevices();
        QMetaObject::invokeMethod(this, [this, devices] { publishDevices(devices); }, Qt::QueuedConnection);
    });
}

QList<BluetoothDevice> BluetoothMonitor::devicesNamed(const QStringList& names)
{
    QList<BluetoothDevice> devices;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const bool listed = std::any_of(devices.cbegin(), devices.cend(),
                                        [&](const BluetoothDevice& device) { return device.name == name; });
        if (!listed)
            devices.append(BluetoothDevice { name, -1, true });
    }
    return devices;
}

QList<BluetoothDevice> BluetoothMonitor::collectDevices()
{
    QList<BluetoothDevice> devices;
    // A failed or timed-out query and an empty list both lead to the fallback.
    if (const std::optional<QStringList> names = m_source->connectedDeviceNames(m_timing.queryTimeout))
        devices = devicesNamed(*names);

    if (devices.isEmpty()) {
        // The fallback: fresh when its gate allows, its last result otherwise.
        std::unique_lock lock(m_fallbackLock);
        // The lock is released while the fallback runs, because the fallback may block; its result
        // is stored under the lock afterwards.
        if (m_fallbackGate.shouldRefresh(m_clock.uptime())) {
            lock.unlock();
            QList<BluetoothDevice> fresh = m_fallbackDevices();
            lock.lock();
            m_fallbackCache = fresh;
            devices = std::move(fresh);
        } else {
            // Within 300 s of uptime, the cached list is reused even if it is empty.
            devices = m_fallbackCache;
        }
    }
    return BluetoothBatteryLevels::enrich(std::move(devices), m_batteryServices);
}

void BluetoothMonitor::publishDevices(const QList<BluetoothDevice>& devices)
{
    m_refreshInProgress = false;
    // Observers hear nothing when the list is unchanged.
    if (connectedDevices.get() != devices)
        connectedDevices = devices;

    // A peripheral that left the list is forgotten: it notifies again.
    QSet<QString> listed;
    for (const BluetoothDevice& device : devices)
        listed.insert(device.id());
    // Keys that are absent from the new list are dropped, so a peripheral that reconnects with a
    // low battery notifies again.
    m_lowBatteryNotifiedDevices.intersect(listed);

    if (!m_settings.notificationsEnabled.get() || !m_settings.notifyOnLowBluetoothBattery.get())
        return;
    for (const BluetoothDevice& device : devices) {
        const QString key = device.id();
        // Levels 21 to 25 neither notify nor re-arm: e.g. 19 notifies, 23 stays silent, 26
        // re-arms, and a later 18 notifies again.
        if (device.batteryLevel >= kRearmBatteryLevel) {
            m_lowBatteryNotifiedDevices.remove(key);
        } else if (device.batteryLevel >= 0 && device.batteryLevel <= kLowBatteryLevel
                   && !m_lowBatteryNotifiedDevices.contains(key)) {
            m_notifications->notifyLowBluetoothBattery(device.name, device.batteryLevel);
            m_lowBatteryNotifiedDevices.insert(key);
        }
    }
}
