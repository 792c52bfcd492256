#include "app/AppDelegate.h"

#include "alerts/NotificationManager.h"
#include "alerts/SmartAlertMonitor.h"
#include "alerts/WeeklyReportEngine.h"
#include "app/AIInsightWindowManager.h"
#include "app/AppAppearance.h"
#include "app/CommandLine.h"
#include "app/CorvantaCenterWindowManager.h"
#include "app/DashboardPopover.h"
#include "app/ExtendedProcessWindowManager.h"
#include "app/HistoryWindowManager.h"
#include "app/IncidentTimelineWindowManager.h"
#include "app/MenuBarController.h"
#include "app/SettingsWindowManager.h"
#include "app/SoftwareUpdateController.h"
#include "app/StandaloneWindow.h"
#include "views/kit/AccessibleNotices.h"
#include "views/kit/MenuOpening.h"
#include "views/kit/SymbolCatalog.h"
#include "app/WeeklyReportWindowManager.h"
#include "common/NamedColor.h"
#include "history/DatabaseManager.h"
#include "monitoring/BluetoothMonitor.h"
#include "monitoring/DatabaseHistoryStore.h"
#include "monitoring/IncidentDetectorAdapter.h"
#include "monitoring/SystemMonitor.h"
#include "platform/UserDefaults.h"
#include "platform/linux/PortalColorSchemeSource.h"
#include "platform/linux/LinuxStatusItem.h"
#include "platform/linux/XcbPopoverDesktop.h"
#include "platform/linux/XcbWindowActivation.h"
#include "services/TelemetryService.h"
#include "views/dashboard/DashboardView.h"
#include "views/dashboard/RecordingExportFailures.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

#include <algorithm>

