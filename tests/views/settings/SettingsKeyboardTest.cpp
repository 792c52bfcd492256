// The settings from the keyboard alone: the tab bar is one stop whose
// arrows choose the tab, the window opens on the tab it shows, and a
// segmented choice is arrived at on its chosen option, which the arrows move.
#include "SettingsViewFixture.h"

#include "views/settings/SegmentedControl.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsTabBar.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace settingsview;

namespace {

void activate(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST(SettingsKeyboardTest, TheTabBarIsOneStopStartingOnTheShownTabAndTheArrowsChooseTheTab)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"about"})");
    SettingsView* view = fixture.makeView();
    SettingsTabBar* bar = view->tabBar();
    activate(view);
    // The window opens with the keyboard on the tab it shows.
    EXPECT_EQ(QApplication::focusWidget(), bar->button(5));

    // Tab leaves the bar for the page; Shift+Tab comes back to the same tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(bar->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), bar->button(5));

    const struct {
        Qt::Key key;
        const char* shown;
    } steps[] = {
        { Qt::Key_Right, "about" }, // the last tab: nothing past it
        { Qt::Key_Left, "ai" },     { Qt::Key_Up, "notifications" }, { Qt::Key_Home, "general" },
        { Qt::Key_Left, "general" }, { Qt::Key_Down, "menubar" },    { Qt::Key_End, "about" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        const int index = SettingsTabs::indexOf(QString::fromLatin1(step.shown));
        EXPECT_EQ(view->selectedTab(), QString::fromLatin1(step.shown));
        EXPECT_EQ(fixture.defaults->string(SettingsView::selectedTabKey), QString::fromLatin1(step.shown));
        EXPECT_EQ(QApplication::focusWidget(), bar->button(index));
        // Only the selected tab is a stop of the Tab key.
        for (int i = 0; i < bar->count(); ++i)
            EXPECT_EQ(bar->button(i)->focusPolicy() == Qt::TabFocus, i == index) << i;
    }

    // A tab chosen elsewhere (the other settings view) takes the keyboard
    // along while it is on the bar; a click on a tab gives no tab the focus.
    fixture.defaults->setString(SettingsView::selectedTabKey, QStringLiteral("advanced"));
    EXPECT_EQ(QApplication::focusWidget(), bar->button(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_FALSE(bar->isAncestorOf(QApplication::focusWidget()));
    clickTab(view, QStringLiteral("general"));
    EXPECT_EQ(view->selectedTab(), QStringLiteral("general"));
    EXPECT_FALSE(bar->isAncestorOf(QApplication::focusWidget()));
}

TEST(SettingsKeyboardTest, ASegmentedChoiceIsArrivedAtOnItsChosenOptionAndTheArrowsMoveIt)
{
    SettingsViewFixture fixture(R"({"theme":"Light"})");
    SettingsView* view = fixture.makeView();
    activate(view);
    auto* picker = control<ChoicePicker>(view, QStringLiteral("theme"));
    ASSERT_TRUE(picker && picker->segments());
    SegmentedControl* segments = picker->segments();
    ASSERT_EQ(segments->currentIndex(), 1);

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(segments);
    ASSERT_TRUE(group);
    segments->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* landed = group->focusChild();
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->role(), QAccessible::RadioButton);
    EXPECT_EQ(landed->text(QAccessible::Name), QStringLiteral("Light"));
    EXPECT_TRUE(landed->state().checked);
    EXPECT_TRUE(landed->state().focused);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("App Theme"));

    const struct {
        Qt::Key key;
        const char* chosen;
    } steps[] = { { Qt::Key_Down, "Dark" }, { Qt::Key_Down, "Dark" }, { Qt::Key_Up, "Light" },
                  { Qt::Key_Up, "System" }, { Qt::Key_Right, "Light" } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.chosen);
        QTest::keyClick(segments, step.key);
        EXPECT_EQ(AppThemes::rawValue(fixture.settings->theme.get()), QString::fromLatin1(step.chosen));
        ASSERT_TRUE(group->focusChild());
        EXPECT_EQ(group->focusChild()->text(QAccessible::Name), QString::fromLatin1(step.chosen));
    }
}

} // namespace
