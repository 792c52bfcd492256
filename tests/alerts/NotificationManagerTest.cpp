/*
 * Tests NotificationManager against FakeNotificationCenter, with AppSettings from a
 * SettingsFixture and a FakeClock that drives the cool-downs. Each manager call is checked through
 * the request it records: identifier, title, body, interruption level and sound. The tests cover
 * the master switch, each kind's own switch, the two memory-pressure switches, the snooze of
 * performance kinds, cool-downs and their edge values, and delivery failure lines. They also cover
 * authorization answers, preference changes, and how taps route to the weekly report or the
 * dashboard, including after the manager is gone.
 */
#include "alerts/NotificationManager.h"

#include "alerts/FakeNotificationCenter.h"
#include "alerts/QtPrinters.h"
#include "alerts/SettingsFixture.h"
#include "platform/RunningSystem.h"
#include "support/FakeClock.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Level = NotificationCenter::InterruptionLevel;

// Members are built in order: the clock, then the settings and the fake center, then the manager
// that holds references to both, so those outlive it.
class NotificationManagerTest : public ::testing::Test {
protected:
    AppSettings& settings() { return *fixture.settings; }

    // The identifiers posted since the last call.
    QStringList takePosted()
    {
        // Clearing the recorded requests means each call returns only what was posted since the
        // previous one.
        QStringList ids = center.identifiers();
        center.requests.clear();
        return ids;
    }

    // Posts one notification of every kind (the weekly report last).
    void postOneOfEach()
    {
        // The order here matches kEveryIdentifier, and the comparisons depend on it.
        manager.notifyMemoryPressure(MemoryPressureLevel::critical);
        manager.notifyThermalThrottling(QStringLiteral("Serious"));
        manager.notifyLowBluetoothBattery(QStringLiteral("Mouse"), 10);
        manager.notifyBatteryDischargeMilestone(40);
        manager.notifyProactiveAlert(QStringLiteral("make"), QStringLiteral("CPU"), QStringLiteral("summary"));
        manager.notifyAnomaly(QStringLiteral("CPU"), QStringLiteral("detail"));
        manager.notifyLowBattery(15);
        manager.notifyBatteryCycleIncreased(500, 501, 95);
        manager.notifyWeeklyReport(QStringLiteral("Fine."), 90);
    }

    testsupport::FakeClock clock;
    SettingsFixture fixture;
    FakeNotificationCenter center;
    NotificationManager manager { center, *fixture.settings };
};

// The critical level and the Serious state appear in their identifiers, the device name is
// lowercased, and the weekly report has a fixed identifier.
const QStringList kEveryIdentifier {
    "com.corvanta.memory_pressure_4",    "com.corvanta.thermal_throttling_Serious",
    "com.corvanta.bluetooth_low_mouse",  "com.corvanta.battery_discharging_40",
    "com.corvanta.proactive_CPU_make",   "com.corvanta.anomaly_cpu",
    "com.corvanta.battery_low",          "com.corvanta.battery_cycle_up_501",
    "com.corvanta.weekly_report",
};