namespace {

AppDelegate* g_current = nullptr;

constexpr int kMonitorDebounceMs = 100;
constexpr int kPowerStateDebounceMs = 50;
constexpr int kRecordingTickMs = 1000;
constexpr int kHeartbeatMs = 86'400 * 1000;
constexpr int kFirstWeeklyCheckMs = 30 * 1000;

const QString kHasLaunchedBefore = QStringLiteral("hasLaunchedBefore");

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : AppDelegate(AppSettings::shared(), Platform {}, parent)
{
}

AppDelegate::AppDelegate(AppSettings& settings, Platform platform, QObject* parent)
    : QObject(parent), m_settings(settings), m_platform(std::move(platform))
{
    m_notifications = m_platform.notifications ? m_platform.notifications : &NotificationManager::shared();
    m_exportFailures = std::make_unique<RecordingExportFailures>(m_notifications);

    // The process-wide services live to the end of the process; the monitors
    // only borrow them.
    auto borrowed = [](auto* service) {
        using Service = std::remove_pointer_t<decltype(service)>;
        return std::shared_ptr<Service>(service, [](Service*) {});
    };

    // The monitor starts sampling at once and feeds the history store, the
    // incident engine, the smart alerts and the notifications.
    m_monitor = m_platform.monitor;
    if (!m_monitor) {
        SystemMonitor::Dependencies dependencies;
        dependencies.settings = &m_settings;
        dependencies.collaborators.history = std::make_shared<DatabaseHistoryStore>();
        dependencies.collaborators.incidents = std::make_shared<IncidentDetectorAdapter>();
        dependencies.collaborators.alerts = borrowed(static_cast<MonitorSmartAlerts*>(&SmartAlertMonitor::shared()));
        dependencies.collaborators.notifications = borrowed(static_cast<MonitorNotifications*>(m_notifications));
        m_ownMonitor = std::make_unique<SystemMonitor>(std::move(dependencies));
        m_monitor = m_ownMonitor.get();
    }
    if (m_platform.bluetooth) {
        m_bluetooth = m_platform.bluetooth;
    } else {
        m_bluetooth = &BluetoothMonitor::shared();
        m_bluetooth->setNotifications(borrowed(static_cast<MonitorNotifications*>(m_notifications)));
    }
    g_current = this;

    m_monitorDebounce.setSingleShot(true);
    m_monitorDebounce.setInterval(kMonitorDebounceMs);
    // Precise: a coarse timer may run out a few milliseconds early, before
    // 100 ms have passed, and would then be started again for the rest.
    m_monitorDebounce.setTimerType(Qt::PreciseTimer);
    connect(&m_monitorDebounce, &QTimer::timeout, this, [this] {
        // A publication announces each of its values: the timer runs once
        // per burst and waits on until 100 ms after the burst's last change.
        const qint64 sinceLastChange = m_lastMonitorChange.elapsed();
        if (sinceLastChange < kMonitorDebounceMs) {
            m_monitorDebounce.start(int(kMonitorDebounceMs - sinceLastChange));
            return;
        }
        m_monitorDebounce.setInterval(kMonitorDebounceMs);
        syncRecordingTick();
        // The title follows the sampling: readers hear of it once in a while.
        AccessibleNotices::LiveRefresh following;
        if (m_menuBar)
            m_menuBar->refreshTitleIfIdle();
    });
    m_powerStateDebounce.setSingleShot(true);
    m_powerStateDebounce.setInterval(kPowerStateDebounceMs);
    connect(&m_powerStateDebounce, &QTimer::timeout, this, [this] {
        if (m_menuBar)
            m_menuBar->updateTitle(true, true);
    });
    m_recordingTick.setInterval(kRecordingTickMs);
    m_recordingTick.setTimerType(Qt::PreciseTimer);
    connect(&m_recordingTick, &QTimer::timeout, this, [this] {
        syncRecordingTick();
        AccessibleNotices::LiveRefresh following;
        if (m_menuBar && m_recordingTick.isActive())
            m_menuBar->refreshTitleIfIdle();
    });
}

void AppDelegate::syncRecordingTick()
{
    // The one-second tick runs only while a session is recorded; a recording
    // that starts is noticed with the next publication.
    const bool recording = DatabaseManager::shared().isRecording();
    if (recording && !m_recordingTick.isActive())
        m_recordingTick.start();
    else if (!recording && m_recordingTick.isActive())
        m_recordingTick.stop();
}

AppDelegate::~AppDelegate()
{
    if (qApp)
        qApp->removeEventFilter(this);
    m_cancellables.clear();
    // The application goes back to the desktop's own appearance.
    if (m_colorScheme) {
        m_colorScheme.reset();
        AppAppearance::setDesktopPreference(std::nullopt);
        AppAppearance::applyToApplication(AppTheme::system);
    }
    m_menuBar.reset();
    m_popover.reset();
    m_ownMonitor.reset();
    if (g_current == this)
        g_current = nullptr;
}

AppDelegate* AppDelegate::current()
{
    return g_current;
}

QString AppDelegate::powerStateKey(bool charging, bool pluggedIn, bool lowPower)
{
    auto text = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return text(charging) + QLatin1Char('-') + text(pluggedIn) + QLatin1Char('-') + text(lowPower);
}

MenuBarMonitorValues AppDelegate::menuBarValues() const
{
    MenuBarMonitorValues values;
    const SystemMonitor& m = *m_monitor;
    values.cpuUsage = m.cpuUsage;
    values.cpuHistory.assign(m.cpuHistory->begin(), m.cpuHistory->end());
    values.ramTotal = m.ramTotal;
    values.ramUsedFraction = m.ramUsedFraction();
    values.ramAvailableFraction = m.ramAvailableFraction();
    values.formattedRAM = m.formattedRAM();
    values.displayedMemoryPressureLevel = m.displayedMemoryPressureLevel();
    values.formattedMemoryPressure = m.formattedMemoryPressure();
    values.diskTotal = m.diskTotal;
    values.diskFree = m.diskFree;
    values.formattedDisk = m.formattedDisk();
    values.batteryPercentage = m.batteryPercentage;
    values.formattedBattery = m.formattedBattery();
    values.isBatteryCharging = m.isBatteryCharging;
    values.isBatteryPluggedIn = m.isBatteryPluggedIn;
    values.isLowPowerModeEnabled = m.isLowPowerModeEnabled;
    values.formattedUpload = m.formattedUpload();
    values.formattedDownload = m.formattedDownload();
    if (m_bluetooth)
        values.bluetoothDeviceCount = int(m_bluetooth->connectedDevices->size());
    DatabaseManager& database = DatabaseManager::shared();
    values.isRecording = database.isRecording();
    if (values.isRecording)
        values.sessionElapsedString = database.sessionElapsedString();
    return values;
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& arguments)
{
    // 1. Software updates.
    m_updaterController = std::make_unique<SoftwareUpdateController>();
    m_updaterController->startUpdater();

    // 2. Notification permission; a tap on a notification comes back here.
    QPointer<AppDelegate> self(this);
    m_notifications->setWeeklyReportHandler([self] {
        if (self)
            self->showWeeklyReport();
    });
    m_notifications->setDashboardHandler([self] {
        if (!self || !self->m_statusItem || !self->m_popover)
            return;
        if (self->m_statusItem->hasButton() && !self->m_popover->isShown())
            self->showDashboardPopover();
        self->m_popover->bringForward();
    });
    if (m_settings.notificationsEnabled)
        m_notifications->requestAuthorization();

    // 3, 4. Launch usage events.
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.boolValue(kHasLaunchedBefore)) {
        defaults.setBool(kHasLaunchedBefore, true);
        trackUsage(QStringLiteral("first_launch"));
    }
    trackUsage(QStringLiteral("app_launch"));

