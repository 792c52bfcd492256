/*
 * Turns the app's events into system notifications. Most notify methods build a title, body and a
 * type string, then call post(). post() runs reserveNotification(), which checks the master
 * switch, the category's switch, the performance snooze and a per-type cooldown, before deliver()
 * adds the request under identifierPrefix plus the type. The weekly report and the session-export
 * failure skip that gate and check only their own switches. Taps come back through the handler
 * installed by requestAuthorization() and are routed by handleTap(). The cooldown map is the one
 * piece of state shared across threads, guarded by m_cooldownLock.
 */
#include "alerts/NotificationManager.h"

#include "common/Clock.h"
#include "common/Console.h"
#include "common/ProcessNameText.h"
#include "platform/RunningSystem.h"
#include "settings/AppSettings.h"

using Level = NotificationCenter::InterruptionLevel;

// deliver() prepends this prefix to every type, and both fixed identifiers below begin with it.
const QString NotificationManager::identifierPrefix = QStringLiteral("com.corvanta.");
const QString NotificationManager::weeklyReportIdentifier = QStringLiteral("com.corvanta.weekly_report");
const QString NotificationManager::sessionExportIdentifier = QStringLiteral("com.corvanta.session_export_failed");

namespace {

// "Your computer": the running machine as texts name it.
QString yourMachine()
{
    return QStringLiteral("Your ") + RunningSystem::machineNoun();
}

QString number(long long value)
{
    return QString::number(value);
}

// Lower case with every blank turned into "_".
QString typeSubject(const QString& text)
{
    // Example: "Memory pressure" becomes "memory_pressure", so differently cased names share one
    // cooldown type.
    QString subject = text.toLower();
    subject.replace(QLatin1Char(' '), QLatin1Char('_'));
    return subject;
}

} // namespace

NotificationManager& NotificationManager::shared()
{
    // Built on first use, bound to the current notification center and the shared settings.
    static NotificationManager manager(NotificationCenter::current(), AppSettings::shared());
    return manager;
}

NotificationManager::NotificationManager(NotificationCenter& center, AppSettings& settings, QObject* parent)
    : QObject(parent), m_center(center), m_settings(settings)
{
}

NotificationManager::~NotificationManager()
{
    // The center may outlive us: it must not call back into a manager that is gone.
    m_center.setTapHandler({});
}

void NotificationManager::requestAuthorization()
{
    // With notifications off, no tap handler is installed. The handler captures this, which is why
    // the destructor clears it. The outcome of the request is only logged.
    if (!m_settings.notificationsEnabled.get())
        return;
    m_center.setTapHandler([this](const QString& identifier) { handleTap(identifier); });
    m_center.requestAuthorization([](bool granted, const std::optional<QString>& error) {
        if (error)
            Console::printLine(QStringLiteral("Notification authorisation error: ") + *error);
        else
            Console::printLine(QStringLiteral("Notification authorisation ")
                               + (granted ? QStringLiteral("granted") : QStringLiteral("denied")));
    });
}

void NotificationManager::notificationsPreferenceDidChange(bool enabled)
{
    // Turning notifications off removes pending requests but leaves the tap handler installed.
    if (enabled)
        requestAuthorization();
    else
        m_center.removeAllPendingNotificationRequests();
}

// --- The notify operations ------------------------------------------------

void NotificationManager::notifyMemoryPressure(MemoryPressureLevel level)
{
    // Each level checks its own switch here because isEnabled() always passes the memory-pressure
    // category. Any level other than critical or warning posts nothing.
    if (level == MemoryPressureLevel::critical) {
        if (!m_settings.notifyOnCriticalPressure.get())
            return;
    } else if (level == MemoryPressureLevel::warning) {
        if (!m_settings.notifyOnWarningPressure.get())
            return;
    } else {
        return;
    }
    const QString body = level == MemoryPressureLevel::critical
        ? RunningSystem::name() + QStringLiteral(" reports critical memory pressure. Close unused applications to restore performance.")
        : RunningSystem::name() + QStringLiteral(" reports elevated memory pressure. Consider closing idle applications.");
    // The level's raw value is part of the type, so critical and warning have separate cooldowns
    // and a recent warning never holds back a critical one.
    post(QStringLiteral("memory_pressure_") + number(MemoryPressureLevels::rawValue(level)), Category::memoryPressure,
         QStringLiteral("Memory Pressure: ") + MemoryPressureLevels::label(level), body, Level::timeSensitive);
}

void NotificationManager::notifyThermalThrottling(const QString& state)
{
    // The state text goes into the type unchanged, so each distinct state has its own cooldown.
    post(QStringLiteral("thermal_throttling_") + state, Category::thermal, QStringLiteral("Thermal Throttling: ") + state,
         yourMachine() + QStringLiteral(" is running hot and may reduce performance to cool down."), Level::timeSensitive);
}

