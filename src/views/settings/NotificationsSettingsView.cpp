/*
 * Builds the Notifications settings page: sections of toggles and pickers bound to AppSettings,
 * plus a snooze button whose menu offers three durations and "Resume now". The button's text, its
 * accessible description and the visibility of the resume entries all come from showSnooze(). That
 * runs when the snooze end time changes, after any other settings change (deferred and coalesced
 * by scheduleReevaluation()), and each time the menu opens. So a snooze whose end has passed reads
 * "Not snoozed" even though its stored end time never changed. performanceSnoozeLabel() is the
 * pure step: from end time, current time and locale to text.
 */
#include "views/settings/NotificationsSettingsView.h"

#include "common/Clock.h"
#include "incidents/PerformanceAlertSnoozePolicy.h"
#include "platform/RunningSystem.h"
#include "settings/AppSettings.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/LocaleDates.h"
#include "views/kit/MenuOpening.h"
#include "views/settings/SettingBindings.h"
#include "views/settings/SettingRow.h"
#include "views/settings/SettingSection.h"
#include "views/settings/SettingsStyle.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace SettingBindings;
using Style = ChoicePicker::Style;

namespace {

// Width shared by the threshold and cooldown pickers.
constexpr int kPickerWidth = 100;

std::vector<Choice<qint64>> thresholdChoices()
{
    std::vector<Choice<qint64>> choices;
    // Each label is the number with a percent sign, and the value is the bare number: 15 becomes
    // "15%", stored as 15.
    for (qint64 percent : { 5, 10, 15, 20, 25, 30, 40, 50 })
        choices.push_back({ QString::number(percent) + QLatin1Char('%'), percent });
    return choices;
}

std::vector<Choice<qint64>> cooldownChoices()
{
    std::vector<Choice<qint64>> choices;
    // Each label is the number with " min": 5 becomes "5 min", stored as 5.
    for (qint64 minutes : { 1, 3, 5, 10, 15, 30 })
        choices.push_back({ QString::number(minutes) + QStringLiteral(" min"), minutes });
    return choices;
}

} // namespace

QString NotificationsSettingsView::performanceSnoozeLabel(const std::optional<QDateTime>& snoozedUntil,
                                                          const QDateTime& now, const QLocale& locale)
{
    // The end time is dereferenced only after the policy reports a snooze in force at now.
    if (!PerformanceAlertSnoozePolicy::isSnoozed(snoozedUntil, now))
        return QStringLiteral("Not snoozed");
    // For example, a snooze ending at 14:30 reads "Until " followed by the locale's short form of
    // that time.
    return QStringLiteral("Until ") + LocaleDates::shortTime(*snoozedUntil, locale);
}

