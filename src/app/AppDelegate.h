#pragma once

#include "app/MenuBarTitleInput.h"
#include "common/Published.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class ColorSchemeSource;
class BluetoothMonitor;
class NotificationManager;
class DashboardPopover;
class MenuBarController;
class QMenu;
class RecordingExportFailures;
class SoftwareUpdateController;
class StatusItem;
class SystemMonitor;

// The application's delegate: starts everything up, owns the status item,
// the popover, the menu and the one system monitor, keeps the title in step
// with the monitor and the settings, applies the theme and checks for the
// weekly report. There is one, reachable as AppDelegate::current().
//
//     AppDelegate delegate;                       // starts the monitor
//     delegate.applicationDidFinishLaunching(app.arguments());
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // What the start-up uses of the desktop; tests give their own.
    struct Platform {
        // Makes the status item; the desktop's when empty.
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
        // The environment of the menu-bar logic (pointer, clock, appearance).
        std::function<QPointF()> pointerLocation;
        std::function<bool()> barIsDark;
        // The desktop's colour-scheme preference; the desktop portal's when
        // empty.
        std::function<std::unique_ptr<ColorSchemeSource>()> makeColorSchemeSource;
        // Sends a usage event; the telemetry service's when empty.
        std::function<void(const QString&)> trackUsage;
        // The monitor to use (not owned); the delegate makes its own when null.
        SystemMonitor* monitor = nullptr;
        // The Bluetooth monitor; the shared one when null.
        BluetoothMonitor* bluetooth = nullptr;
        // The notification manager; the shared one when null.
        NotificationManager* notifications = nullptr;
    };

    explicit AppDelegate(QObject* parent = nullptr);
    AppDelegate(AppSettings& settings, Platform platform, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The running application's delegate; null while there is none.
    static AppDelegate* current();

    // The start-up sequence; `arguments` are the process's launch arguments.
    void applicationDidFinishLaunching(const QStringList& arguments);
    // Applies the theme setting to the popover and every managed window.
    void updateTheme();
    // Delivers the weekly report notification when a report is due.
    void checkWeeklyReport();

    StatusItem* statusItem() const { return m_statusItem.get(); }
    DashboardPopover* popover() const { return m_popover.get(); }
    QMenu* menu() const { return m_menu.get(); }
    SystemMonitor& monitor() const { return *m_monitor; }
    MenuBarController* menuBar() const { return m_menuBar.get(); }
    SoftwareUpdateController* updaterController() const { return m_updaterController.get(); }
    QTimer* dailyHeartbeatTimer() const { return m_dailyHeartbeatTimer.get(); }

    // Opens the dashboard popover under the status item.
    void showDashboardPopover();

    // Shows the settings (on `tab` when given, else on the last one). While
    // the dashboard is shown they go beside it and it stays open, whoever
    // asks: its gear, the menu or the keyboard; on a screen without room for
    // both the dashboard closes.
    void openSettings(const std::optional<QString>& tab);

    // The menu's actions. Those that open a window other than the settings
    // close the dashboard first.
    void showAbout();
    void checkForUpdates();
    void showCorvantaCenter();
    void showAllProcesses();
    void showWeeklyReport();
    void showIncidentTimeline();
    void showSettings();
    void quitApp();

    // The live values the title reads.
    MenuBarMonitorValues menuBarValues() const;

    // "true-true-false": charging, plugged in, low-power mode.
    static QString powerStateKey(bool charging, bool pluggedIn, bool lowPower);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveWayToWindow();
    void buildMenu();
    void tintMenu();
    void desktopAppearanceChanged();
    void wireSubscriptions();
    void syncRecordingTick();
    void powerStateChanged(bool charging, bool pluggedIn, bool lowPower);
    void dailyHeartbeat();
    void trackUsage(const QString& event);

    AppSettings& m_settings;
    Platform m_platform;

    // The dashboard's failed saves, which the dashboards do not outlive.
    std::unique_ptr<RecordingExportFailures> m_exportFailures;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<DashboardPopover> m_popover;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<ColorSchemeSource> m_colorScheme;
    // Set while the delegate changes the application's palette itself.
    bool m_applyingTheme = false;
    bool m_desktopRefreshPending = false;
    std::optional<bool> m_menuTintedDark;
    // The one monitor, created by the constructor (unless one was handed in).
    std::unique_ptr<SystemMonitor> m_ownMonitor;
    SystemMonitor* m_monitor = nullptr;
    BluetoothMonitor* m_bluetooth = nullptr;
    NotificationManager* m_notifications = nullptr;
    CancellableBag m_cancellables;
    std::unique_ptr<MenuBarController> m_menuBar;
    std::unique_ptr<SoftwareUpdateController> m_updaterController;
    std::unique_ptr<QTimer> m_dailyHeartbeatTimer;

    QTimer m_monitorDebounce;
    QElapsedTimer m_lastMonitorChange;
    bool m_monitorBurstOpen = false; // a burst of changes in this turn of the event loop
    QTimer m_powerStateDebounce;
    QTimer m_recordingTick;
    std::optional<QString> m_lastPowerStateKey;
    std::optional<bool> m_lastNotificationsEnabled;
};
