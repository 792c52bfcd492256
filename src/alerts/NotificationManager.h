#pragma once

#include "monitoring/MemoryPressureLevel.h"
#include "monitoring/MonitorNotifications.h"
#include "platform/NotificationCenter.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

class AppSettings;

// The one place that posts user notifications. Each notify call builds its
// type ("memory_pressure_4", "battery_low", ...), passes the gate (the master
// switch, the kind's own switch, the performance-alert snooze for the
// performance kinds, and a cool-down per type) and posts the notification
// under "com.corvanta." + type. The weekly report has its own two switches
// and nothing else. Callers are never told whether anything went out.
//
// Main thread only, except that the cool-down table has its own lock. It is
// also the monitors' way to ask for notifications (MonitorNotifications).
class NotificationManager final : public QObject, public MonitorNotifications {
    Q_OBJECT
public:
    // On the desktop's notification service and the shared settings.
    static NotificationManager& shared();

    NotificationManager(NotificationCenter& center, AppSettings& settings, QObject* parent = nullptr);
    ~NotificationManager() override;

    // Asks for permission (while notifications are on) and starts listening
    // for taps. Prints "Notification authorisation granted", "... denied" or
    // "Notification authorisation error: " + the error.
    void requestAuthorization();
    // The master switch changed: on asks again, off drops what still waits.
    void notificationsPreferenceDidChange(bool enabled);

    void notifyMemoryPressure(MemoryPressureLevel level) override;
    void notifyThermalThrottling(const QString& state);
    void notifyLowBluetoothBattery(const QString& deviceName, std::int64_t batteryLevel) override;
    void notifyBatteryDischargeMilestone(int percentage) override;
    // For `processCount` processes of that name: more than one are notified
    // as the name followed by " (×N)", which the title shows after the name.
    void notifyProactiveAlert(const QString& processName, const QString& reason, const QString& summary,
                              std::int64_t processCount = 1);
    void notifyAnomaly(const QString& metric, const QString& detail);
    void notifyLowBattery(int percentage) override;
    void notifyBatteryCycleIncreased(int from, int to, std::optional<int> health) override;
    void notifyWeeklyReport(const QString& headline, int score);
    // A session's export failed where no window could say so: `message` is
    // the line the dashboard shows ("Could not save “x.csv”. No space left
    // on device."). Under the master switch alone; each failure is told.
    void notifySessionExportFailed(const QString& message);

    // Where a click on a notification leads; the application shell fills
    // these in. A click on the weekly report opens its window with a fresh
    // report; a click on any other notification shows the dashboard popover
    // (unless it is shown already) and brings the application forward.
    // Without a handler a click does nothing.
    void setWeeklyReportHandler(std::function<void()> handler) { m_showWeeklyReport = std::move(handler); }
    void setDashboardHandler(std::function<void()> handler) { m_showDashboard = std::move(handler); }

    // Routes a click on the notification with this request identifier.
    void handleTap(const QString& identifier);

    static const QString identifierPrefix;      // "com.corvanta."
    static const QString weeklyReportIdentifier; // "com.corvanta.weekly_report"
    static const QString sessionExportIdentifier; // "com.corvanta.session_export_failed"

private:
    enum class Category {
        memoryPressure,
        thermal,
        bluetoothBattery,
        lowBattery,
        batteryMilestone,
        proactive,
        anomaly,
    };

    bool reserveNotification(const QString& type, Category category);
    bool isEnabled(Category category) const;
    static bool isPerformanceCategory(Category category);
    void deliver(const NotificationCenter::Content& content, const QString& type);
    void post(const QString& type, Category category, const QString& title, const QString& body,
              NotificationCenter::InterruptionLevel level);

    NotificationCenter& m_center;
    AppSettings& m_settings;
    std::map<QString, QDateTime> m_lastNotificationTime;
    std::mutex m_cooldownLock;
    std::function<void()> m_showWeeklyReport;
    std::function<void()> m_showDashboard;
};
