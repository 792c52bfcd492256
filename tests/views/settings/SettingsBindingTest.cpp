// Every control edits its own preference: a user's change is stored at once,
// and a change made elsewhere shows in the control.
#include "SettingsViewFixture.h"

#include "views/settings/SettingRow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace settingsview;

namespace {

// The value stored under a key, as the file holds it.
QJsonValue storedValue(const SettingsViewFixture& fixture, const QString& key)
{
    // Parses the file again on each call. A key that is not there gives an undefined value, which
    // never equals a stored bool or number.
    return QJsonDocument::fromJson(fixture.fileBytes()).object().value(key);
}

// One row of the toggle table: the tab, the preference key (also used to find the control), and a
// pointer to the matching Preference member of AppSettings.
struct ToggleCase {
    const char* tab;
    const char* preference;
    Preference<bool> AppSettings::*member;
};

// For each toggle, the checkbox first matches its preference. A click flips both the preference
// and the stored file at once. Assigning the old value back unchecks or rechecks the box. The
// final count compares the table with the checkboxes on the four tabs, so a checkbox with no case
// here fails the test.
TEST(SettingsBindingTest, TogglesBindTheirOwnPreference)
{
    const ToggleCase cases[] = {
        { "general", "launchAtLogin", &AppSettings::launchAtLogin },
        { "general", "centerShowHealthSummary", &AppSettings::centerShowHealthSummary },
        { "general", "centerShowActivityCharts", &AppSettings::centerShowActivityCharts },
        { "general", "centerShowTopProcesses", &AppSettings::centerShowTopProcesses },
        { "advanced", "enableSmartColors", &AppSettings::enableSmartColors },
        { "advanced", "enableRenderCache", &AppSettings::enableRenderCache },
        { "advanced", "analyticsEnabled", &AppSettings::analyticsEnabled },
        { "menubar", "showMenuBarAppIcon", &AppSettings::showMenuBarAppIcon },
        { "menubar", "showIcons", &AppSettings::showIcons },
        { "menubar", "collapseMenuBarMetrics", &AppSettings::collapseMenuBarMetrics },
        { "menubar", "showCPU", &AppSettings::showCPU },
        { "menubar", "showCPUGraph", &AppSettings::showCPUGraph },
        { "menubar", "showRAM", &AppSettings::showRAM },
        { "menubar", "showMemoryPressure", &AppSettings::showMemoryPressure },
        { "menubar", "showDisk", &AppSettings::showDisk },
        { "menubar", "showBluetoothDevices", &AppSettings::showBluetoothDevices },
        { "menubar", "showBluetoothCount", &AppSettings::showBluetoothCount },
        { "menubar", "showNetwork", &AppSettings::showNetwork },
        { "notifications", "notificationsEnabled", &AppSettings::notificationsEnabled },
        { "notifications", "incidentCPUEnabled", &AppSettings::incidentCPUEnabled },
        { "notifications", "incidentMemoryEnabled", &AppSettings::incidentMemoryEnabled },
        { "notifications", "incidentThermalEnabled", &AppSettings::incidentThermalEnabled },
        { "notifications", "notifyOnCriticalPressure", &AppSettings::notifyOnCriticalPressure },
        { "notifications", "notifyOnWarningPressure", &AppSettings::notifyOnWarningPressure },
        { "notifications", "notifyOnThermalPressure", &AppSettings::notifyOnThermalPressure },
        { "notifications", "notifyOnProactiveAlerts", &AppSettings::notifyOnProactiveAlerts },
        { "notifications", "notifyOnAnomalies", &AppSettings::notifyOnAnomalies },
        { "notifications", "notifyOnLowBattery", &AppSettings::notifyOnLowBattery },
        { "notifications", "notifyOnBatteryMilestones", &AppSettings::notifyOnBatteryMilestones },
        { "notifications", "notifyOnLowBluetoothBattery", &AppSettings::notifyOnLowBluetoothBattery },
        { "notifications", "weeklyReportEnabled", &AppSettings::weeklyReportEnabled },
    };
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    int toggles = 0;
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.preference);
        clickTab(view, QString::fromLatin1(c.tab));
        auto* toggle = control<QCheckBox>(view->currentPage(), QString::fromLatin1(c.preference));
        ASSERT_NE(toggle, nullptr);
        // Applies the member pointer to the fixture's settings, reaching the same Preference
        // object the control is bound to.
        Preference<bool>& preference = (*fixture.settings).*(c.member);
        const bool initial = preference.get();
        EXPECT_EQ(toggle->isChecked(), initial);

