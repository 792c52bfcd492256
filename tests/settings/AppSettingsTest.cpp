/*
 * Checks AppSettings, which reads every preference from UserDefaults when it is built, applies its
 * migrations, and writes each assignment back in its stored form. The fixture keeps a JSON
 * defaults file in a fixture folder and records the keys the constructor writes. It can also
 * reload that file as a fresh process would. The cases cover defaults on an empty or unreadable
 * file, the reading rules per kind of value, the order of announce, deliver, store and write, the
 * performance-alert snooze under a fake clock, and the login item through FakeLoginItem, whose
 * refused changes are reported and then undone from the event loop.
 */
#include "settings/AppSettings.h"

#include "incidents/PerformanceAlertSnoozePolicy.h"
#include "platform/UserDefaults.h"
#include "settings/FakeLoginItem.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// The snooze end is stored as seconds since the epoch in a double, as doubleValue checks against
// nowSeconds() below.
const QString kSnoozeKey = QStringLiteral("performanceAlertsSnoozedUntil");

class AppSettingsTest : public ::testing::Test {
protected:
    QString path() const { return m_root.filePath(QStringLiteral("defaults.json")); }

    // setObject emits changed, but seeding happens before build() connects, so seeded keys never
    // appear in writtenWhileBuilding.
    void seed(const QVariantMap& values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            defaults->setObject(it.key(), it.value());
    }

    // Builds a store on the current defaults and records the keys it wrote.
    std::unique_ptr<AppSettings> build()
    {
        writtenWhileBuilding.clear();
        const auto connection = QObject::connect(defaults.get(), &UserDefaults::changed,
            [this](const QString& key) { writtenWhileBuilding.append(key); });
        auto settings = std::make_unique<AppSettings>(*defaults, loginItem);
        // Disconnecting right after construction keeps later assignments out of the list, which
        // then holds only the constructor's migration writes.
        QObject::disconnect(connection);
        return settings;
    }

    // The defaults as a fresh process would read them from the file.
    std::unique_ptr<UserDefaults> reloadDefaults() const { return std::make_unique<UserDefaults>(path()); }

    // Seconds with a millisecond fraction, the same form the store uses for the snooze key.
    double nowSeconds() const { return static_cast<double>(clock.now().toMSecsSinceEpoch()) / 1000.0; }

    testsupport::FixtureRoot m_root;
    // While it exists, the settings and PerformanceAlertSnoozePolicy take the current time from
    // it, so advance() moves the time they see.
    testsupport::FakeClock clock;
    FakeLoginItem loginItem;
    // Declared after m_root, so the fixture path exists when it is built and the defaults are
    // destroyed before the folder.
    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(path());
    QStringList writtenWhileBuilding;
};