TEST_F(NotificationManagerTest, TypesTitlesBodiesAndLevels)
{
    struct Case {
        std::function<void(NotificationManager&)> post;
        QString identifier, title, body;
        Level level;
    };
    const QString battery = QString::fromUtf8("\U0001F50B");
    const QString warning = QString::fromUtf8("\u26A0\uFE0F");
    // Memory-pressure bodies name the running system, so the expected text is built from it.
    const QString os = RunningSystem::name();
    // Warning-level pressure is off by default and must be enabled for its case.
    settings().notifyOnWarningPressure = true;
    // The boundaries shown here: a discharge to 20% is critically low, 21 to 50% is running low
    // and 51% is only an update. A cycle count above 1000 is high, health below 80 is a warning,
    // and no health value drops the health sentence. Identifiers lowercase names; devices and
    // metrics get underscores for spaces, processes keep their spaces, and a count of 4 is
    // appended as (×4).
    const std::vector<Case> cases {
        { [](auto& m) { m.notifyMemoryPressure(MemoryPressureLevel::critical); }, "com.corvanta.memory_pressure_4",
          "Memory Pressure: Critical",
          os + " reports critical memory pressure. Close unused applications to restore performance.", Level::timeSensitive },
        { [](auto& m) { m.notifyMemoryPressure(MemoryPressureLevel::warning); }, "com.corvanta.memory_pressure_2",
          "Memory Pressure: Warning", os + " reports elevated memory pressure. Consider closing idle applications.",
          Level::timeSensitive },
        { [](auto& m) { m.notifyThermalThrottling("Serious"); }, "com.corvanta.thermal_throttling_Serious",
          "Thermal Throttling: Serious", "Your computer is running hot and may reduce performance to cool down.",
          Level::timeSensitive },
        { [](auto& m) { m.notifyLowBluetoothBattery("Living Room Keyboard", 7); },
          "com.corvanta.bluetooth_low_living_room_keyboard", "Bluetooth Peripheral Battery Low",
          "\u200E\u2068Living Room Keyboard\u2069 battery is at 7%. Charge it soon to avoid interruption.", Level::active },
        { [](auto& m) { m.notifyBatteryDischargeMilestone(20); }, "com.corvanta.battery_discharging_20",
          "Battery Critically Low", "Your computer has dropped to 20%. Plug in soon to avoid shutdown.", Level::active },
        { [](auto& m) { m.notifyBatteryDischargeMilestone(21); }, "com.corvanta.battery_discharging_21",
          "Battery Running Low", "Your computer has dropped to 21%. Consider plugging in soon.", Level::active },
        { [](auto& m) { m.notifyBatteryDischargeMilestone(50); }, "com.corvanta.battery_discharging_50",
          "Battery Running Low", "Your computer has dropped to 50%. Consider plugging in soon.", Level::active },
        { [](auto& m) { m.notifyBatteryDischargeMilestone(51); }, "com.corvanta.battery_discharging_51",
          "Battery Update", "Your computer has discharged to 51%.", Level::active },
        { [](auto& m) { m.notifyProactiveAlert("Backup Agent", "CPU", "The summary."); },
          "com.corvanta.proactive_CPU_backup agent", "High CPU Alert: \u2068Backup Agent\u2069", "The summary.", Level::timeSensitive },
        { [](auto& m) { m.notifyProactiveAlert("Backup Agent", "CPU", "The summary.", 4); },
          "com.corvanta.proactive_CPU_backup agent (\u00D74)", "High CPU Alert: \u2068Backup Agent\u2069 (\u00D74)",
          "The summary.", Level::timeSensitive },
        { [](auto& m) { m.notifyAnomaly("Memory pressure", "The detail."); }, "com.corvanta.anomaly_memory_pressure",
          "Unusual Memory pressure Activity", "The detail.", Level::timeSensitive },
        { [](auto& m) { m.notifyLowBattery(12); }, "com.corvanta.battery_low", "Battery Low",
          "Battery is at 12%. Connect to power to avoid interruption.", Level::active },
        { [](auto& m) { m.notifyBatteryCycleIncreased(1, 1200, std::nullopt); }, "com.corvanta.battery_cycle_up_1200",
          "Battery Cycle Increased " + battery,
          "Cycle count is now 1200. Keep your computer plugged in when near an outlet to reduce wear.", Level::active },
        { [](auto& m) { m.notifyBatteryCycleIncreased(999, 1000, 79); }, "com.corvanta.battery_cycle_up_1000",
          "Battery Health Warning " + warning,
          "Cycle count is 1000. Health has dropped to 79%. Consider servicing your battery.", Level::active },
        { [](auto& m) { m.notifyBatteryCycleIncreased(1000, 1001, 80); }, "com.corvanta.battery_cycle_up_1001",
          "High Cycle Count " + battery,
          "Cycle count is very high (1001). Battery wear is significant. Health is 80%.", Level::active },
        { [](auto& m) { m.notifyBatteryCycleIncreased(998, 999, 80); }, "com.corvanta.battery_cycle_up_999",
          "Battery Cycle Increased " + battery,
          "Cycle count is now 999. Health is at 80%. Keep your computer plugged in when near an outlet to reduce wear.",
          Level::active },
        { [](auto& m) { m.notifyWeeklyReport("Your computer had a great week.", 92); }, "com.corvanta.weekly_report",
          "Your Weekly Computer Health Report",
          "Your computer had a great week. Health score: 92/100. Tap to see the details.", Level::active },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        // Each case must post exactly one request; every case has a distinct identifier, and none
        // is held back by an earlier one.
        center.requests.clear();
        c.post(manager);
        ASSERT_EQ(center.requests.size(), 1u);
        const auto& r = center.requests.front();
        EXPECT_EQ(r.identifier, c.identifier);
        EXPECT_EQ(r.content.title, c.title);
        EXPECT_EQ(r.content.body, c.body);
        EXPECT_EQ(r.content.interruptionLevel, c.level);
        EXPECT_TRUE(r.content.playsDefaultSound);
    }
}