    // 5. History older than 30 days goes.
    DatabaseManager::shared().pruneOldRecords();

    // 6. The daily heartbeat, first 24 hours from now.
    m_dailyHeartbeatTimer = std::make_unique<QTimer>();
    m_dailyHeartbeatTimer->setInterval(kHeartbeatMs);
    connect(m_dailyHeartbeatTimer.get(), &QTimer::timeout, this, &AppDelegate::dailyHeartbeat);
    m_dailyHeartbeatTimer->start();

    // 7. The first look at the weekly report.
    QTimer::singleShot(kFirstWeeklyCheckMs, this, &AppDelegate::checkWeeklyReport);

    // 8. The status item. From now on the user can ask for windows: the
    // time of each request is what the window manager weighs them by.
    XcbWindowActivation::followUserTime();
    m_statusItem = m_platform.makeStatusItem ? m_platform.makeStatusItem() : std::make_unique<LinuxStatusItem>();
    // The windows placed on the screen stay below it.
    StandaloneWindow::keepClearOf(m_statusItem.get());

    // 9. The popover, holding a stand-in of the dashboard style's size.
    m_popover = std::make_unique<DashboardPopover>();
    m_popover->setDesktop(XcbPopoverDesktop::create());
    const DashboardStyle style = m_settings.dashboardStyle;
    m_popover->setContentSize(QSizeF(DashboardStyles::popoverWidth(style), DashboardStyles::popoverHeight(style)));

    // 10. The menu, shown only for a right click.
    buildMenu();

    // 11. Clicks and hover.
    MenuBarController::Environment environment;
    environment.values = [this] { return menuBarValues(); };
    environment.pointerLocation = m_platform.pointerLocation;
    environment.barIsDark = m_platform.barIsDark;
    environment.toolTip = [this] { return m_monitor->tooltipText(); };
    m_menuBar = std::make_unique<MenuBarController>(*m_statusItem, *m_popover, m_settings, environment);
    m_menuBar->installPlaceholderContent();
    // A new dashboard each time the popover opens; it goes when it closes.
    m_menuBar->setDashboardFactory([this] {
        DashboardView::Services services;
        services.settings = &m_settings;
        services.bluetooth = m_bluetooth;
        services.exportFailures = m_exportFailures.get();
        return new DashboardView(*m_monitor, services);
    });
    m_menuBar->setPopoverWillOpen([this] { m_monitor->refreshRateLimitedMetrics(); });
    connect(m_menuBar.get(), &MenuBarController::menuRequested, this, [this](const QPoint& position) {
        // A right click, or a screen reader's "show menu", which starts it
        // on its first item all the same.
        MenuOpening::nextOpeningByPointer(m_menu.get());
        m_menu->popup(position);
    });
    // The menu held the pointer: the item heard of no leaving. Once it has
    // closed, the hover is checked against where the pointer really is.
    connect(m_menu.get(), &QMenu::aboutToHide, m_menuBar.get(), &MenuBarController::pointerMayHaveMoved,
            Qt::QueuedConnection);