NotificationsSettingsView::NotificationsSettingsView(AppSettings& s, QWidget* parent)
    : SettingsPage(parent), m_settings(s)
{
    setObjectName(QStringLiteral("settings.page.notifications"));
    // Fetched once and spliced into several subtitles below.
    const QString system = RunningSystem::name();
    const QString machine = RunningSystem::machineNoun();

    auto* alerts = new SettingSection(QStringLiteral("Alerts"));
    alerts->addRow(new SettingRow(QStringLiteral("Enable Notifications"),
        QStringLiteral("Receive system alerts for critical events"), QStringLiteral("bell.badge.fill"), NamedColor::Red,
        false, named(settingToggle(s.notificationsEnabled), "notificationsEnabled")));
    addSection(alerts);

    auto* incidents = new SettingSection(QStringLiteral("Incident Recording"));
    incidents->addRow(new SettingRow(QStringLiteral("CPU Load Incidents"),
        QStringLiteral("Record sustained system CPU load above the incident threshold"), QStringLiteral("cpu"),
        NamedColor::Blue, true,
        named(settingToggle(s.incidentCPUEnabled, QStringLiteral("Record CPU load incidents")), "incidentCPUEnabled")));
    incidents->addRow(new SettingRow(QStringLiteral("Memory Pressure Incidents"),
        QStringLiteral("Record sustained warning or critical pressure reported by ") + system,
        QStringLiteral("memorychip"), NamedColor::Purple, true,
        named(settingToggle(s.incidentMemoryEnabled, QStringLiteral("Record memory pressure incidents")),
            "incidentMemoryEnabled")));
    incidents->addRow(new SettingRow(QStringLiteral("Thermal Pressure Incidents"),
        QStringLiteral("Record sustained serious or critical thermal pressure"), QStringLiteral("thermometer.high"),
        NamedColor::Orange, false,
        named(settingToggle(s.incidentThermalEnabled, QStringLiteral("Record thermal pressure incidents")),
            "incidentThermalEnabled")));
    addSection(incidents);

    m_snoozeButton = new QToolButton;
    m_snoozeButton->setObjectName(QStringLiteral("settings.performanceSnooze"));
    AccessibleElements::setName(m_snoozeButton, QStringLiteral("Performance alert snooze"));
    // InstantPopup opens the menu on any press, since the button has no action of its own.
    m_snoozeButton->setPopupMode(QToolButton::InstantPopup);
    m_snoozeButton->setAutoRaise(true);
    m_snoozeButton->setMinimumWidth(92);
    m_snoozeButton->setFont(SettingsStyle::font(SettingsStyle::kBody));
    m_snoozeButton->setLayoutDirection(Qt::LeftToRight);
    m_snoozeMenu = new QMenu(m_snoozeButton);
    m_snoozeMenu->setObjectName(QStringLiteral("settings.performanceSnooze.menu"));
    m_snoozeButton->setMenu(m_snoozeMenu);
    // Durations are in seconds: 15 minutes is 900, 1 hour is 3600 and 4 hours is 14400.
    struct Duration {
        const char* text;
        double seconds;
    };
    for (const Duration& d : { Duration { "15 minutes", 900 }, Duration { "1 hour", 3600 }, Duration { "4 hours", 14400 } }) {
        // Copied out of the loop element, so the closure holds a value rather than a reference
        // into the temporary initializer list, which is gone once the loop ends.
        const double seconds = d.seconds;
        // Connected with this view as context, so the action stops firing once the view is
        // destroyed. s is captured by reference.
        m_snoozeMenu->addAction(QString::fromLatin1(d.text), this, [&s, seconds] { s.snoozePerformanceAlerts(seconds); });
    }
    // The separator and "Resume now" are kept as members so showSnooze() can hide both while no
    // snooze is in force.
    m_resumeSeparator = m_snoozeMenu->addSeparator();
    m_resumeAction = m_snoozeMenu->addAction(QStringLiteral("Resume now"), this, [&s] { s.resumePerformanceAlerts(); });
    MenuOpening::startOnCurrentItem(m_snoozeMenu);
    auto* snooze = new SettingSection(QStringLiteral("Performance Alert Snooze"));
    snooze->addRow(new SettingRow(QStringLiteral("Temporary Silence"),
        QStringLiteral("Silence performance notifications while incidents continue recording"),
        QStringLiteral("bell.slash.fill"), NamedColor::Orange, false, m_snoozeButton));
    addSection(snooze);

    auto* memory = new SettingSection(QStringLiteral("Memory Pressure"));
    memory->addRow(new SettingRow(QStringLiteral("Critical Pressure"), QStringLiteral("Alert when memory is critically low"),
        QStringLiteral("exclamationmark.triangle.fill"), NamedColor::Red, true,
        named(settingToggle(s.notifyOnCriticalPressure), "notifyOnCriticalPressure")));
    memory->addRow(new SettingRow(QStringLiteral("Warning Pressure"), QStringLiteral("Alert when memory pressure is elevated"),
        QStringLiteral("exclamationmark.triangle"), NamedColor::Orange, false,
        named(settingToggle(s.notifyOnWarningPressure), "notifyOnWarningPressure")));
    addSection(memory);

    auto* performance = new SettingSection(QStringLiteral("Performance"));
    performance->addRow(new SettingRow(QStringLiteral("Thermal Pressure"),
        QStringLiteral("Alert when ") + system + QStringLiteral(" reports serious or critical thermal pressure"),
        QStringLiteral("thermometer.high"), NamedColor::Orange, true,
        named(settingToggle(s.notifyOnThermalPressure), "notifyOnThermalPressure")));
    performance->addRow(new SettingRow(QStringLiteral("Proactive Process Alerts"),
        QStringLiteral("Alert after sustained high CPU or memory use"), QStringLiteral("sparkles"), NamedColor::Purple,
        true, named(settingToggle(s.notifyOnProactiveAlerts), "notifyOnProactiveAlerts")));
    performance->addRow(new SettingRow(QStringLiteral("Unusual Activity"),
        QStringLiteral("Alert when activity differs significantly from this ") + machine + QStringLiteral("'s baseline"),
        QStringLiteral("waveform.path.ecg"), NamedColor::Blue, false,
        named(settingToggle(s.notifyOnAnomalies), "notifyOnAnomalies")));
    addSection(performance);

    auto* battery = new SettingSection(QStringLiteral("Battery"));
    battery->addRow(new SettingRow(QStringLiteral("Low Battery Alert"),
        QStringLiteral("Notify when battery drops below threshold"), QStringLiteral("battery.25"), NamedColor::Orange,
        true, named(settingToggle(s.notifyOnLowBattery), "notifyOnLowBattery")));
    battery->addRow(new SettingRow(QStringLiteral("Threshold"), QStringLiteral("Battery percentage that triggers the alert"),
        QStringLiteral("percent"), NamedColor::Orange, true,
        named(picker(s.lowBatteryThreshold, thresholdChoices(), Style::popUp, kPickerWidth), "lowBatteryThreshold")));
    battery->addRow(new SettingRow(QStringLiteral("Battery Milestones"),
        QStringLiteral("Notify at each 10% drop while running on battery"), QStringLiteral("battery.50"),
        NamedColor::Green, false, named(settingToggle(s.notifyOnBatteryMilestones), "notifyOnBatteryMilestones")));
    addSection(battery);

    auto* bluetooth = new SettingSection(QStringLiteral("Bluetooth Peripherals"));
    bluetooth->addRow(new SettingRow(QStringLiteral("Low Peripheral Battery"),
        QStringLiteral("Notify when a connected Bluetooth device drops below 20%"),
        QStringLiteral("antenna.radiowaves.left.and.right"), NamedColor::Blue, false,
        named(settingToggle(s.notifyOnLowBluetoothBattery), "notifyOnLowBluetoothBattery")));
    addSection(bluetooth);

    auto* reports = new SettingSection(QStringLiteral("Reports"));
    reports->addRow(new SettingRow(QStringLiteral("Weekly Health Report"),
        QStringLiteral("A summary of your ") + machine + QStringLiteral("'s health, delivered every 7 days"),
        QStringLiteral("heart.text.square.fill"), NamedColor::Pink, false,
        named(settingToggle(s.weeklyReportEnabled), "weeklyReportEnabled")));
    addSection(reports);

    auto* cooldown = new SettingSection(QStringLiteral("Cooldown"));
    cooldown->addRow(new SettingRow(QStringLiteral("Notification Cooldown"),
        QStringLiteral("Minimum time between repeated alerts"), QStringLiteral("timer"), NamedColor::Blue, false,
        named(picker(s.notifyCooldownMinutes, cooldownChoices(), Style::popUp, kPickerWidth), "notifyCooldownMinutes")));
    addSection(cooldown);

    // The snooze follows its end time at once, and is worked out again after
    // any other change (an end that has passed then reads "Not snoozed") and
    // whenever its menu opens.
    follow<std::optional<QDateTime>>(this, s.performanceAlertsSnoozedUntil,
                                     [this](const std::optional<QDateTime>& until) { showSnooze(until); });
    // Any settings change schedules a recompute, which also catches an end time that has passed
    // since the last one.
    connect(&s, &AppSettings::objectWillChange, this, &NotificationsSettingsView::scheduleReevaluation);
    connect(m_snoozeMenu, &QMenu::aboutToShow, this,
            [this] { showSnooze(m_settings.performanceAlertsSnoozedUntil.get()); });
}