void NotificationManager::notifyLowBluetoothBattery(const QString& deviceName, std::int64_t batteryLevel)
{
    // The cooldown type uses the normalised name, while the body uses the isolated original name.
    post(QStringLiteral("bluetooth_low_") + typeSubject(deviceName), Category::bluetoothBattery,
         QStringLiteral("Bluetooth Peripheral Battery Low"),
         ProcessNameText::sentence(ProcessNameText::isolated(deviceName) + QStringLiteral(" battery is at ")
                                   + number(batteryLevel) + QStringLiteral("%. Charge it soon to avoid interruption.")),
         Level::active);
}

void NotificationManager::notifyBatteryDischargeMilestone(int percentage)
{
    const QString p = number(percentage);
    QString title;
    QString body;
    // Example: 35 is above 20 but at most 50, giving "Battery Running Low". The percentage is part
    // of the type, so each milestone cools down on its own.
    if (percentage <= 20) {
        title = QStringLiteral("Battery Critically Low");
        body = yourMachine() + QStringLiteral(" has dropped to ") + p + QStringLiteral("%. Plug in soon to avoid shutdown.");
    } else if (percentage <= 50) {
        title = QStringLiteral("Battery Running Low");
        body = yourMachine() + QStringLiteral(" has dropped to ") + p + QStringLiteral("%. Consider plugging in soon.");
    } else {
        title = QStringLiteral("Battery Update");
        body = yourMachine() + QStringLiteral(" has discharged to ") + p + QStringLiteral("%.");
    }
    post(QStringLiteral("battery_discharging_") + p, Category::batteryMilestone, title, body, Level::active);
}

void NotificationManager::notifyProactiveAlert(const QString& processName, const QString& reason, const QString& summary,
                                               std::int64_t processCount)
{
    // The count stays outside the name's isolate: inside, a right-to-left
    // name would take it to its own side.
    const QString count
        = processCount > 1 ? QStringLiteral(" (\u00D7") + number(processCount) + QLatin1Char(')') : QString();
    // The type lowercases the name with its count. Example: reason "Memory", name "Worker", count
    // 3 gives "proactive_Memory_worker (×3)", a different type from the same name with one
    // process.
    post(QStringLiteral("proactive_") + reason + QLatin1Char('_') + (processName + count).toLower(), Category::proactive,
         QStringLiteral("High ") + reason + QStringLiteral(" Alert: ") + ProcessNameText::isolated(processName) + count,
         summary, Level::timeSensitive);
}

void NotificationManager::notifyAnomaly(const QString& metric, const QString& detail)
{
    // Example: metric "Memory pressure" gives type "anomaly_memory_pressure" and title "Unusual
    // Memory pressure Activity".
    post(QStringLiteral("anomaly_") + typeSubject(metric), Category::anomaly,
         QStringLiteral("Unusual ") + metric + QStringLiteral(" Activity"), detail, Level::timeSensitive);
}

void NotificationManager::notifyLowBattery(int percentage)
{
    // The type is fixed, so every percentage shares one cooldown.
    post(QStringLiteral("battery_low"), Category::lowBattery, QStringLiteral("Battery Low"),
         QStringLiteral("Battery is at ") + number(percentage) + QStringLiteral("%. Connect to power to avoid interruption."),
         Level::active);
}

void NotificationManager::notifyBatteryCycleIncreased(int /*from*/, int to, std::optional<int> health)
{
    const QString c = number(to);
    const QString battery = QString::fromUtf8("\U0001F50B");
    const QString warning = QString::fromUtf8("\u26A0\uFE0F");
    QString title;
    QString body;
    // Health is checked before the count. Example: 1200 cycles at 75% health gives the health
    // warning, not the high-count text. Without a health value, only the plain text is used.
    if (!health) {
        title = QStringLiteral("Battery Cycle Increased ") + battery;
        body = QStringLiteral("Cycle count is now ") + c
            + QStringLiteral(". Keep your ") + RunningSystem::machineNoun()
            + QStringLiteral(" plugged in when near an outlet to reduce wear.");
    } else if (*health < 80) {
        title = QStringLiteral("Battery Health Warning ") + warning;
        body = QStringLiteral("Cycle count is ") + c + QStringLiteral(". Health has dropped to ") + number(*health)
            + QStringLiteral("%. Consider servicing your battery.");
    } else if (to >= 1000) {
        title = QStringLiteral("High Cycle Count ") + battery;
        body = QStringLiteral("Cycle count is very high (") + c
            + QStringLiteral("). Battery wear is significant. Health is ") + number(*health) + QStringLiteral("%.");
    } else {
        title = QStringLiteral("Battery Cycle Increased ") + battery;
        body = QStringLiteral("Cycle count is now ") + c + QStringLiteral(". Health is at ") + number(*health)
            + QStringLiteral("%. Keep your ")
            + RunningSystem::machineNoun() + QStringLiteral(" plugged in when near an outlet to reduce wear.");
    }
    post(QStringLiteral("battery_cycle_up_") + c, Category::batteryMilestone, title, body, Level::active);
}