    // 12. Change subscriptions.
    wireSubscriptions();
    qApp->installEventFilter(this);

    // 13. Theme and the first title. "System" follows the desktop's
    // colour-scheme preference once the desktop has told it.
    m_colorScheme = m_platform.makeColorSchemeSource ? m_platform.makeColorSchemeSource()
                                                     : std::make_unique<PortalColorSchemeSource>();
    AppAppearance::setDesktopPreference(m_colorScheme->preference());
    connect(m_colorScheme.get(), &ColorSchemeSource::preferenceChanged, this, [this] {
        AppAppearance::setDesktopPreference(m_colorScheme->preference());
        desktopAppearanceChanged();
    });
    updateTheme();
    m_menuBar->updateTitle(false, false);

    // 14. "--open-center".
    if (CommandLine::read(arguments).openCenter) {
        QPointer<AppDelegate> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->showCorvantaCenter();
            },
            Qt::QueuedConnection);
    }

    // 15. A click anywhere else closes the popover: the popover watches for
    // that itself (focus leaving it, presses outside it).
}

void AppDelegate::buildMenu()
{
    m_menu = std::make_unique<QMenu>();
    // The commands' shortcuts work from any of the program's windows, as the
    // settings command's does; "Preferences..." shares its keys with that
    // command and answers them only while the menu is open.
    enum class Reach { menu, application };
    auto add = [&](const QString& title, const QString& symbol, const QKeySequence& shortcut,
                   void (AppDelegate::*action)(), Reach reach = Reach::application) {
        QAction* item = m_menu->addAction(title);
        item->setProperty("symbol", symbol);
        if (!shortcut.isEmpty()) {
            item->setShortcut(shortcut);
            if (reach == Reach::application) {
                item->setShortcutContext(Qt::ApplicationShortcut);
                StandaloneWindow::addApplicationAction(item);
                if (m_popover)
                    m_popover->addAction(item);
            }
        }
        connect(item, &QAction::triggered, this, action);
    };
    add(QStringLiteral("About Corvanta"), QStringLiteral("info.circle"), {}, &AppDelegate::showAbout);
    m_menu->addSeparator();
    add(QStringLiteral("Check for Updates..."), QStringLiteral("arrow.triangle.2.circlepath"), {},
        &AppDelegate::checkForUpdates);
    m_menu->addSeparator();
    add(QStringLiteral("Open Corvanta Center..."), QStringLiteral("rectangle.split.3x1"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &AppDelegate::showCorvantaCenter);
    m_menu->addSeparator();
    add(QStringLiteral("All Processes..."), QStringLiteral("list.bullet.rectangle"), QKeySequence(Qt::CTRL | Qt::Key_P),
        &AppDelegate::showAllProcesses);
    add(QStringLiteral("Weekly Health Report..."), QStringLiteral("heart.text.square"), {},
        &AppDelegate::showWeeklyReport);
    add(QStringLiteral("Incident Timeline..."), QStringLiteral("waveform.path.ecg.rectangle"),
        QKeySequence(Qt::CTRL | Qt::Key_I), &AppDelegate::showIncidentTimeline);
    m_menu->addSeparator();
    add(QStringLiteral("Preferences..."), QStringLiteral("gearshape"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
        &AppDelegate::showSettings, Reach::menu);
    m_menu->addSeparator();
    add(QStringLiteral("Quit Corvanta"), QStringLiteral("power"), QKeySequence(Qt::CTRL | Qt::Key_Q),
        &AppDelegate::quitApp);
    MenuOpening::startOnCurrentItem(m_menu.get());
    tintMenu();
}

void AppDelegate::tintMenu()
{
    // The menu follows the theme like every other menu of the program.
    const bool dark = AppAppearance::isDark(m_settings.theme);
    if (!m_menu || m_menuTintedDark == dark)
        return;
    m_menuTintedDark = dark;
    const QColor iconColor = NamedColors::resolve(NamedColor::Primary, dark);
    for (QAction* action : m_menu->actions()) {
        const QString symbol = action->property("symbol").toString();
        if (!symbol.isEmpty())
            action->setIcon(SymbolCatalog::icon(symbol, iconColor));
    }
}

void AppDelegate::wireSubscriptions()
{
    QPointer<AppDelegate> self(this);

    // 1. Any published value of the monitor: a title refresh 100 ms after a
    // burst. A publication announces its values one after another within one
    // turn of the event loop: the timer starts when that turn has ended, so it
    // runs out once, 100 ms after the last of them.
    connect(m_monitor, &ObservableObject::objectWillChange, this, [this] {
        m_lastMonitorChange.start();
        if (m_monitorBurstOpen || m_monitorDebounce.isActive())
            return;
        m_monitorBurstOpen = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_monitorBurstOpen = false;
                if (!m_monitorDebounce.isActive())
                    m_monitorDebounce.start(int(std::max<qint64>(kMonitorDebounceMs - m_lastMonitorChange.elapsed(), 0)));
            },
            Qt::QueuedConnection);
    });

    // 2. Charging, plugged in and low-power mode: a forced render that keeps
    // the width. A subscriber is handed the new value before it is stored.
    SystemMonitor& m = *m_monitor;
    m_cancellables.push_back(m.isBatteryCharging.subscribe([this, &m](const bool& charging) {
        powerStateChanged(charging, m.isBatteryPluggedIn, m.isLowPowerModeEnabled);
    }));
    m_cancellables.push_back(m.isBatteryPluggedIn.subscribe([this, &m](const bool& pluggedIn) {
        powerStateChanged(m.isBatteryCharging, pluggedIn, m.isLowPowerModeEnabled);
    }));
    m_cancellables.push_back(m.isLowPowerModeEnabled.subscribe([this, &m](const bool& lowPower) {
        powerStateChanged(m.isBatteryCharging, m.isBatteryPluggedIn, lowPower);
    }));

    // 3. Any setting.
    connect(
        &m_settings, &ObservableObject::objectWillChange, this,
        [this] {
            m_menuBar->refreshTitleIfIdle();
            updateTheme();
            if (!m_popover->isShown()) {
                const DashboardStyle style = m_settings.dashboardStyle;
                m_popover->setContentSize(
                    QSizeF(DashboardStyles::popoverWidth(style), DashboardStyles::popoverHeight(style)));
            }
        },
        Qt::QueuedConnection);

    // 4. The notifications switch, after its current value, each change once.
    auto lastEnabled = std::make_shared<std::optional<bool>>();
    NotificationManager* notifications = m_notifications;
    m_cancellables.push_back(m_settings.notificationsEnabled.subscribe([lastEnabled, notifications](const bool& enabled) {
        if (*lastEnabled == enabled)
            return;
        *lastEnabled = enabled;
        QMetaObject::invokeMethod(
            qApp, [notifications, enabled] { notifications->notificationsPreferenceDidChange(enabled); },
            Qt::QueuedConnection);
    }));

    // 5. The Bluetooth peripherals.
    connect(
        m_bluetooth, &ObservableObject::objectWillChange, this, [this] { m_menuBar->refreshTitleIfIdle(); },
        Qt::QueuedConnection);

    // 6. Once a second while a session is recorded.
    syncRecordingTick();
}

