// The selected tab is the stored "selectedSettingsTab", shared live by every
// settings view.
#include "SettingsViewFixture.h"

#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsTabBar.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace settingsview;

namespace {

TEST(SettingsTabsTest, TheSixTabsInOrder)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    const QStringList labels { "General", "Menu Bar", "Advanced", "Notifications", "AI", "About" };
    ASSERT_EQ(view->tabBar()->count(), 6);
    int previousX = -1;
    for (int i = 0; i < 6; ++i) {
        QAbstractButton* item = view->tabBar()->button(i);
        EXPECT_EQ(item->text(), labels[i]);
        EXPECT_GT(item->x(), previousX);
        previousX = item->x();
    }
}

TEST(SettingsTabsTest, OpensOnGeneralAndStoresTheUsersChoice)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    EXPECT_EQ(view->selectedTab(), "general");
    EXPECT_EQ(view->currentPage()->objectName(), "settings.page.general");
    EXPECT_FALSE(fixture.defaults->contains(SettingsView::selectedTabKey));

    const QStringList ids { "menubar", "advanced", "notifications", "ai", "about", "general" };
    for (const QString& id : ids) {
        clickTab(view, id);
        EXPECT_EQ(fixture.defaults->string(SettingsView::selectedTabKey), id);
        EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("settings.page.") + id);
        EXPECT_EQ(view->tabBar()->currentIndex(), SettingsTabs::indexOf(id));
        // Exactly one tab item is selected.
        int checked = 0;
        for (int i = 0; i < view->tabBar()->count(); ++i)
            checked += view->tabBar()->button(i)->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
    }
    // A second click on the selected tab keeps it selected.
    clickTab(view, QStringLiteral("general"));
    EXPECT_TRUE(view->tabBar()->button(0)->isChecked());
}

TEST(SettingsTabsTest, FollowsTheStoredTabAndSharesItWithTheEmbeddedView)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"about"})");
    SettingsView* standalone = fixture.makeView();
    SettingsView* embedded = fixture.makeView(/*embedded*/ true);
    EXPECT_EQ(standalone->selectedTab(), "about");
    EXPECT_EQ(embedded->selectedTab(), "about");

    // Chosen in the Center: the window follows at once.
    clickTab(embedded, QStringLiteral("notifications"));
    EXPECT_EQ(standalone->selectedTab(), "notifications");
    EXPECT_EQ(standalone->currentPage()->objectName(), "settings.page.notifications");

    // Stored by someone else (the window manager asked for a tab).
    fixture.defaults->setString(SettingsView::selectedTabKey, QStringLiteral("menubar"));
    EXPECT_EQ(standalone->currentPage()->objectName(), "settings.page.menubar");
    EXPECT_EQ(embedded->currentPage()->objectName(), "settings.page.menubar");

    // Removed: back to general. An unknown id: nothing selected.
    fixture.defaults->remove(SettingsView::selectedTabKey);
    EXPECT_EQ(standalone->selectedTab(), "general");
    fixture.defaults->setString(SettingsView::selectedTabKey, QStringLiteral("Network"));
    EXPECT_EQ(standalone->currentPage(), nullptr);
    EXPECT_EQ(standalone->tabBar()->currentIndex(), -1);
    EXPECT_EQ(fixture.defaults->string(SettingsView::selectedTabKey), "Network");

    // A page once built is kept, with its state, when its tab comes back.
    fixture.defaults->setString(SettingsView::selectedTabKey, QStringLiteral("menubar"));
    EXPECT_EQ(standalone->currentPage(), standalone->page(QStringLiteral("menubar")));
}

TEST(SettingsTabsTest, StandaloneIsFixedEmbeddedFills)
{
    SettingsViewFixture fixture;
    SettingsView* standalone = fixture.makeView();
    EXPECT_EQ(standalone->size(), QSize(800, 680));
    EXPECT_EQ(standalone->minimumSize(), standalone->maximumSize());
    EXPECT_FALSE(standalone->isEmbedded());

    SettingsView* embedded = fixture.makeView(/*embedded*/ true);
    EXPECT_TRUE(embedded->isEmbedded());
    embedded->resize(1100, 820);
    EXPECT_EQ(embedded->size(), QSize(1100, 820));
    embedded->resize(640, 500);
    EXPECT_EQ(embedded->size(), QSize(640, 500));
}

} // namespace
