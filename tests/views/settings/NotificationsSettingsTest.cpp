// The Notifications tab: its nine sections, the snooze menu and its label.
#include "SettingsViewFixture.h"

#include "support/FakeClock.h"
#include "views/settings/NotificationsSettingsView.h"
#include "views/settings/SettingRow.h"
#include "views/settings/SettingSection.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace settingsview;
using testsupport::FakeClock;

namespace {

// Parses an ISO 8601 string. Every string the tests pass ends in "Z", so each result is in UTC.
QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// performanceSnoozeLabel reads "Not snoozed" when there is no end, or when the end is at or before
// now; an end exactly equal to now counts as passed. Otherwise it reads "Until" followed by the
// end time in the locale's short form, cut to hours and minutes. An end ten hours after 14:00
// shows only as the midnight time, with no day.
TEST(NotificationsSettingsTest, SnoozeLabel)
{
    const QDateTime now = utc("2026-03-02T14:00:00Z");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        std::optional<QDateTime> until;
        QLocale locale;
        QString expected;
    };
    const Case cases[] = {
        { std::nullopt, us, "Not snoozed" },
        { now.addSecs(-60), us, "Not snoozed" },
        { now, us, "Not snoozed" },
        { now.addSecs(900), us, "Until " + us.toString(QTime(14, 15), QLocale::ShortFormat) },
        { now.addSecs(14400), de, "Until 18:00" },
        // The C locale's short time has seconds: the label keeps to minutes.
        { now.addSecs(2076), QLocale::c(), "Until 14:34" },
        { now.addSecs(36000), us, "Until " + us.toString(QTime(0, 0), QLocale::ShortFormat) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationsSettingsView::performanceSnoozeLabel(c.until, now, c.locale), c.expected);
    // The 12-hour form of the United States locale.
    EXPECT_TRUE(NotificationsSettingsView::performanceSnoozeLabel(now.addSecs(900), now, us).contains("2:15"));
}

// Members are initialized in declaration order, so the fake clock, fixed at 14:00 UTC, exists
// before the fixture builds the view that the page pointer is taken from.
class NotificationsTabTest : public ::testing::Test {
protected:
    FakeClock clock { utc("2026-03-02T14:00:00Z") };
    SettingsViewFixture fixture { R"({"selectedSettingsTab":"notifications"})" };
    NotificationsSettingsView* page = qobject_cast<NotificationsSettingsView*>(fixture.makeView()->currentPage());