void AppDelegate::powerStateChanged(bool charging, bool pluggedIn, bool lowPower)
{
    const QString key = powerStateKey(charging, pluggedIn, lowPower);
    if (m_lastPowerStateKey == key)
        return;
    m_lastPowerStateKey = key;
    m_powerStateDebounce.start();
}

void AppDelegate::trackUsage(const QString& event)
{
    if (m_platform.trackUsage)
        m_platform.trackUsage(event);
    else
        TelemetryService::shared().track(event);
}

void AppDelegate::dailyHeartbeat()
{
    trackUsage(QStringLiteral("app_active"));
    DatabaseManager::shared().pruneOldRecords();
    checkWeeklyReport();
}

void AppDelegate::updateTheme()
{
    const AppTheme theme = m_settings.theme;
    // Every top level starts from the application's palette: dialogs, menus,
    // drop-down lists and tool tips as well as the windows.
    m_applyingTheme = true;
    AppAppearance::applyToApplication(theme);
    m_applyingTheme = false;
    tintMenu();
    if (m_popover)
        m_popover->setTheme(theme);
    const StandaloneWindowManager* managers[] = {
        &SettingsWindowManager::shared(),  &ExtendedProcessWindowManager::shared(),
        &AIInsightWindowManager::shared(), &WeeklyReportWindowManager::shared(),
        &HistoryWindowManager::shared(),   &IncidentTimelineWindowManager::shared(),
        &CorvantaCenterWindowManager::shared(),
    };
    for (const StandaloneWindowManager* manager : managers)
        if (StandaloneWindow* window = manager->window())
            AppAppearance::apply(window, theme);
}

