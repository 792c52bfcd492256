#pragma once

#include "common/ObservableObject.h"
#include "incidents/IncidentRuleConfiguration.h"
#include "settings/AppTheme.h"
#include "settings/BatteryMenuBarVisibility.h"
#include "settings/DashboardStyle.h"
#include "settings/GaugeValueMode.h"
#include "settings/GraphTheme.h"
#include "settings/GraphType.h"
#include "settings/MenuBarStyle.h"
#include "settings/NetworkDirection.h"
#include "settings/NetworkDisplayMode.h"
#include "settings/NetworkFormat.h"
#include "settings/Preference.h"
#include "settings/RefreshFrequency.h"
#include "settings/ValueFormat.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <atomic>
#include <optional>

class LoginItem;
class UserDefaults;

// The user's preferences. Each one is loaded once when the store is built,
// from the user defaults under a key equal to its name, and written back on
// every assignment (also of the value it already holds). Assign on the main
// thread only; read on the main thread, except refreshFrequency, which other
// threads read through refreshFrequencyFromAnyThread().
//
//     settings.showCPU = false;                         // announce, store, write
//     settings.menuBarOrder.modify([](QStringList& order) { order.move(0, 2); });
//     auto handle = settings.theme.sink([](AppTheme theme) { ... });
class AppSettings final : public ObservableObject {
    Q_OBJECT

    // Declared first: the preferences are loaded from these.
    UserDefaults& m_defaults;
    LoginItem& m_loginItem;

public:
    // The process-wide store: the standard user defaults and the XDG
    // autostart login item. Built on first use and kept until the end.
    static AppSettings& shared();

    // A store of its own on the given user defaults and login item.
    AppSettings(UserDefaults& defaults, LoginItem& loginItem, QObject* parent = nullptr);

    // The preferences, in the order of the settings store, with their defaults.
    Preference<AppTheme> theme;                                  // system
    Preference<bool> showCPU;                                    // true
    Preference<bool> showCPUGraph;                               // false
    Preference<GraphType> graphType;                             // bars
    Preference<DashboardStyle> dashboardStyle;                   // detailed
    Preference<bool> showRAM;                                    // true
    Preference<bool> showDisk;                                   // false
    // Without a stored value: always when the older key "showBattery" holds
    // true, else unpluggedOnly. Every assignment also writes "showBattery".
    Preference<BatteryMenuBarVisibility> batteryMenuBarVisibility;
    Preference<bool> showBluetoothDevices;                       // false
    Preference<bool> showBluetoothCount;                         // false
    Preference<bool> showNetwork;                                // false
    Preference<bool> enableSmartColors;                          // true
    Preference<bool> enableRenderCache;                          // true
    Preference<GraphTheme> graphTheme;                           // classic
    // Read as each known metric once (see soundMenuBarOrder()).
    Preference<QStringList> menuBarOrder;                        // defaultMenuBarOrder()
    Preference<bool> collapseMenuBarMetrics;                     // false
    Preference<double> menuBarExpandHoldSeconds;                 // 2.0, not limited to the choices
    Preference<QString> primaryMenuBarMetric;                    // "CPU"
    Preference<NetworkFormat> networkFormat;                     // auto_
    Preference<NetworkDirection> networkDirection;               // both
    Preference<NetworkDisplayMode> networkDisplayMode;           // inline_
    Preference<ValueFormat> valueFormat;                         // size
    Preference<GaugeValueMode> gaugeValueMode;                   // remaining
    Preference<bool> showIcons;                                  // true; any stored value is read as a Boolean
    Preference<bool> showMenuBarAppIcon;                         // true
    Preference<MenuBarStyle> menuBarStyle;                       // classic; anything but "Signature" is stored back as "Classic"
    Preference<RefreshFrequency> refreshFrequency;               // normal
    // True at load when the login item is enabled or true is stored. Every
    // assignment then registers or unregisters the login item to match.
    Preference<bool> launchAtLogin;
    Preference<bool> showMemoryPressure;                         // true
    Preference<bool> notificationsEnabled;                       // true
    Preference<bool> notifyOnCriticalPressure;                   // true
    Preference<bool> notifyOnWarningPressure;                    // false
    Preference<bool> notifyOnLowBattery;                         // true
    Preference<bool> notifyOnLowBluetoothBattery;                // true
    Preference<bool> notifyOnThermalPressure;                    // true
    Preference<bool> notifyOnBatteryMilestones;                  // true
    Preference<bool> notifyOnProactiveAlerts;                    // true
    Preference<bool> notifyOnAnomalies;                          // true
    Preference<bool> incidentCPUEnabled;                         // true
    Preference<bool> incidentMemoryEnabled;                      // true
    Preference<bool> incidentThermalEnabled;                     // true
    // Stored as seconds since 1970; the key is removed while none. A date
    // that has passed is dropped (and its key removed) at load.
    Preference<std::optional<QDateTime>> performanceAlertsSnoozedUntil;
    Preference<qint64> lowBatteryThreshold;                      // 20 (percent), not clamped
    Preference<qint64> notifyCooldownMinutes;                    // 5, not clamped
    Preference<bool> weeklyReportEnabled;                        // true
    Preference<bool> centerShowHealthSummary;                    // true
    Preference<bool> centerShowActivityCharts;                   // true
    Preference<bool> centerShowTopProcesses;                     // true
    Preference<bool> analyticsEnabled;                           // true

