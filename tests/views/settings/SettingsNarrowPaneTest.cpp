// Settings in a narrow pane (the Center's, on a small or doubled screen):
// a subtitle that wraps to more lines than usual still shows every line,
// and its row grows to hold it; the rows narrow to the pane.
#include "SettingsViewFixture.h"

#include "views/settings/SettingRow.h"
#include "views/settings/SettingsTab.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace settingsview;

namespace {

// Rows whose subtitle is shorter than the lines it wraps to.
std::string clippedRows(QWidget* page)
{
    QStringList clipped;
    for (SettingRow* row : page->findChildren<SettingRow*>()) {
        auto* subtitle = row->findChild<QLabel*>(QStringLiteral("settingRow.subtitle"));
        if (!subtitle || !subtitle->isVisibleTo(page))
            continue;
        if (subtitle->height() < subtitle->heightForWidth(subtitle->width())
            || subtitle->geometry().bottom() > row->height())
            clipped << row->title();
    }
    return clipped.join(QStringLiteral(", ")).toStdString();
}

// Runs the layout passes a resize or a tab change left pending.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(SettingsNarrowPaneTest, WrappedSubtitlesShowEveryLine)
{
    SettingsViewFixture fixture;
    SettingsView* view = fixture.makeView(true);
    // Narrow enough that some subtitles take three lines beside their control;
    // 500: the window on a 1024x600 screen at a scale of 2.
    for (const int width : { 560, 500, 480 }) {
        view->resize(width, 500);
        for (const SettingsTab& tab : SettingsTabs::all()) {
            SCOPED_TRACE(tab.id.toStdString() + " at " + std::to_string(width));
            clickTab(view, tab.id);
            QWidget* page = view->page(tab.id);
            ASSERT_TRUE(page);
            settle();
            EXPECT_EQ(clippedRows(page), "");
            // Down to the smallest window, the rows narrow to the pane:
            // nothing of them lies past its right edge, where only a
            // sideways scroll would reach it.
            auto* scroll = qobject_cast<QScrollArea*>(page);
            ASSERT_TRUE(scroll);
            if (width >= 500) {
                EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
            }
        }
    }

    // The case seen: the menu bar style's subtitle wraps to three lines.
    view->resize(480, 500);
    clickTab(view, QStringLiteral("menubar"));
    settle();
    QWidget* page = view->page(QStringLiteral("menubar"));
    ASSERT_TRUE(page);
    int threeLines = 0;
    for (SettingRow* row : page->findChildren<SettingRow*>()) {
        auto* subtitle = row->findChild<QLabel*>(QStringLiteral("settingRow.subtitle"));
        if (subtitle && subtitle->height() >= 3 * subtitle->fontMetrics().lineSpacing())
            ++threeLines;
    }
    EXPECT_GT(threeLines, 0);
}