void AppDelegate::checkWeeklyReport()
{
    if (!WeeklyReportEngine::isReportDue())
        return;
    const WeeklyReport report = WeeklyReportEngine::generate(m_monitor);
    WeeklyReportEngine::markReported();
    m_notifications->notifyWeeklyReport(report.headline, report.healthScore);
}

void AppDelegate::showDashboardPopover()
{
    if (m_menuBar)
        m_menuBar->showDashboardPopover();
}

void AppDelegate::giveWayToWindow()
{
    // A command that opens a window closes the dashboard, as a click
    // elsewhere does: left open, it would lie over the new window.
    if (m_popover)
        m_popover->performClose();
}

void AppDelegate::openSettings(const std::optional<QString>& tab)
{
    // Beside the dashboard, where neither covers the other. On a screen too
    // small for both, the dashboard closes, as it does for the other windows.
    QRect dashboard;
    if (m_popover && m_popover->isVisible())
        dashboard = m_popover->frameGeometry();
    if (!SettingsWindowManager::shared().showSettings(tab, dashboard))
        giveWayToWindow();
    // Framed by the window manager, its decorations may leave no room
    // beside the dashboard any more: the dashboard closes then as well.
    if (StandaloneWindow* settings = SettingsWindowManager::shared().window())
        connect(settings, &StandaloneWindow::couldNotKeepClear, this, &AppDelegate::giveWayToWindow,
                Qt::UniqueConnection);
}

void AppDelegate::showAbout()
{
    openSettings(QStringLiteral("about"));
}

void AppDelegate::checkForUpdates()
{
    giveWayToWindow();
    m_updaterController->checkForUpdates();
}

void AppDelegate::showCorvantaCenter()
{
    giveWayToWindow();
    CorvantaCenterWindowManager::shared().show(*m_monitor, CorvantaCenterSection::overview);
}

void AppDelegate::showAllProcesses()
{
    giveWayToWindow();
    ExtendedProcessWindowManager::shared().show(*m_monitor);
}

void AppDelegate::showWeeklyReport()
{
    giveWayToWindow();
    WeeklyReportWindowManager::shared().show(*m_monitor);
}

void AppDelegate::showIncidentTimeline()
{
    giveWayToWindow();
    IncidentTimelineWindowManager::shared().show();
}

void AppDelegate::showSettings()
{
    openSettings(QStringLiteral("general"));
}

void AppDelegate::quitApp()
{
    QCoreApplication::quit();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The desktop switched between light and dark: its palette changed, or
    // its theme did while the application shows a palette of its own.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !m_applyingTheme)
        desktopAppearanceChanged();
    else if (event->type() == QEvent::ThemeChange && !m_desktopRefreshPending) {
        // Sent to every window: looked at once, after the last of them.
        m_desktopRefreshPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_desktopRefreshPending = false;
                m_applyingTheme = true;
                AppAppearance::refreshDesktopPalette();
                m_applyingTheme = false;
                desktopAppearanceChanged();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::desktopAppearanceChanged()
{
    updateTheme();
    if (m_menuBar)
        m_menuBar->updateTitle(true, false);
}