    // The stay-open durations the settings offer for menuBarExpandHoldSeconds.
    static constexpr std::array<double, 6> menuBarExpandHoldChoices { 0.0, 1.0, 2.0, 3.0, 5.0, 10.0 };
    static QStringList defaultMenuBarOrder();
    // The known metrics of `order`, each once, in the order first seen,
    // followed by those it lacks in their default order. Unknown texts are
    // left out.
    static QStringList soundMenuBarOrder(const QStringList& order);

    // The three incident switches, made afresh at each read.
    IncidentRuleConfiguration incidentRuleConfiguration() const;
    // True while a snooze end is set and lies strictly after now.
    bool performanceAlertsAreSnoozed() const;
    // Snoozes until now + the duration, at least 60 seconds (also for a
    // negative duration or not-a-number).
    void snoozePerformanceAlerts(double seconds);
    void resumePerformanceAlerts();

    // refreshFrequency for readers off the main thread (the sampling loop).
    RefreshFrequency refreshFrequencyFromAnyThread() const;

    // A change of launchAtLogin that the login item could not carry out:
    // which way it went, and why, as the login item words it. It stays while
    // the preference shows the system's state again, and goes once a later
    // assignment finds the login item as wished, or makes it so.
    struct LaunchAtLoginProblem {
        bool turningOn = false;
        QString description;
        bool operator==(const LaunchAtLoginProblem&) const = default;
    };
    std::optional<LaunchAtLoginProblem> launchAtLoginProblem() const { return m_launchAtLoginProblem; }

signals:
    // A change of launchAtLogin failed (each failure, also one like the last),
    // or a later change put it right.
    void launchAtLoginProblemChanged();

private:
    bool loadLaunchAtLogin() const;
    BatteryMenuBarVisibility loadBatteryMenuBarVisibility() const;
    QStringList loadMenuBarOrder();
    MenuBarStyle loadMenuBarStyle();
    std::optional<QDateTime> loadPerformanceAlertsSnoozedUntil();
    bool loadShowIcons() const;

    void writeShowBattery(BatteryMenuBarVisibility visibility);
    void copyRefreshFrequency(RefreshFrequency frequency);
    void updateLaunchAtLogin();
    void setLaunchAtLoginProblem(std::optional<LaunchAtLoginProblem> problem);

    std::atomic<RefreshFrequency> m_refreshFrequencyCopy;
    std::optional<LaunchAtLoginProblem> m_launchAtLoginProblem;
    // The preference is being set back to the system's state after a failure.
    bool m_restoringLaunchAtLogin = false;
};
