// What a screen reader reads of the settings rows: each pop-up picker is
// named by its row with its choice as its value, and subtitles read without
// the invisible joiners that only steer their line breaks.
#include "SettingsViewFixture.h"

#include "views/settings/SettingRow.h"
#include "views/settings/SettingsTab.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace settingsview;

TEST(SettingsAccessibilityTest, PickersAreNamedByTheirRowAndSubtitlesReadPlain)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView();
    QStringList pickers;
    int subtitles = 0;
    for (const SettingsTab& tab : SettingsTabs::all()) {
        clickTab(view, tab.id);
        QWidget* page = view->page(tab.id);
        ASSERT_TRUE(page) << tab.id.toStdString();
        // The page takes the focus for scrolling, and is read by its tab.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name), tab.label);
        for (SettingRow* row : page->findChildren<SettingRow*>()) {
            SCOPED_TRACE(row->title().toStdString());
            if (auto* combo = qobject_cast<QComboBox*>(row->control() ? row->control()->focusProxy() : nullptr)) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
                ASSERT_TRUE(iface);
                EXPECT_EQ(iface->role(), QAccessible::ComboBox);
                EXPECT_EQ(iface->text(QAccessible::Name), row->title());
                EXPECT_EQ(iface->text(QAccessible::Value), combo->currentText());
                pickers << row->title();
                // Over AT-SPI a value text does not travel: readers take the
                // choice from the list's selected entry, opened or not.
                QStringList selected;
                QAccessibleInterface* list = iface->child(0);
                ASSERT_TRUE(list);
                for (int i = 0; i < list->childCount(); ++i)
                    if (list->child(i)->state().selected)
                        selected << list->child(i)->text(QAccessible::Name);
                EXPECT_EQ(selected, combo->currentIndex() < 0 ? QStringList() : QStringList { combo->currentText() });
            }
            // The title is read once on the way to the control, not by a
            // wrapper around it as well.
            if (QWidget* focused = row->control() ? row->control()->focusProxy() : nullptr) {
                int named = 0;
                for (QAccessibleInterface* at = QAccessible::queryAccessibleInterface(focused);
                     at && at->object() != row; at = at->parent())
                    named += at->text(QAccessible::Name) == row->title() ? 1 : 0;
                EXPECT_EQ(named, 1);
            }
            if (auto* subtitle = row->findChild<QLabel*>(QStringLiteral("settingRow.subtitle"))) {
                const QString read = QAccessible::queryAccessibleInterface(subtitle)->text(QAccessible::Name);
                EXPECT_EQ(read, *row->subtitle());
                EXPECT_FALSE(read.contains(QChar(0x2060)));
                ++subtitles;
            }
        }
    }
    // The pickers of the issue among them, and the joined subtitle.
    for (const char* title : { "Refresh Frequency", "Threshold", "Notification Cooldown" })
        EXPECT_TRUE(pickers.contains(QString::fromLatin1(title))) << title << " in " << pickers.join(", ").toStdString();
    EXPECT_GT(subtitles, 10);

    // "Normal (Every 2s)" is the value of "Refresh Frequency", not its name.
    SettingRow* refresh = nullptr;
    for (SettingRow* row : view->page(QStringLiteral("general"))->findChildren<SettingRow*>())
        if (row->title() == QLatin1String("Refresh Frequency"))
            refresh = row;
    ASSERT_TRUE(refresh);
    auto* combo = qobject_cast<QComboBox*>(refresh->control()->focusProxy());
    ASSERT_TRUE(combo);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value), "Normal (Every 2s)");
}