void expectEveryDefault(const AppSettings& s)
{
    EXPECT_EQ(s.theme, AppTheme::system);
    EXPECT_TRUE(s.showCPU);
    EXPECT_FALSE(s.showCPUGraph);
    EXPECT_EQ(s.graphType, GraphType::bars);
    EXPECT_EQ(s.dashboardStyle, DashboardStyle::detailed);
    EXPECT_TRUE(s.showRAM);
    EXPECT_FALSE(s.showDisk);
    EXPECT_EQ(s.batteryMenuBarVisibility, BatteryMenuBarVisibility::unpluggedOnly);
    EXPECT_FALSE(s.showBluetoothDevices);
    EXPECT_FALSE(s.showBluetoothCount);
    EXPECT_FALSE(s.showNetwork);
    EXPECT_TRUE(s.enableSmartColors);
    EXPECT_TRUE(s.enableRenderCache);
    EXPECT_EQ(s.graphTheme, GraphTheme::classic);
    // Default order, and the order missing metrics are filled in from: CPU, RAM, Memory, Disk,
    // Battery, Network, Bluetooth.
    EXPECT_EQ(s.menuBarOrder.get(), (QStringList { "CPU", "RAM", "Memory", "Disk", "Battery", "Network", "Bluetooth" }));
    EXPECT_FALSE(s.collapseMenuBarMetrics);
    EXPECT_EQ(s.menuBarExpandHoldSeconds, 2.0);
    EXPECT_EQ(s.primaryMenuBarMetric.get(), QStringLiteral("CPU"));
    EXPECT_EQ(s.networkFormat, NetworkFormat::auto_);
    EXPECT_EQ(s.networkDirection, NetworkDirection::both);
    EXPECT_EQ(s.networkDisplayMode, NetworkDisplayMode::inline_);
    EXPECT_EQ(s.valueFormat, ValueFormat::size);
    EXPECT_EQ(s.gaugeValueMode, GaugeValueMode::remaining);
    EXPECT_TRUE(s.showIcons);
    EXPECT_TRUE(s.showMenuBarAppIcon);
    EXPECT_EQ(s.menuBarStyle, MenuBarStyle::classic);
    EXPECT_EQ(s.refreshFrequency, RefreshFrequency::normal);
    // The copy readable from any thread starts equal to the property itself.
    EXPECT_EQ(s.refreshFrequencyFromAnyThread(), RefreshFrequency::normal);
    EXPECT_FALSE(s.launchAtLogin);
    EXPECT_TRUE(s.showMemoryPressure);
    EXPECT_TRUE(s.notificationsEnabled);
    EXPECT_TRUE(s.notifyOnCriticalPressure);
    EXPECT_FALSE(s.notifyOnWarningPressure);
    EXPECT_TRUE(s.notifyOnLowBattery);
    EXPECT_TRUE(s.notifyOnLowBluetoothBattery);
    EXPECT_TRUE(s.notifyOnThermalPressure);
    EXPECT_TRUE(s.notifyOnBatteryMilestones);
    EXPECT_TRUE(s.notifyOnProactiveAlerts);
    EXPECT_TRUE(s.notifyOnAnomalies);
    EXPECT_TRUE(s.incidentCPUEnabled);
    EXPECT_TRUE(s.incidentMemoryEnabled);
    EXPECT_TRUE(s.incidentThermalEnabled);
    EXPECT_FALSE(s.performanceAlertsSnoozedUntil.get());
    EXPECT_EQ(s.lowBatteryThreshold, 20);
    EXPECT_EQ(s.notifyCooldownMinutes, 5);
    EXPECT_TRUE(s.weeklyReportEnabled);
    EXPECT_TRUE(s.centerShowHealthSummary);
    EXPECT_TRUE(s.centerShowActivityCharts);
    EXPECT_TRUE(s.centerShowTopProcesses);
    EXPECT_TRUE(s.analyticsEnabled);
    EXPECT_EQ(s.incidentRuleConfiguration(), IncidentRuleConfiguration::allEnabled);
    EXPECT_FALSE(s.performanceAlertsAreSnoozed());
}

} // namespace

TEST_F(AppSettingsTest, EmptyDefaultsGiveEveryDefaultAndWriteOnlyTheMigrations)
{
    auto settings = build();
    expectEveryDefault(*settings);
    // The "Classic" write-back and the removal of the snooze key; nothing else.
    EXPECT_EQ(writtenWhileBuilding, (QStringList { "menuBarStyle", kSnoozeKey }));
    const auto stored = reloadDefaults();
    EXPECT_EQ(stored->string(QStringLiteral("menuBarStyle")), QStringLiteral("Classic"));
    EXPECT_FALSE(stored->contains(kSnoozeKey));
    // Building never registers or unregisters the login item.
    EXPECT_EQ(loginItem.registerCalls + loginItem.unregisterCalls, 0);
    EXPECT_EQ(settings->menuBarExpandHoldChoices, (std::array<double, 6> { 0, 1, 2, 3, 5, 10 }));
}

TEST_F(AppSettingsTest, UnreadableDefaultsFileGivesEveryDefault)
{
    // The current defaults object is destroyed before the file is overwritten with broken JSON, so
    // the next UserDefaults is the one that reads it.
    defaults.reset();
    m_root.write(QStringLiteral("defaults.json"), "{\"theme\": \"Dark\", \"showCPU\": fal");
    defaults = std::make_unique<UserDefaults>(path());
    // A non-empty set-aside path shows the unreadable file was moved out of the way rather than
    // parsed in part.
    ASSERT_FALSE(defaults->setAsidePath().isEmpty());
    expectEveryDefault(*build());
}