// Coalesces a burst of change notifications into one showSnooze() call.
void NotificationsSettingsView::scheduleReevaluation()
{
    // A run is already queued, and it will read the latest value.
    if (m_reevaluationPending)
        return;
    m_reevaluationPending = true;
    // A zero-delay single shot runs on a later turn of the event loop, after the change under way,
    // so it reads the new value. With this view as context, it is dropped if the view is gone.
    QTimer::singleShot(0, this, [this] {
        m_reevaluationPending = false;
        showSnooze(m_settings.performanceAlertsSnoozedUntil.get());
    });
}

void NotificationsSettingsView::showSnooze(const std::optional<QDateTime>& snoozedUntil)
{
    // One reading of the clock serves both the label and the resume visibility, so they never
    // disagree at the moment a snooze expires.
    const QDateTime now = Clock::shared().now();
    const QString label = performanceSnoozeLabel(snoozedUntil, now);
    m_snoozeButton->setText(label);
    // The button is named by what it is for; what it shows is read after
    // the name, as the description (over AT-SPI a value text stays behind).
    AccessibleElements::setDescription(m_snoozeButton, label);

    // The separator and "Resume now" are shown only while a snooze is in force.
    const bool snoozed = PerformanceAlertSnoozePolicy::isSnoozed(snoozedUntil, now);
    m_resumeSeparator->setVisible(snoozed);
    m_resumeAction->setVisible(snoozed);
}