TEST_F(NotificationManagerTest, MasterSwitchStopsEverythingAndWeeklySwitchOnlyTheReport)
{
    // The first round posts all nine kinds.
    postOneOfEach();
    EXPECT_EQ(takePosted(), kEveryIdentifier);

    // An hour later every cool-down has ended, so only the weekly switch removes one.
    clock.advance(3600);
    settings().weeklyReportEnabled = false;
    postOneOfEach();
    EXPECT_EQ(takePosted(), kEveryIdentifier.mid(0, kEveryIdentifier.size() - 1));

    clock.advance(3600);
    settings().weeklyReportEnabled = true;
    settings().notificationsEnabled = false;
    // The master switch silences all of them, the weekly report included.
    postOneOfEach();
    EXPECT_TRUE(takePosted().isEmpty());
}

// A failed export no window could say: each one is told, under the master
// switch alone, the line as the dashboard shows it (plain text: the
// notification center escapes it for the server).
TEST_F(NotificationManagerTest, AFailedSessionExportIsToldEachTimeUnderTheMasterSwitchAlone)
{
    const QString line = QStringLiteral("Could not save \u201C<b>Night</b>.csv\u201D. No space left on device.");
    // Neither the snooze nor the proactive switch touches this kind.
    settings().snoozePerformanceAlerts(600);
    settings().notifyOnProactiveAlerts = false;
    // Posted twice within the same second and both go out, so this kind has no cool-down.
    manager.notifySessionExportFailed(line);
    manager.notifySessionExportFailed(line);
    ASSERT_EQ(center.requests.size(), 2u);
    for (const auto& r : center.requests) {
        EXPECT_EQ(r.identifier, "com.corvanta.session_export_failed");
        EXPECT_EQ(r.content.title, "Session Not Exported");
        // The body is the line as given, markup included, followed by a fixed sentence.
        EXPECT_EQ(r.content.body, line + " The session is kept; export it again from Sessions in Corvanta Center.");
        EXPECT_EQ(r.content.interruptionLevel, Level::active);
    }
    center.requests.clear();
    settings().notificationsEnabled = false;
    manager.notifySessionExportFailed(line);
    // Only the master switch stops it.
    EXPECT_TRUE(center.requests.empty());
}

