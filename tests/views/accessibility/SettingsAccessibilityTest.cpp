// The settings window as a screen reader reads it: the tab items are page
// tabs, the segmented choices are radio groups named by their row, each
// option named and the chosen one checked, and every tab's texts are spoken.
#include "AccessibleTree.h"

#include "views/settings/SegmentedControl.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsTabBar.h"
#include "views/settings/SettingsViewFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using settingsview::SettingsViewFixture;

// Walks the window's accessible tree, finds the tab bar by its object name, and checks each child
// against SettingsTabs::all() in the same order.
TEST(SettingsAccessibility, TabItemsArePageTabsThatCanBePressed)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    const auto& tabs = SettingsTabs::all();

    const AccessibleNode tree = AccessibleTree::walk(view);
    const AccessibleNode* list = tree.findObject(QStringLiteral("settings.tabBar"));
    ASSERT_TRUE(list) << tree.dump().toStdString();
    EXPECT_EQ(list->role, QAccessible::PageTabList);
    // Asserted rather than expected, so the loop below never indexes past either list.
    ASSERT_EQ(list->children.size(), tabs.size()) << list->dump().toStdString();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const AccessibleNode& tab = list->children[i];
        EXPECT_EQ(tab.role, QAccessible::PageTab);
        EXPECT_EQ(tab.name, tabs[i].label);
        // Only the child at the bar's current index may read as selected; with tab 0 current,
        // child 0 is true and all others false.
        EXPECT_EQ(bool(tab.state.selected), int(i) == view->tabBar()->currentIndex()) << tabs[i].label.toStdString();
        EXPECT_FALSE(tab.state.checkable) << "a tab is not a check box";
        EXPECT_TRUE(tab.actions.contains(QAccessibleActionInterface::pressAction()));
    }

    // Pressing a tab through its interface opens it.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(view->tabBar());
    // Presses tab 3, then tab 0, so the bar needs at least four tabs, and the second press moves
    // the selection back to the first tab.
    for (int i : { 3, 0 }) {
        bar->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Lets any queued switch land before currentIndex and the child's state are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(view->tabBar()->currentIndex(), i);
        EXPECT_TRUE(bar->child(i)->state().selected);
    }
}

TEST(SettingsAccessibility, EveryTabsTextsAreSpoken)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    // Opens each tab in turn and flushes events, so the tree walked below holds that tab's page.
    for (const SettingsTab& tab : SettingsTabs::all()) {
        settingsview::clickTab(view, tab.id);
        QCoreApplication::processEvents();
        // The tab id labels any failure reported for that page.
        AccessibleTree::expectReadable(view, tab.id.toUtf8().constData());
    }
}

TEST(SettingsAccessibility, SegmentedChoicesAreRadioGroupsNamedByTheirRow)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    const struct {
        const char* tab;
        const char* preference;
        const char* row;
    } cases[] = {
        { "general", "theme", "App Theme" },
        { "general", "gaugeValueMode", "CPU and RAM Values" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        settingsview::clickTab(view, QString::fromLatin1(c.tab));
        QCoreApplication::processEvents();
        // Looks the control up by its preference key; both the picker and its segments must exist
        // before either is used.
        auto* picker = settingsview::control<ChoicePicker>(view, QString::fromLatin1(c.preference));
        ASSERT_TRUE(picker && picker->segments());
        SegmentedControl* segments = picker->segments();

        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(segments);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name), QString::fromLatin1(c.row));
        // One radio option per segment text, read in the same order as the texts.
        ASSERT_EQ(group->childCount(), segments->texts().size());
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface* option = group->child(i);
            EXPECT_EQ(option->role(), QAccessible::RadioButton);
            EXPECT_EQ(option->text(QAccessible::Name), segments->texts()[i]);
            EXPECT_EQ(bool(option->state().checked), i == segments->currentIndex());
            EXPECT_EQ(option->parent(), group);
            EXPECT_EQ(group->indexOfChild(option), i);
            // Hit-testing at the centre of an option's rect must return that same option, so the
            // group's children line up with the segments on screen.
            EXPECT_EQ(group->childAt(option->rect().center().x(), option->rect().center().y()), option);
        }

        // Pressing an option chooses it, as a click does.
        const int last = int(segments->texts().size()) - 1;
        group->child(last)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(segments->currentIndex(), last);
        EXPECT_TRUE(group->child(last)->state().checked);
        // The group's Value reads as the chosen option's text.
        EXPECT_EQ(group->text(QAccessible::Value), segments->texts()[last]);

        // An arrow key with the focus changes the choice: the option is
        // checked and holds the focus, which is what a reader announces.
        segments->window()->activateWindow();
        segments->setFocus();
        ASSERT_TRUE(segments->hasFocus());
        QTest::keyClick(segments, Qt::Key_Left);
        EXPECT_EQ(segments->currentIndex(), last - 1);
        QAccessibleInterface* chosen = group->child(last - 1);
        EXPECT_TRUE(chosen->state().checked);
        EXPECT_TRUE(chosen->state().focused);
        EXPECT_FALSE(group->child(last)->state().checked);
        // The group hands the focus to the newly checked option, not to the one left behind.
        EXPECT_EQ(group->focusChild(), chosen);
    }
}

} // namespace