    // Emitting aboutToShow lets the menu rebuild its items for the current snooze state without
    // opening it. Hidden actions are skipped and each separator is recorded as "-".
    QStringList menuItems()
    {
        // What opening the menu shows.
        emit page->snoozeMenu()->aboutToShow();
        QStringList items;
        for (QAction* action : page->snoozeMenu()->actions()) {
            if (action->isVisible())
                items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return items;
    }

    // Triggers the first visible action with that exact text. If there is none, the test records a
    // failure and carries on.
    void pick(const QString& item)
    {
        for (QAction* action : page->snoozeMenu()->actions()) {
            if (action->text() == item && action->isVisible()) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
};

TEST_F(NotificationsTabTest, NineSectionsWithTheirRows)
{
    ASSERT_NE(page, nullptr);
    QStringList sections;
    QStringList rows;
    for (SettingSection* section : page->shownSections()) {
        sections.append(section->title());
        const QList<SettingRow*> sectionRows = section->rows();
        for (int i = 0; i < sectionRows.size(); ++i) {
            rows.append(sectionRows[i]->title());
            EXPECT_EQ(sectionRows[i]->hasDivider(), i + 1 < sectionRows.size());
        }
    }
    // Nine sections in this order, holding 16 rows between them, from "Enable Notifications" to
    // "Notification Cooldown". Every row but the last in each section has a divider.
    EXPECT_EQ(sections, (QStringList { "Alerts", "Incident Recording", "Performance Alert Snooze", "Memory Pressure",
                                       "Performance", "Battery", "Bluetooth Peripherals", "Reports", "Cooldown" }));
    EXPECT_EQ(rows.size(), 16);
    EXPECT_EQ(rows.first(), "Enable Notifications");
    EXPECT_EQ(rows.last(), "Notification Cooldown");

    // Read by assistive technologies by these names.
    EXPECT_EQ(control(page, "incidentCPUEnabled")->accessibleName(), "Record CPU load incidents");
    EXPECT_EQ(control(page, "incidentMemoryEnabled")->accessibleName(), "Record memory pressure incidents");
    EXPECT_EQ(control(page, "incidentThermalEnabled")->accessibleName(), "Record thermal pressure incidents");
    EXPECT_EQ(page->snoozeButton()->accessibleName(), "Performance alert snooze");
}

TEST_F(NotificationsTabTest, TheSnoozeMenuOpensFromTheKeyboardOnItsFirstDuration)
{
    QMenu* menu = page->snoozeMenu();
    menu->popup(page->snoozeButton()->mapToGlobal(QPoint(0, page->snoozeButton()->height())));
    // Opening the menu must leave an action already highlighted, so arrow keys and Enter work at
    // once. The wait gives up after 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction(); }, 5000));
    EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("15 minutes"));
    menu->hide();
}

TEST_F(NotificationsTabTest, TheMasterSwitchDisablesNothing)
{
    // Turning notifications off leaves every control named "settings." enabled. Other preferences
    // still take changes: picker index 6 of the threshold stores 40.
    QTest::mouseClick(control<QCheckBox>(page, "notificationsEnabled"), Qt::LeftButton);
    EXPECT_FALSE(fixture.settings->notificationsEnabled.get());
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith("settings.")) {
            EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
        }
    }
    QTest::mouseClick(control<QCheckBox>(page, "weeklyReportEnabled"), Qt::LeftButton);
    EXPECT_FALSE(fixture.settings->weeklyReportEnabled.get());
    choose(control<ChoicePicker>(page, "lowBatteryThreshold"), 6);
    EXPECT_EQ(fixture.settings->lowBatteryThreshold.get(), 40);
}

TEST_F(NotificationsTabTest, SnoozeAndResume)
{
    // A screen reader reads the button's name, then what it shows.
    const auto read = [this](QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(page->snoozeButton())->text(text);
    };
    EXPECT_EQ(page->snoozeButton()->text(), "Not snoozed");
    EXPECT_EQ(read(QAccessible::Name), "Performance alert snooze");
    EXPECT_EQ(read(QAccessible::Description), "Not snoozed");
    EXPECT_EQ(menuItems(), (QStringList { "15 minutes", "1 hour", "4 hours" }));

    pick("1 hour");
    // The end is stored as the fake clock's now plus 3600 seconds.
    EXPECT_EQ(fixture.settings->performanceAlertsSnoozedUntil.get(), clock.now().addSecs(3600));
    EXPECT_TRUE(page->snoozeButton()->text().startsWith("Until 3:00"));
    EXPECT_EQ(read(QAccessible::Description), page->snoozeButton()->text());

    // A later choice replaces the end; durations do not add up.
    clock.advance(600);
    // Ten minutes later, "15 minutes" sets the end to 14:25. It replaces the earlier 15:00 end
    // rather than adding to it.
    pick("15 minutes");
    EXPECT_EQ(fixture.settings->performanceAlertsSnoozedUntil.get(), utc("2026-03-02T14:25:00Z"));
    EXPECT_TRUE(page->snoozeButton()->text().startsWith("Until 2:25"));
    // While a snooze is active, the menu adds a separator and "Resume now" after the durations.
    EXPECT_EQ(menuItems(), (QStringList { "15 minutes", "1 hour", "4 hours", "-", "Resume now" }));

    pick("Resume now");
    EXPECT_FALSE(fixture.settings->performanceAlertsSnoozedUntil.get());
    // Resuming removes the key from the defaults entirely rather than storing an empty value.
    EXPECT_FALSE(fixture.defaults->contains("performanceAlertsSnoozedUntil"));
    EXPECT_EQ(page->snoozeButton()->text(), "Not snoozed");
    EXPECT_EQ(menuItems(), (QStringList { "15 minutes", "1 hour", "4 hours" }));
}

TEST_F(NotificationsTabTest, ASnoozeFromElsewhereShowsAndAPassedEndReadsNotSnoozed)
{
    // The incident timeline's snooze menu.
    fixture.settings->snoozePerformanceAlerts(4 * 3600);
    EXPECT_TRUE(page->snoozeButton()->text().startsWith("Until 6:00"));

    // The end passes; the next evaluation (any other change) drops it.
    clock.advance(5 * 3600);
    fixture.settings->showCPU = false;
    QCoreApplication::processEvents();
    // The label drops a passed end only when it is next evaluated. Here an unrelated preference
    // change, followed by processing events, triggers that.
    EXPECT_EQ(page->snoozeButton()->text(), "Not snoozed");
    EXPECT_EQ(menuItems(), (QStringList { "15 minutes", "1 hour", "4 hours" }));
}

} // namespace
