// A wheel turn over a closed picker scrolls the page and changes nothing:
// neither the picker, nor the stored preference, nor the defaults file.
#include "SettingsViewFixture.h"

#include "support/WheelTurn.h"
#include "views/settings/SettingsPage.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace settingsview;

namespace {

// Values that the pickers offer, with the conditional network section shown.
QByteArray defaultsOpeningOn(const QString& tab)
{
    return QByteArray(R"json({
    "selectedSettingsTab": ")json") + tab.toUtf8() + R"json(",
    "showNetwork": true,
    "refreshFrequency": "Normal (Every 2s)",
    "lowBatteryThreshold": 20,
    "notifyCooldownMinutes": 15
}
)json";
}

TEST(SettingsWheelTest, WheelOverAClosedPickerScrollsThePageAndChangesNothing)
{
    int popUps = 0;
    int segmented = 0;
    int scrolled = 0;
    for (const QString tab : { "general", "menubar", "notifications" }) {
        SCOPED_TRACE(tab.toStdString());
        SettingsViewFixture fixture(defaultsOpeningOn(tab));
        const QByteArray before = fixture.fileBytes();
        ASSERT_FALSE(before.isEmpty());
        SettingsView* view = fixture.makeView();
        QSignalSpy writes(fixture.defaults.get(), &UserDefaults::changed);
        QCoreApplication::processEvents();
        auto* page = qobject_cast<SettingsPage*>(view->currentPage());
        ASSERT_NE(page, nullptr);
        QScrollBar* bar = page->verticalScrollBar();
        const auto pickers = page->findChildren<ChoicePicker*>();
        ASSERT_FALSE(pickers.isEmpty());

        for (ChoicePicker* picker : pickers) {
            if (!picker->isVisibleTo(page))
                continue;
            SCOPED_TRACE(picker->objectName().toStdString());
            page->ensureWidgetVisible(picker, 0, 0);
            QCoreApplication::processEvents();
            const int index = picker->currentIndex();
            const int value = bar->value();
            // Down while the page can go further down, up at its end.
            const int notches = value < bar->maximum() ? -1 : 1;

            QWidget* under = testsupport::turnWheel(picker->control(), notches);

            ASSERT_TRUE(under == picker->control() || picker->control()->isAncestorOf(under));
            EXPECT_EQ(picker->currentIndex(), index);
            if (bar->maximum() > 0) {
                ++scrolled;
                if (notches < 0)
                    EXPECT_GT(bar->value(), value);
                else
                    EXPECT_LT(bar->value(), value);
            }
            ++(picker->style() == ChoicePicker::Style::popUp ? popUps : segmented);
        }
        EXPECT_EQ(writes.count(), 0) << (writes.isEmpty() ? "" : writes.first().first().toString().toStdString());
        EXPECT_EQ(fixture.fileBytes(), before);
    }
    // Both kinds of picker were turned over, and the long tabs scrolled.
    EXPECT_GE(popUps, 8);
    EXPECT_GE(segmented, 3);
    EXPECT_GE(scrolled, 8);
}

} // namespace