        // The user's click: stored at once.
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(preference.get(), !initial);
        EXPECT_EQ(storedValue(fixture, QString::fromLatin1(c.preference)), QJsonValue(!initial));
        EXPECT_EQ(toggle->isChecked(), !initial);

        // A change made elsewhere: shown.
        preference = initial;
        // Assigning straight to the preference, with no click, is the "change made elsewhere" that
        // the checkbox must show.
        EXPECT_EQ(toggle->isChecked(), initial);
        ++toggles;
    }
    // Every toggle of the window is in the table.
    int shownToggles = 0;
    for (const char* tab : { "general", "menubar", "advanced", "notifications" }) {
        clickTab(view, QString::fromLatin1(tab));
        shownToggles += static_cast<int>(view->currentPage()->findChildren<QCheckBox*>().size());
    }
    EXPECT_EQ(shownToggles, toggles);
}

// Turning the toggle on registers the login item exactly once. When removal is refused, the
// checkbox first shows the click, then returns to checked once the store restores the real state.
TEST(SettingsBindingTest, LaunchAtLoginRegistersTheLoginItem)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    auto* toggle = control<QCheckBox>(view->currentPage(), QStringLiteral("launchAtLogin"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(fixture.loginItem.enabled);
    EXPECT_EQ(fixture.loginItem.registerCalls, 1);

    // A refused removal: the store puts back the login item's real state,
    // and the toggle shows it.
    fixture.loginItem.failure = QStringLiteral("denied");
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Right after the click the box shows unchecked, before the correction has arrived.
    EXPECT_FALSE(toggle->isChecked());
    // The correction arrives through the event loop, so events must be processed before the
    // restored state can be seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.settings->launchAtLogin.get());
    EXPECT_TRUE(toggle->isChecked());
}

// One row of the picker table: the texts shown, the stored JSON form of each choice in the same
// order, the picker's style and its fixed width.
struct PickerCase {
    const char* tab;
    const char* preference;
    QStringList texts;
    // The stored form of each choice.
    QList<QJsonValue> stored;
    ChoicePicker::Style style;
    int width;
};

// Wraps each text as a JSON string, for preferences that store their display text.
QList<QJsonValue> strings(const QStringList& texts)
{
    QList<QJsonValue> values;
    for (const QString& t : texts)
        values.append(t);
    return values;
}

// Wraps each number as a JSON number, for preferences stored as numbers, such as seconds or
// percentages.
QList<QJsonValue> numbers(std::initializer_list<double> list)
{
    QList<QJsonValue> values;
    for (double v : list)
        values.append(v);
    return values;
}

TEST(SettingsBindingTest, PickersOfferTheirChoicesAndStoreThem)
{
    using S = ChoicePicker::Style;
    const QStringList themes { "System", "Light", "Dark" };
    const QStringList frequencies { "Low (Every 3s)", "Normal (Every 2s)", "High (Every 1s)" };
    const QStringList formats { "Percentage (%)", "Size (GB)" };
    const QStringList modes { "Used", "Free" };
    const QStringList styles { "Minimal", "Compact", "Detailed" };
    const QStringList barStyles { "Classic", "Signature" };
    const QStringList graphThemes { "Classic Monochrome", "Corvanta Purple", "Electric Cyan", "Midnight Blue",
        "Emerald Green", "Sunset Orange", "Crimson Red", "Neon Pink", "Goldenrod", "Graphite" };
    const QStringList graphTypes { "Bars", "Line" };
    const QStringList battery { "Always", "Only While Unplugged", "Hidden" };
    const QStringList speed { "Auto (Dynamic)", "GB/s", "MB/s", "KB/s", "Gbps (Gigabits)", "Mbps (Megabits)",
        "kbps (Kilobits)" };
    const QStringList direction { "Upload & Download", "Upload Only", "Download Only" };
    const QStringList display { "Inline", "Compact" };
    const PickerCase cases[] = {
        { "general", "theme", themes, strings(themes), S::segmented, 180 },
        { "general", "refreshFrequency", frequencies, strings(frequencies), S::popUp, 200 },
        { "general", "valueFormat", formats, strings(formats), S::popUp, 200 },
        { "general", "gaugeValueMode", modes, strings(modes), S::segmented, 180 },
        { "menubar", "dashboardStyle", styles, strings(styles), S::segmented, 250 },
        { "menubar", "menuBarStyle", barStyles, strings(barStyles), S::segmented, 250 },
        { "menubar", "graphTheme", graphThemes, strings(graphThemes), S::popUp, 250 },
        { "menubar", "graphType", graphTypes, strings(graphTypes), S::popUp, 250 },
        { "menubar", "menuBarExpandHoldSeconds",
          { "Close immediately", "1 second", "2 seconds", "3 seconds", "5 seconds", "10 seconds" },
          numbers({ 0, 1, 2, 3, 5, 10 }), S::popUp, 250 },
        { "menubar", "primaryMenuBarMetric",
          { "CPU Load", "RAM Used", "Memory Pressure", "Disk Free", "Battery", "Network", "Bluetooth Devices" },
          strings({ "CPU", "RAM", "Memory", "Disk", "Battery", "Network", "Bluetooth" }), S::popUp, 250 },
        { "menubar", "batteryMenuBarVisibility", battery, strings(battery), S::popUp, 180 },
        { "menubar", "networkFormat", speed, strings(speed), S::popUp, 200 },
        { "menubar", "networkDirection", direction, strings(direction), S::popUp, 200 },
        { "menubar", "networkDisplayMode", display, strings(display), S::segmented, 200 },
        { "notifications", "lowBatteryThreshold", { "5%", "10%", "15%", "20%", "25%", "30%", "40%", "50%" },
          numbers({ 5, 10, 15, 20, 25, 30, 40, 50 }), S::popUp, 100 },
        { "notifications", "notifyCooldownMinutes", { "1 min", "3 min", "5 min", "10 min", "15 min", "30 min" },
          numbers({ 1, 3, 5, 10, 15, 30 }), S::popUp, 100 },
    };
    SettingsViewFixture fixture;
    // The network pickers and the collapse pickers can be used.
    fixture.settings->showNetwork = true;
    fixture.settings->collapseMenuBarMetrics = true;
    SettingsView* view = fixture.makeView();
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.preference);
        clickTab(view, QString::fromLatin1(c.tab));
        auto* picker = control<ChoicePicker>(view->currentPage(), QString::fromLatin1(c.preference));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->texts(), c.texts);
        EXPECT_EQ(picker->style(), c.style);
        EXPECT_EQ(picker->width(), c.width);
        ASSERT_EQ(c.stored.size(), c.texts.size());
        const QString key = QString::fromLatin1(c.preference);

        // Each choice of the user's is stored as it is made, in its stored form.
        for (int i = static_cast<int>(c.texts.size()) - 1; i >= 0; --i) {
            choose(picker, i);
            EXPECT_EQ(storedValue(fixture, key), c.stored[i]) << "choice " << i;
            EXPECT_EQ(picker->currentIndex(), i);
        }
        // A value stored elsewhere comes back to the control: the last choice
        // again, through a second view of the same settings.
        fixture.defaults->remove(key);
        const int last = static_cast<int>(c.texts.size()) - 1;
        // A second view on the same services. Its choice must reach the first view's picker, which
        // the loop above left at index 0.
        SettingsView other(fixture.services(), true);
        other.show();
        clickTab(&other, QString::fromLatin1(c.tab));
        choose(control<ChoicePicker>(other.currentPage(), key), last);
        EXPECT_EQ(picker->currentIndex(), last);
        EXPECT_EQ(storedValue(fixture, key), c.stored[last]);
    }
}

} // namespace