TEST_F(NotificationManagerTest, EachKindHasItsOwnSwitch)
{
    struct Case {
        // Member pointer to the switch that this case turns off.
        Preference<bool> AppSettings::*flag;
        QStringList silenced;
    };
    // The battery milestone switch silences both the discharge milestone and the cycle increase.
    const std::vector<Case> cases {
        { &AppSettings::notifyOnCriticalPressure, { "com.corvanta.memory_pressure_4" } },
        { &AppSettings::notifyOnThermalPressure, { "com.corvanta.thermal_throttling_Serious" } },
        { &AppSettings::notifyOnLowBluetoothBattery, { "com.corvanta.bluetooth_low_mouse" } },
        { &AppSettings::notifyOnBatteryMilestones,
          { "com.corvanta.battery_discharging_40", "com.corvanta.battery_cycle_up_501" } },
        { &AppSettings::notifyOnProactiveAlerts, { "com.corvanta.proactive_CPU_make" } },
        { &AppSettings::notifyOnAnomalies, { "com.corvanta.anomaly_cpu" } },
        { &AppSettings::notifyOnLowBattery, { "com.corvanta.battery_low" } },
        { &AppSettings::weeklyReportEnabled, { "com.corvanta.weekly_report" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silenced.join(',').toStdString());
        clock.advance(3600); // past every cool-down
        (settings().*c.flag) = false;
        postOneOfEach();
        // Every identifier but the silenced ones, still in posting order; the flag is set back
        // afterwards so only one switch is off at a time.
        QStringList expected = kEveryIdentifier;
        for (const auto& id : c.silenced)
            expected.removeAll(id);
        EXPECT_EQ(takePosted(), expected);
        (settings().*c.flag) = true;
    }
}

TEST_F(NotificationManagerTest, MemoryPressureLevelsFollowTheirOwnSwitches)
{
    settings().notifyOnWarningPressure = true;
    settings().notifyOnCriticalPressure = false;
    // Critical with its switch off posts nothing, and normal and unavailable post nothing either.
    manager.notifyMemoryPressure(MemoryPressureLevel::critical);
    manager.notifyMemoryPressure(MemoryPressureLevel::normal);
    manager.notifyMemoryPressure(MemoryPressureLevel::unavailable);
    EXPECT_TRUE(takePosted().isEmpty());
    // Warning posts under its own switch even while the critical one is off.
    manager.notifyMemoryPressure(MemoryPressureLevel::warning);
    EXPECT_EQ(takePosted(), QStringList { "com.corvanta.memory_pressure_2" });

    settings().notifyOnWarningPressure = false; // the default
    settings().notifyOnCriticalPressure = true;
    // Past the cool-down, so the critical post below is not held back by timing.
    clock.advance(3600);
    manager.notifyMemoryPressure(MemoryPressureLevel::warning);
    EXPECT_TRUE(takePosted().isEmpty());
    manager.notifyMemoryPressure(MemoryPressureLevel::critical);
    EXPECT_EQ(takePosted(), QStringList { "com.corvanta.memory_pressure_4" });
}

TEST_F(NotificationManagerTest, SnoozeSilencesOnlyThePerformanceKinds)
{
    // A two-minute snooze holds back memory pressure, thermal, proactive and anomaly alerts, while
    // the Bluetooth, battery, cycle and weekly ones still go out.
    settings().snoozePerformanceAlerts(120);
    postOneOfEach();
    EXPECT_EQ(takePosted(),
              (QStringList { "com.corvanta.bluetooth_low_mouse", "com.corvanta.battery_discharging_40",
                             "com.corvanta.battery_low", "com.corvanta.battery_cycle_up_501",
                             "com.corvanta.weekly_report" }));

    // The suppressed ones left no stamp: right after the snooze they go out,
    // while the others are still cooling down.
    clock.advance(120);
    // At exactly 120 s the snooze is over; the kinds posted at 0 s are still inside their
    // 300-second cool-down, and the weekly report has none.
    postOneOfEach();
    EXPECT_EQ(takePosted(),
              (QStringList { "com.corvanta.memory_pressure_4", "com.corvanta.thermal_throttling_Serious",
                             "com.corvanta.proactive_CPU_make", "com.corvanta.anomaly_cpu",
                             "com.corvanta.weekly_report" }));
}

TEST_F(NotificationManagerTest, CoolDownPerType)
{
    // Both start their cool-down stamps at 0 s.
    manager.notifyLowBattery(15);
    manager.notifyMemoryPressure(MemoryPressureLevel::critical);
    EXPECT_EQ(takePosted().size(), 2);

    clock.advance(299);
    // 299 s is one second short of the 300-second cool-down.
    manager.notifyLowBattery(14); // same type whatever the percentage
    manager.notifyMemoryPressure(MemoryPressureLevel::critical);
    EXPECT_TRUE(takePosted().isEmpty());
    settings().notifyOnWarningPressure = true;
    manager.notifyMemoryPressure(MemoryPressureLevel::warning); // a type of its own
    // A discharge milestone cools down apart from low battery.
    manager.notifyBatteryDischargeMilestone(30);
    EXPECT_EQ(takePosted(), (QStringList { "com.corvanta.memory_pressure_2", "com.corvanta.battery_discharging_30" }));

    // The suppressed call at 299 s left the stamp at the first one.
    clock.advance(1);
    // 300 s after the first posts both pass again, so the cool-down in effect is 300 s.
    manager.notifyLowBattery(13);
    manager.notifyMemoryPressure(MemoryPressureLevel::critical);
    EXPECT_EQ(takePosted(), (QStringList { "com.corvanta.battery_low", "com.corvanta.memory_pressure_4" }));

    // The weekly report has no cool-down.
    manager.notifyWeeklyReport(QStringLiteral("A."), 1);
    manager.notifyWeeklyReport(QStringLiteral("A."), 1);
    EXPECT_EQ(takePosted().size(), 2);
}

TEST_F(NotificationManagerTest, CoolDownOfZeroOrLessAndAClockSetBack)
{
    // A cool-down of zero or of a negative number of minutes lets every repeat through.
    for (const qint64 minutes : { 0, -3 }) {
        settings().notifyCooldownMinutes = minutes;
        manager.notifyLowBattery(10);
        manager.notifyLowBattery(10);
        EXPECT_EQ(takePosted().size(), 2) << minutes;
    }

    // 5 minutes is 300 s.
    settings().notifyCooldownMinutes = 5;
    clock.advance(1000);
    // Stamped at 1000 s.
    manager.notifyThermalThrottling(QStringLiteral("Critical"));
    ASSERT_EQ(takePosted().size(), 1);
    clock.advance(-3600); // set back behind the stamp
    // Now at -2600 s, before the stamp: held back, and as the next steps show, not restamped.
    manager.notifyThermalThrottling(QStringLiteral("Critical"));
    clock.advance(3600 + 299);
    // Now at 1299 s, 299 s after the stamp, so still held back.
    manager.notifyThermalThrottling(QStringLiteral("Critical"));
    EXPECT_TRUE(takePosted().isEmpty());
    clock.advance(1);
    // At 1300 s the full 300 s have passed.
    manager.notifyThermalThrottling(QStringLiteral("Critical"));
    EXPECT_EQ(takePosted().size(), 1);
}

TEST_F(NotificationManagerTest, DeliveryFailuresPrintTheirLinesAndStillStartTheCoolDown)
{
    // Every add now answers with this error.
    center.addError = QStringLiteral("No server.");
    testing::internal::CaptureStdout();
    manager.notifyLowBattery(10);
    manager.notifyWeeklyReport(QStringLiteral("A."), 50);
    // Held back by the cool-down that the failed first post still started; the weekly report has
    // no cool-down and is sent.
    manager.notifyLowBattery(10);
    // Each failure prints one line, the weekly report's with its own wording.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to deliver notification: No server.\n"
              "Failed to deliver weekly report notification: No server.\n");
    EXPECT_EQ(center.requests.size(), 2u);
}