TEST_F(AppSettingsTest, LoadRulesAndMigrations)
{
    using Check = std::function<void(const AppSettings&, const UserDefaults&)>;
    const double now = nowSeconds();
    // The two writes made when nothing prevents them. A stored "Classic" or "Signature" needs no
    // menuBarStyle write, and a running snooze needs no removal.
    const QStringList usualWrites { "menuBarStyle", kSnoozeKey };
    struct Case {
        const char* name;
        QVariantMap stored;
        bool loginItemEnabled;
        QStringList writes;
        Check check;
    };
    const Case cases[] = {
        // The older battery switch decides only while no visibility is stored.
        { "showBattery true", { { "showBattery", true } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.batteryMenuBarVisibility, BatteryMenuBarVisibility::always); } },
        { "showBattery false", { { "showBattery", false } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.batteryMenuBarVisibility, BatteryMenuBarVisibility::unpluggedOnly); } },
        { "showBattery a number", { { "showBattery", 1 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.batteryMenuBarVisibility, BatteryMenuBarVisibility::unpluggedOnly); } },
        { "visibility stored", { { "batteryMenuBarVisibility", "Hidden" }, { "showBattery", true } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.batteryMenuBarVisibility, BatteryMenuBarVisibility::hidden); } },
        { "visibility in other capitals", { { "batteryMenuBarVisibility", "hidden" }, { "showBattery", true } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.batteryMenuBarVisibility, BatteryMenuBarVisibility::always); } },
        // Only "Signature" and "Classic" stay as they are.
        { "menuBarStyle Signature", { { "menuBarStyle", "Signature" } }, false, { kSnoozeKey },
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.menuBarStyle, MenuBarStyle::signature); } },
        { "menuBarStyle Classic", { { "menuBarStyle", "Classic" } }, false, { kSnoozeKey },
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.menuBarStyle, MenuBarStyle::classic); } },
        { "menuBarStyle unknown", { { "menuBarStyle", "signature" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults& d) {
                EXPECT_EQ(s.menuBarStyle, MenuBarStyle::classic);
                EXPECT_EQ(d.string(QStringLiteral("menuBarStyle")), QStringLiteral("Classic"));
            } },
        { "menuBarStyle a number", { { "menuBarStyle", 2 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults& d) {
                EXPECT_EQ(s.menuBarStyle, MenuBarStyle::classic);
                EXPECT_EQ(d.string(QStringLiteral("menuBarStyle")), QStringLiteral("Classic"));
            } },
        // A snooze that still runs is restored; any other value goes.
        { "snooze an hour ahead", { { kSnoozeKey, now + 3600.0 } }, false, { "menuBarStyle" },
            [now](const AppSettings& s, const UserDefaults& d) {
                ASSERT_TRUE(s.performanceAlertsSnoozedUntil.get());
                // Seconds are turned into milliseconds by multiplying by 1000 and truncating, for
                // example now + 3600 s becomes (now + 3600) * 1000 ms.
                EXPECT_EQ(s.performanceAlertsSnoozedUntil.get()->toMSecsSinceEpoch(), qint64((now + 3600.0) * 1000));
                EXPECT_TRUE(s.performanceAlertsAreSnoozed());
                // A running snooze is left stored exactly as it was, which is also why the key is
                // absent from the writes.
                EXPECT_EQ(d.doubleValue(kSnoozeKey), now + 3600.0);
            } },
        { "snooze a second past", { { kSnoozeKey, now - 1.0 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults& d) {
                EXPECT_FALSE(s.performanceAlertsSnoozedUntil.get());
                EXPECT_FALSE(d.contains(kSnoozeKey));
            } },
        { "snooze ending now", { { kSnoozeKey, now } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults& d) {
                // A snooze ending exactly now counts as over, since it must be strictly later than
                // the current time.
                EXPECT_FALSE(s.performanceAlertsSnoozedUntil.get());
                EXPECT_FALSE(d.contains(kSnoozeKey));
            } },
        { "snooze a text", { { kSnoozeKey, "tomorrow" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults& d) {
                EXPECT_FALSE(s.performanceAlertsSnoozedUntil.get());
                EXPECT_FALSE(d.contains(kSnoozeKey));
            } },
        { "snooze beyond any date", { { kSnoozeKey, 1e300 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults& d) {
                // 1e300 seconds cannot be turned into a date, so it is treated like any other
                // unusable value and removed.
                EXPECT_FALSE(s.performanceAlertsSnoozedUntil.get());
                EXPECT_FALSE(d.contains(kSnoozeKey));
            } },
        // Either the stored wish or the system's state turns launch at login on.
        { "launchAtLogin stored true", { { "launchAtLogin", true } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_TRUE(s.launchAtLogin); } },
        { "login item enabled", { { "launchAtLogin", false } }, true, usualWrites,
            [](const AppSettings& s, const UserDefaults& d) {
                EXPECT_TRUE(s.launchAtLogin);
                // Either the stored wish or the system's registration makes the setting true. The
                // stored false is not rewritten at construction.
                EXPECT_EQ(d.object(QStringLiteral("launchAtLogin")), QVariant(false));
            } },
        { "launchAtLogin a text", { { "launchAtLogin", "true" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_FALSE(s.launchAtLogin); } },
        // Values of the wrong kind give the default, silently.
        { "theme in other capitals", { { "theme", "dark" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.theme, AppTheme::system); } },
        { "theme a number", { { "theme", 2 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.theme, AppTheme::system); } },
        { "theme exact", { { "theme", "Dark" }, { "networkFormat", "kbps (Kilobits)" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) {
                EXPECT_EQ(s.theme, AppTheme::dark);
                EXPECT_EQ(s.networkFormat, NetworkFormat::kbps);
            } },
        { "integers", { { "lowBatteryThreshold", 150 }, { "notifyCooldownMinutes", -3 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) {
                // Integers are taken as stored, with no range check, so 150 and -3 survive.
                EXPECT_EQ(s.lowBatteryThreshold, 150);
                EXPECT_EQ(s.notifyCooldownMinutes, -3);
            } },
        { "integers of the wrong kind", { { "lowBatteryThreshold", "15" }, { "notifyCooldownMinutes", 2.5 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) {
                // A text "15" and a fractional 2.5 are not integers and fall back to 20 and 5.
                EXPECT_EQ(s.lowBatteryThreshold, 20);
                EXPECT_EQ(s.notifyCooldownMinutes, 5);
            } },
        { "doubles", { { "menuBarExpandHoldSeconds", 7 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.menuBarExpandHoldSeconds, 7.0); } },
        { "double a text", { { "menuBarExpandHoldSeconds", "3" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.menuBarExpandHoldSeconds, 2.0); } },
        { "list of texts", { { "menuBarOrder", QStringList { "Disk", "CPU" } } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) {
                // A partial order is completed with the missing metrics, in default order.
                EXPECT_EQ(s.menuBarOrder.get(), (QStringList { "Disk", "CPU", "RAM", "Memory", "Battery", "Network", "Bluetooth" }));
            } },
        { "list with a number", { { "menuBarOrder", QVariantList { "Disk", 3 } } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.menuBarOrder.get(), AppSettings::defaultMenuBarOrder()); } },
        { "list a text", { { "menuBarOrder", "CPU" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.menuBarOrder.get(), AppSettings::defaultMenuBarOrder()); } },
        { "text of any content", { { "primaryMenuBarMetric", "Network" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.primaryMenuBarMetric.get(), QStringLiteral("Network")); } },
        { "text a number", { { "primaryMenuBarMetric", 1 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_EQ(s.primaryMenuBarMetric.get(), QStringLiteral("CPU")); } },
        { "Booleans only from Booleans", { { "showCPU", "false" }, { "showRAM", 0 }, { "showDisk", true } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) {
                // A text "false" and the number 0 are ignored, leaving the default true, while the
                // Boolean true for showDisk is read.
                EXPECT_TRUE(s.showCPU);
                EXPECT_TRUE(s.showRAM);
                EXPECT_TRUE(s.showDisk);
            } },
        // showIcons alone reads any stored value as a Boolean.
        { "showIcons a text", { { "showIcons", "no" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_FALSE(s.showIcons); } },
        { "showIcons a number", { { "showIcons", 0 } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_FALSE(s.showIcons); } },
        { "showIcons yes", { { "showIcons", "YES" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) { EXPECT_TRUE(s.showIcons); } },
        { "refresh frequency", { { "refreshFrequency", "High (Every 1s)" } }, false, usualWrites,
            [](const AppSettings& s, const UserDefaults&) {
                // Enum values are read from their display text, matched exactly, and the
                // any-thread copy follows.
                EXPECT_EQ(s.refreshFrequency, RefreshFrequency::high);
                EXPECT_EQ(s.refreshFrequencyFromAnyThread(), RefreshFrequency::high);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.reset();
        // Each case starts from no file and a fresh login item, so no value or call count carries
        // over from the previous case.
        QFile::remove(path());
        defaults = std::make_unique<UserDefaults>(path());
        seed(c.stored);
        loginItem = FakeLoginItem {};
        loginItem.enabled = c.loginItemEnabled;
        auto settings = build();
        // Compared as a list, so the order of the migration writes matters too.
        EXPECT_EQ(writtenWhileBuilding, c.writes);
        c.check(*settings, *defaults);
        EXPECT_EQ(loginItem.registerCalls + loginItem.unregisterCalls, 0);
    }
}

TEST_F(AppSettingsTest, MenuBarOrderIsReadAsEachKnownMetricOnce)
{
    const QStringList all = AppSettings::defaultMenuBarOrder();
    // 200000 copies of "Network" and then "RAM". Only a head of the list is read, so "RAM" is
    // never reached and takes its default place after "CPU".
    QStringList floodedThenRam(200000, QStringLiteral("Network"));
    floodedThenRam.append(QStringLiteral("RAM"));
    const struct {
        const char* name;
        QStringList stored;
        QStringList read;
    } cases[] = {
        { "repeats, blanks and unknown texts", { "GPU", "CPU", "CPU", "", "RAM", "<b>x</b>" }, all },
        { "missing ones follow in the default order", { "Bluetooth", "Disk" },
            { "Bluetooth", "Disk", "CPU", "RAM", "Memory", "Battery", "Network" } },
        { "a reordered full list stays", { "Network", "Bluetooth", "Battery", "Disk", "Memory", "RAM", "CPU" },
            { "Network", "Bluetooth", "Battery", "Disk", "Memory", "RAM", "CPU" } },
        { "a later repeat changes nothing", { "RAM", "CPU", "RAM", "Memory", "Disk", "Battery", "Network", "Bluetooth", "CPU" },
            { "RAM", "CPU", "Memory", "Disk", "Battery", "Network", "Bluetooth" } },
        { "only unknown texts", { "cpu", " CPU", "Cpu" }, all },
        { "empty list", {}, all },
        // Only the head of an endless list is read.
        { "flooded", floodedThenRam, { "Network", "CPU", "RAM", "Memory", "Disk", "Battery", "Bluetooth" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.reset();
        QFile::remove(path());
        {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Written straight into the file, so the stored list can hold anything, including
            // texts and lengths that setObject would not be used for.
            file.write(QJsonDocument::fromVariant(QVariantMap { { "menuBarOrder", c.stored } }).toJson());
        }
        defaults = std::make_unique<UserDefaults>(path());
        auto settings = build();
        EXPECT_EQ(settings->menuBarOrder.get(), c.read);
        // The normalised order is not written at construction.
        EXPECT_FALSE(writtenWhileBuilding.contains(QStringLiteral("menuBarOrder")));

        // The next write of the file holds the order as read.
        settings->showDisk = true;
        // Assigning an unrelated setting writes the file, and the reloaded file then holds
        // menuBarOrder as it was read, normalised.
        EXPECT_EQ(reloadDefaults()->object(QStringLiteral("menuBarOrder"))->toStringList(), c.read);
    }
}

TEST_F(AppSettingsTest, AnnouncesAndDeliversBeforeStoringAndWriting)
{
    seed({ { "showCPU", true } });
    auto settings = build();
    QStringList events;
    // Each handler notes both the value the property holds and the stored value at the moment it
    // runs. The resulting list shows the order: announce first, with old values everywhere, then
    // delivery of the new value while the property still holds the old, then the store and the
    // write.
    QObject::connect(settings.get(), &ObservableObject::objectWillChange, [&] {
        events << QStringLiteral("will change; holds %1, stored %2")
                      .arg(settings->showCPU.get())
                      .arg(defaults->boolValue(QStringLiteral("showCPU")));
    });
    auto subscription = settings->showCPU.subscribe([&](const bool& value) {
        events << QStringLiteral("deliver %1; holds %2").arg(value).arg(settings->showCPU.get());
    });
    QObject::connect(defaults.get(), &UserDefaults::changed, [&](const QString& key) {
        events << QStringLiteral("wrote %1; holds %2").arg(key).arg(settings->showCPU.get());
    });

    settings->showCPU = false;
    // There is no equality check, so assigning the unchanged value repeats all three steps.
    settings->showCPU = false; // the same value is announced and written again

    EXPECT_EQ(events,
        (QStringList {
            "will change; holds 1, stored 1", "deliver 0; holds 1", "wrote showCPU; holds 0",
            "will change; holds 0, stored 0", "deliver 0; holds 0", "wrote showCPU; holds 0" }));
}

TEST_F(AppSettingsTest, AssignmentsWriteTheirStorageFormAndSurviveARestart)
{
    auto settings = build();
    QStringList written;
    QObject::connect(defaults.get(), &UserDefaults::changed, [&](const QString& key) { written << key; });
    int announcements = 0;
    QObject::connect(settings.get(), &ObservableObject::objectWillChange, [&] { ++announcements; });

    settings->theme = AppTheme::dark;
    settings->graphType = GraphType::line;
    settings->dashboardStyle = DashboardStyle::compact;
    settings->batteryMenuBarVisibility = BatteryMenuBarVisibility::hidden;
    settings->graphTheme = GraphTheme::pink;
    // The in-place change moves CPU from place 0 to place 2: CPU, RAM, Memory becomes RAM, Memory,
    // CPU. It writes menuBarOrder once.
    settings->menuBarOrder.modify([](QStringList& order) { order.move(0, 2); });
    settings->menuBarExpandHoldSeconds = 5.5;
    settings->primaryMenuBarMetric = QStringLiteral("Disk");
    settings->networkFormat = NetworkFormat::gbps;
    settings->networkDirection = NetworkDirection::download;
    settings->networkDisplayMode = NetworkDisplayMode::compact;
    settings->valueFormat = ValueFormat::percentage;
    settings->gaugeValueMode = GaugeValueMode::usage;
    settings->showIcons = false;
    settings->menuBarStyle = MenuBarStyle::signature;
    settings->refreshFrequency = RefreshFrequency::low;
    settings->incidentMemoryEnabled.modify([](bool& on) { on = !on; });
    settings->lowBatteryThreshold = 150;
    settings->notifyCooldownMinutes = 0;
    settings->analyticsEnabled = false;
    // 20 assignments give 20 announcements, the two modify calls included.
    EXPECT_EQ(announcements, 20); // one per assignment, in-place changes included

    // theme, graphType and dashboardStyle take places 0 to 2. The battery visibility assignment
    // writes its own key and then showBattery, at places 3 and 4.
    EXPECT_EQ(written.mid(3, 2), (QStringList { "batteryMenuBarVisibility", "showBattery" }));
    EXPECT_EQ(written.count(QStringLiteral("menuBarOrder")), 1);
    EXPECT_EQ(defaults->string(QStringLiteral("theme")), QStringLiteral("Dark"));
    EXPECT_EQ(defaults->string(QStringLiteral("networkFormat")), QStringLiteral("Gbps (Gigabits)"));
    // Integers are written as 64-bit integers.
    EXPECT_EQ(defaults->object(QStringLiteral("lowBatteryThreshold"))->typeId(), QMetaType::LongLong);
    // Hidden writes showBattery as false, and Always writes it as true, keeping the older switch
    // in step.
    EXPECT_EQ(defaults->object(QStringLiteral("showBattery")), QVariant(false));
    EXPECT_EQ(settings->refreshFrequencyFromAnyThread(), RefreshFrequency::low);
    // Toggling the memory switch shows as the second of the three values.
    EXPECT_EQ(settings->incidentRuleConfiguration(), IncidentRuleConfiguration(true, false, true));

    settings->batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
    EXPECT_EQ(defaults->string(QStringLiteral("batteryMenuBarVisibility")), QStringLiteral("Always"));
    EXPECT_EQ(defaults->object(QStringLiteral("showBattery")), QVariant(true));

    const auto stored = reloadDefaults();
    // Built on a fresh reload, so each value below must have come back from the file.
    const AppSettings restarted(*stored, loginItem);
    EXPECT_EQ(restarted.theme, AppTheme::dark);
    EXPECT_EQ(restarted.graphType, GraphType::line);
    EXPECT_EQ(restarted.dashboardStyle, DashboardStyle::compact);
    EXPECT_EQ(restarted.batteryMenuBarVisibility, BatteryMenuBarVisibility::always);
    EXPECT_EQ(restarted.graphTheme, GraphTheme::pink);
    EXPECT_EQ(restarted.menuBarOrder.get(), (QStringList { "RAM", "Memory", "CPU", "Disk", "Battery", "Network", "Bluetooth" }));
    EXPECT_EQ(restarted.menuBarExpandHoldSeconds, 5.5);
    EXPECT_EQ(restarted.primaryMenuBarMetric.get(), QStringLiteral("Disk"));
    EXPECT_EQ(restarted.networkFormat, NetworkFormat::gbps);
    EXPECT_EQ(restarted.networkDirection, NetworkDirection::download);
    EXPECT_EQ(restarted.networkDisplayMode, NetworkDisplayMode::compact);
    EXPECT_EQ(restarted.valueFormat, ValueFormat::percentage);
    EXPECT_EQ(restarted.gaugeValueMode, GaugeValueMode::usage);
    EXPECT_FALSE(restarted.showIcons);
    EXPECT_EQ(restarted.menuBarStyle, MenuBarStyle::signature);
    EXPECT_EQ(restarted.refreshFrequency, RefreshFrequency::low);
    EXPECT_FALSE(restarted.incidentMemoryEnabled);
    EXPECT_EQ(restarted.lowBatteryThreshold, 150);
    EXPECT_EQ(restarted.notifyCooldownMinutes, 0);
    EXPECT_FALSE(restarted.analyticsEnabled);
}

TEST_F(AppSettingsTest, SnoozeAndResume)
{
    auto settings = build();
    struct Case {
        double requested;
        double expected;
    };
    // Requests under 60 seconds, negative ones and NaN all become 60. 900 and 14400 are kept. The
    // end is stored both as a date, now plus the seconds, and as a double in the defaults.
    const Case cases[] = {
        { 10.0, 60.0 },
        { 900.0, 900.0 },
        { 14'400.0, 14'400.0 },
        { -5.0, 60.0 },
        { std::numeric_limits<double>::quiet_NaN(), 60.0 },
    };
    for (const Case& c : cases) {
        settings->snoozePerformanceAlerts(c.requested);
        ASSERT_TRUE(settings->performanceAlertsSnoozedUntil.get()) << c.requested;
        EXPECT_EQ(*settings->performanceAlertsSnoozedUntil.get(), clock.now().addSecs(qint64(c.expected))) << c.requested;
        EXPECT_EQ(defaults->doubleValue(kSnoozeKey), nowSeconds() + c.expected) << c.requested;
        EXPECT_TRUE(settings->performanceAlertsAreSnoozed());
    }

    // An endless snooze still gives a valid date in the future.
    settings->snoozePerformanceAlerts(std::numeric_limits<double>::infinity());
    ASSERT_TRUE(settings->performanceAlertsSnoozedUntil.get());
    EXPECT_TRUE(settings->performanceAlertsSnoozedUntil.get()->isValid());
    EXPECT_TRUE(settings->performanceAlertsAreSnoozed());

    // At the very end of the snooze it no longer counts, but stays stored.
    settings->snoozePerformanceAlerts(60.0);
    // After 59.999 s the end is still strictly later than now. One more millisecond reaches the
    // end, and the snooze stops counting.
    clock.advance(59.999);
    EXPECT_TRUE(settings->performanceAlertsAreSnoozed());
    clock.advance(0.001);
    EXPECT_FALSE(settings->performanceAlertsAreSnoozed());
    EXPECT_TRUE(defaults->contains(kSnoozeKey));

    settings->snoozePerformanceAlerts(900.0);
    // Resume clears both the in-memory date and the stored key.
    settings->resumePerformanceAlerts();
    EXPECT_FALSE(settings->performanceAlertsSnoozedUntil.get());
    EXPECT_FALSE(defaults->contains(kSnoozeKey));
    EXPECT_FALSE(settings->performanceAlertsAreSnoozed());
}

TEST(PerformanceAlertSnoozePolicy, StrictlyLaterThanTheMomentTested)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    // isSnoozed(until, at) is true only when until is strictly later than at. An absent end never
    // snoozes.
    EXPECT_FALSE(PerformanceAlertSnoozePolicy::isSnoozed(std::nullopt, t));
    EXPECT_FALSE(PerformanceAlertSnoozePolicy::isSnoozed(t, t));
    EXPECT_TRUE(PerformanceAlertSnoozePolicy::isSnoozed(t.addSecs(1), t));
    EXPECT_FALSE(PerformanceAlertSnoozePolicy::isSnoozed(t.addSecs(-1), t));

    testsupport::FakeClock clock(t);
    // The one-argument form compares against the current time, here the fake clock's t.
    EXPECT_TRUE(PerformanceAlertSnoozePolicy::isSnoozed(t.addMSecs(1)));
    EXPECT_FALSE(PerformanceAlertSnoozePolicy::isSnoozed(t));
}

TEST(IncidentRuleConfiguration, EqualityComparesAllThreeSwitches)
{
    // allEnabled is the configuration with all three switches on, and a change in any one switch
    // makes it unequal.
    EXPECT_EQ(IncidentRuleConfiguration::allEnabled, IncidentRuleConfiguration(true, true, true));
    EXPECT_NE(IncidentRuleConfiguration::allEnabled, IncidentRuleConfiguration(false, true, true));
    EXPECT_NE(IncidentRuleConfiguration::allEnabled, IncidentRuleConfiguration(true, false, true));
    EXPECT_NE(IncidentRuleConfiguration::allEnabled, IncidentRuleConfiguration(true, true, false));
}

TEST_F(AppSettingsTest, LaunchAtLoginFollowsTheWishOnAssignment)
{
    seed({ { "launchAtLogin", true } });
    auto settings = build();
    ASSERT_TRUE(settings->launchAtLogin);
    // Even a stored true makes no call to the login item when the store is built.
    EXPECT_EQ(loginItem.registerCalls, 0); // nothing happens at start

    settings->launchAtLogin = true;
    EXPECT_EQ(loginItem.registerCalls, 1);
    EXPECT_TRUE(loginItem.enabled);
    // An assignment acts only when the wish and the item's enabled state differ.
    settings->launchAtLogin = true; // wish and state agree: nothing to do
    EXPECT_EQ(loginItem.registerCalls, 1);

    settings->launchAtLogin = false;
    EXPECT_EQ(loginItem.unregisterCalls, 1);
    EXPECT_FALSE(loginItem.enabled);
    // Unregistering also stores the new wish.
    EXPECT_EQ(defaults->object(QStringLiteral("launchAtLogin")), QVariant(false));
}

TEST_F(AppSettingsTest, FailedRegistrationIsReportedAndUndoneOnTheMainThread)
{
    auto settings = build();
    loginItem.failure = QStringLiteral("Operation not permitted");
    std::vector<bool> delivered;
    auto subscription = settings->launchAtLogin.subscribe([&](const bool& value) { delivered.push_back(value); });

    testing::internal::CaptureStdout();
    settings->launchAtLogin = true;
    const std::string printed = testing::internal::GetCapturedStdout();
    // A refused change is printed to standard output with the item's message.
    EXPECT_EQ(printed, "Failed to update launch at login status: Operation not permitted\n");
    // Right after the assignment, the setting and subscribers still see true. The correction back
    // to the system's state is queued for the event loop.
    EXPECT_TRUE(settings->launchAtLogin); // the correction waits for the event loop

    loginItem.failure.reset();
    testing::internal::CaptureStdout();
    // The queued correction sets the value back to the system's state (false), delivers it and
    // stores it. It does not call the login item again, so clearing the failure first shows that
    // no retry happens.
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(settings->launchAtLogin);
    EXPECT_EQ(delivered, (std::vector<bool> { true, false }));
    EXPECT_EQ(defaults->object(QStringLiteral("launchAtLogin")), QVariant(false));
    EXPECT_EQ(loginItem.registerCalls, 1); // no second attempt
    EXPECT_EQ(loginItem.unregisterCalls, 0);
}

TEST_F(AppSettingsTest, AFailedChangeOfLaunchAtLoginIsKeptUntilALaterOneIsCarriedOut)
{
    using Problem = AppSettings::LaunchAtLoginProblem;
    auto settings = build();
    int told = 0;
    QObject::connect(settings.get(), &AppSettings::launchAtLoginProblemChanged, [&] { ++told; });
    // Processing events after each assignment lets any queued correction run before the checks.
    const auto assign = [&](bool wanted) {
        testing::internal::CaptureStdout();
        settings->launchAtLogin = wanted;
        QCoreApplication::processEvents(); // the correction, if any
        return testing::internal::GetCapturedStdout();
    };
    // launchAtLoginProblem holds the wanted value and the message of the last refused change. The
    // signal fires on every refused try and when a later change succeeds or turns out to be
    // unneeded.
    EXPECT_EQ(settings->launchAtLoginProblem(), std::nullopt);

    // Refused: it stays as the preference shows the system's state again.
    loginItem.failure = QStringLiteral("No space left on device");
    EXPECT_EQ(assign(true), "Failed to update launch at login status: No space left on device\n");
    EXPECT_FALSE(settings->launchAtLogin);
    EXPECT_EQ(settings->launchAtLoginProblem(), (Problem { true, QStringLiteral("No space left on device") }));
    EXPECT_EQ(told, 1);
    // Refused again: told again, as the answer to the new try.
    assign(true);
    EXPECT_EQ(told, 2);

    // Carried out: gone.
    loginItem.failure.reset();
    EXPECT_EQ(assign(true), "");
    EXPECT_TRUE(loginItem.enabled);
    EXPECT_EQ(settings->launchAtLoginProblem(), std::nullopt);
    EXPECT_EQ(told, 3);

    // The other way, with a description that a line must not break.
    loginItem.failure = QStringLiteral("Could not remove /home/a\nb: Read-only file system");
    // The line feed in the message is printed as a backslash and n, so the report stays on one
    // line.
    EXPECT_EQ(assign(false), "Failed to update launch at login status: Could not remove /home/a\\nb: Read-only file system\n");
    EXPECT_TRUE(settings->launchAtLogin);
    // The refused try to unregister still counted as a call: unregisterCalls is 1 from here on.
    EXPECT_EQ(settings->launchAtLoginProblem(), (Problem { false, *loginItem.failure }));

    // The system came to agree with a later wish by other means (the entry
    // was removed by hand): nothing is left to do, and nothing wrong.
    loginItem.enabled = false;
    assign(false);
    EXPECT_EQ(settings->launchAtLoginProblem(), std::nullopt);
    // The fourth signal came from the refusal to unregister, and the fifth from clearing the
    // problem. With the item already disabled, the assignment made no call.
    EXPECT_EQ(told, 5);
    EXPECT_EQ(loginItem.unregisterCalls, 1);
}

TEST_F(AppSettingsTest, CorrectionForAStoreThatIsGoneIsDropped)
{
    auto settings = build();
    loginItem.failure = QStringLiteral("denied");
    testing::internal::CaptureStdout();
    // The refused registration has already stored true and queued a correction. The store is then
    // destroyed before the event loop runs.
    settings->launchAtLogin = true;
    testing::internal::GetCapturedStdout();
    settings.reset();
    QCoreApplication::processEvents(); // must not touch the destroyed store
    // The dropped correction never wrote false, so the file keeps the true written by the
    // assignment.
    EXPECT_EQ(reloadDefaults()->object(QStringLiteral("launchAtLogin")), QVariant(true));
}