void NotificationManager::notifyWeeklyReport(const QString& headline, int score)
{
    // This bypasses reserveNotification(): there is no cooldown, snooze or category switch, only
    // the master and weekly-report switches.
    if (!m_settings.notificationsEnabled.get() || !m_settings.weeklyReportEnabled.get())
        return;
    NotificationCenter::Request request;
    request.identifier = weeklyReportIdentifier;
    QString machine = RunningSystem::machineNoun();
    // The first letter is capitalised only when there is one, so an empty noun is never indexed.
    if (!machine.isEmpty())
        machine[0] = machine[0].toUpper();
    request.content.title = QStringLiteral("Your Weekly ") + machine + QStringLiteral(" Health Report");
    request.content.body = headline + QStringLiteral(" Health score: ") + number(score)
        + QStringLiteral("/100. Tap to see the details.");
    request.content.interruptionLevel = Level::active;
    m_center.add(request, [](const std::optional<QString>& error) {
        if (error)
            Console::printLine(QStringLiteral("Failed to deliver weekly report notification: ") + *error);
    });
}

void NotificationManager::notifySessionExportFailed(const QString& message)
{
    if (!m_settings.notificationsEnabled.get())
        return;
    NotificationCenter::Content content;
    content.title = QStringLiteral("Session Not Exported");
    content.body = message + QStringLiteral(" The session is kept; export it again from Sessions in Corvanta Center.");
    content.interruptionLevel = Level::active;
    // mid() strips the prefix that deliver() adds back, so the identifier ends up equal to
    // sessionExportIdentifier. Like the weekly report, this skips the cooldown gate.
    deliver(content, sessionExportIdentifier.mid(identifierPrefix.size()));
}

// --- Taps -------------------------------------------------------------------

void NotificationManager::handleTap(const QString& identifier)
{
    // Any identifier containing "weekly_report" opens the report; all others open the dashboard. A
    // callback that is not set makes the tap do nothing; the report case never falls back to the
    // dashboard.
    if (identifier.contains(QStringLiteral("weekly_report"))) {
        if (m_showWeeklyReport)
            m_showWeeklyReport();
    } else if (m_showDashboard) {
        m_showDashboard();
    }
}

// --- Gate and delivery ----------------------------------------------------

void NotificationManager::post(const QString& type, Category category, const QString& title, const QString& body,
                               NotificationCenter::InterruptionLevel level)
{
    if (!reserveNotification(type, category))
        return;
    NotificationCenter::Content content;
    content.title = title;
    content.body = body;
    content.interruptionLevel = level;
    deliver(content, type);
}

bool NotificationManager::reserveNotification(const QString& type, Category category)
{
    // The checks run in a fixed order: master switch, category switch, snooze for performance
    // categories, then the cooldown.
    if (!m_settings.notificationsEnabled.get())
        return false;
    if (!isEnabled(category))
        return false;
    if (isPerformanceCategory(category) && m_settings.performanceAlertsAreSnoozed())
        return false;
    const double cooldownSeconds = static_cast<double>(m_settings.notifyCooldownMinutes.get()) * 60.0;

    const QDateTime now = Clock::shared().now();
    // The lookup and the stamp happen under one lock, so two threads posting the same type at once
    // cannot both pass.
    std::lock_guard lock(m_cooldownLock);
    const auto last = m_lastNotificationTime.find(type);
    if (last != m_lastNotificationTime.end()) {
        const double elapsed = static_cast<double>(last->second.msecsTo(now)) / 1000.0;
        // Example: with a 15-minute cooldown, a post at 10:00 blocks one at 10:10 and allows one
        // at 10:15. A clock set back gives a negative elapsed time, which also blocks. A cooldown
        // of 0 lets every post through.
        if (elapsed < cooldownSeconds)
            return false;
    }
    // The stamp is set before delivery and only when the post passes. A refused post leaves the
    // cooldown running from the last accepted one, and a delivery that later fails still starts a
    // new cooldown.
    m_lastNotificationTime[type] = now;
    return true;
}

bool NotificationManager::isEnabled(Category category) const
{
    switch (category) {
    case Category::memoryPressure:
        return true; // the level's own switch is checked by the caller
    case Category::thermal:
        return m_settings.notifyOnThermalPressure.get();
    case Category::bluetoothBattery:
        return m_settings.notifyOnLowBluetoothBattery.get();
    case Category::lowBattery:
        return m_settings.notifyOnLowBattery.get();
    case Category::batteryMilestone:
        return m_settings.notifyOnBatteryMilestones.get();
    case Category::proactive:
        return m_settings.notifyOnProactiveAlerts.get();
    case Category::anomaly:
        return m_settings.notifyOnAnomalies.get();
    }
    return false;
}

bool NotificationManager::isPerformanceCategory(Category category)
{
    // These are the categories silenced while performance alerts are snoozed.
    switch (category) {
    case Category::memoryPressure:
    case Category::thermal:
    case Category::proactive:
    case Category::anomaly:
        return true;
    case Category::bluetoothBattery:
    case Category::lowBattery:
    case Category::batteryMilestone:
        return false;
    }
    return false;
}

void NotificationManager::deliver(const NotificationCenter::Content& content, const QString& type)
{
    // Errors from the center are only logged; nothing is retried.
    m_center.add({ identifierPrefix + type, content }, [](const std::optional<QString>& error) {
        if (error)
            Console::printLine(QStringLiteral("Failed to deliver notification: ") + *error);
    });
}
