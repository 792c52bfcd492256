// Opening the settings, on any tab, never writes a preference, and a stored
// value that no option matches shows as no choice.
#include "SettingsViewFixture.h"

#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsTabBar.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace settingsview;

namespace {

// Values no control offers, beside ones that make every section show.
QByteArray unusualDefaults(const QString& tab)
{
    return QByteArray(R"json({
    "selectedSettingsTab": ")json") + tab.toUtf8() + R"json(",
    "lowBatteryThreshold": 35,
    "notifyCooldownMinutes": 7,
    "primaryMenuBarMetric": "Sparkline",
    "refreshFrequency": "Turbo (Every 0.5s)",
    "menuBarExpandHoldSeconds": 7.5,
    "menuBarStyle": "Classic",
    "theme": "Sepia",
    "showNetwork": true,
    "collapseMenuBarMetrics": true,
    "performanceAlertsSnoozedUntil": 4102444800.0,
    "menuBarOrder": ["CPU", "Sparkline", "RAM"]
}
)json";
}

TEST(SettingsOpeningTest, OpeningAnyTabLeavesTheFileUnchanged)
{
    QStringList tabs { QStringLiteral("no-such-tab") };
    for (const SettingsTab& tab : SettingsTabs::all())
        tabs.append(tab.id);
    for (const QString& tab : tabs) {
        SCOPED_TRACE(tab.toStdString());
        SettingsViewFixture fixture(unusualDefaults(tab));
        const QByteArray before = fixture.fileBytes();
        ASSERT_FALSE(before.isEmpty());
        QSignalSpy writes(fixture.defaults.get(), &UserDefaults::changed);

        SettingsView* standalone = fixture.makeView();
        SettingsView* embedded = fixture.makeView(/*embedded*/ true);
        QCoreApplication::processEvents();
        QTest::qWait(0);

        EXPECT_EQ(standalone->selectedTab(), tab);
        EXPECT_EQ(embedded->selectedTab(), tab);
        EXPECT_EQ(writes.count(), 0) << (writes.isEmpty() ? "" : writes.first().first().toString().toStdString());
        EXPECT_EQ(fixture.fileBytes(), before);
    }
}

TEST(SettingsOpeningTest, UnmatchedValuesShowNoChoice)
{
    SettingsViewFixture fixture(unusualDefaults(QStringLiteral("no-such-tab")));
    const QByteArray before = fixture.fileBytes();
    SettingsView* view = fixture.makeView();

    // An unknown tab: no tab item selected, an empty page.
    EXPECT_EQ(view->tabBar()->currentIndex(), -1);
    for (int i = 0; i < view->tabBar()->count(); ++i)
        EXPECT_FALSE(view->tabBar()->button(i)->isChecked());
    EXPECT_EQ(view->currentPage(), nullptr);

    // Each page opened through its stored id (choosing a tab would store it).
    SettingsViewFixture sameValues(unusualDefaults(QStringLiteral("menubar")));
    SettingsView* menuBar = sameValues.makeView();
    QWidget* page = menuBar->currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("menuBarExpandHoldSeconds"))->currentIndex(), -1);
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("menuBarExpandHoldSeconds"))->currentText(), QString());
    auto* primary = control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"));
    // The order is read as the known metrics only: "Sparkline", the stored
    // choice, is none of them.
    EXPECT_EQ(primary->texts(), (QStringList { "CPU Load", "RAM Used", "Memory Pressure", "Disk Free", "Battery",
                                               "Network", "Bluetooth Devices" }));
    EXPECT_EQ(primary->currentIndex(), -1);

    SettingsViewFixture notifications(unusualDefaults(QStringLiteral("notifications")));
    page = notifications.makeView()->currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("lowBatteryThreshold"))->currentIndex(), -1);
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("notifyCooldownMinutes"))->currentIndex(), -1);

    // Unknown enumeration texts are read by the store as their defaults, which
    // is what the program then uses, so the pickers show those.
    SettingsViewFixture general(unusualDefaults(QStringLiteral("general")));
    page = general.makeView()->currentPage();
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("refreshFrequency"))->currentText(), "Normal (Every 2s)");
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("theme"))->currentText(), "System");
    EXPECT_EQ(general.settings->refreshFrequency.get(), RefreshFrequency::normal);

    EXPECT_EQ(fixture.fileBytes(), before);
}

TEST(SettingsOpeningTest, AnIdentifierMissingFromTheOrderShowsNoChoice)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar","primaryMenuBarMetric":"GPU","menuBarStyle":"Classic"})");
    const QByteArray before = fixture.fileBytes();
    QWidget* page = fixture.makeView()->currentPage();
    auto* primary = control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"));
    EXPECT_EQ(primary->texts().size(), 7);
    EXPECT_EQ(primary->currentIndex(), -1);
    EXPECT_EQ(fixture.settings->primaryMenuBarMetric.get(), "GPU");
    EXPECT_EQ(fixture.fileBytes(), before);
}

} // namespace