TEST_F(NotificationManagerTest, AuthorisationAnswersAndPreferenceChanges)
{
    settings().notificationsEnabled = false;
    manager.requestAuthorization();
    // With notifications off, no authorization is asked and no tap handler is installed.
    EXPECT_TRUE(center.authorizationCompletions.empty());
    EXPECT_FALSE(center.hasTapHandler());

    // Turning notifications off clears pending requests once.
    manager.notificationsPreferenceDidChange(false);
    EXPECT_EQ(center.removeAllPendingCalls, 1);
    EXPECT_TRUE(center.authorizationCompletions.empty());

    settings().notificationsEnabled = true;
    // Turning them back on asks for authorization; with the two direct requests that makes three
    // stored completions.
    manager.notificationsPreferenceDidChange(true);
    manager.requestAuthorization();
    manager.requestAuthorization();
    ASSERT_EQ(center.authorizationCompletions.size(), 3u);
    EXPECT_TRUE(center.hasTapHandler());

    testing::internal::CaptureStdout();
    // The three answers are granted, denied, and denied with an error.
    center.authorizationCompletions[0](true, std::nullopt);
    center.authorizationCompletions[1](false, std::nullopt);
    center.authorizationCompletions[2](false, QStringLiteral("The name is not activatable"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Notification authorisation granted\n"
              "Notification authorisation denied\n"
              "Notification authorisation error: The name is not activatable\n");
    // Re-enabling removes nothing further.
    EXPECT_EQ(center.removeAllPendingCalls, 1);
}

TEST_F(NotificationManagerTest, TapsOpenTheWeeklyReportOrTheDashboard)
{
    QStringList opened;
    // Authorization installs the center's tap handler, which the taps below rely on.
    manager.requestAuthorization();

    center.tap(QStringLiteral("com.corvanta.weekly_report")); // no handlers yet: nothing happens
    manager.setWeeklyReportHandler([&] { opened.append(QStringLiteral("weekly")); });
    manager.setDashboardHandler([&] { opened.append(QStringLiteral("dashboard")); });

    center.tap(QStringLiteral("com.corvanta.weekly_report"));
    center.tap(QStringLiteral("com.corvanta.battery_low"));
    center.tap(QStringLiteral("com.corvanta.WEEKLY_REPORT")); // letter case counts
    center.tap(QStringLiteral("com.corvanta.proactive_RAM_weekly_report tool")); // anywhere in it
    // A tap opens the weekly report when the identifier contains weekly_report anywhere, matched
    // case-sensitively, and the dashboard otherwise.
    EXPECT_EQ(opened, (QStringList { "weekly", "dashboard", "dashboard", "weekly" }));
}

TEST(NotificationManagerLifetime, AGoneManagerGetsNoTaps)
{
    SettingsFixture fixture;
    FakeNotificationCenter center;
    int taps = 0;
    {
        NotificationManager manager(center, *fixture.settings);
        manager.setDashboardHandler([&] { ++taps; });
        manager.requestAuthorization();
        center.tap(QStringLiteral("com.corvanta.battery_low"));
    }
    // After the manager is destroyed a tap reaches no handler, so taps stays at 1.
    center.tap(QStringLiteral("com.corvanta.battery_low"));
    EXPECT_EQ(taps, 1);
}

} // namespace
