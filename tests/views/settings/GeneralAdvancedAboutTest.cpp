// The General, Advanced and About tabs.
#include "SettingsViewFixture.h"

#include "platform/RunningSystem.h"
#include "views/settings/AboutView.h"
#include "views/settings/SettingRow.h"
#include "views/settings/SettingSection.h"
#include "views/settings/SettingsPage.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace settingsview;

namespace {

// One flattened row: its section's title, the row's title, its tile colour, and whether it draws a
// divider.
struct RowSpec {
    QString section;
    QString title;
    NamedColor color;
    bool divider;
};

// Walks the shown sections and their rows in order and flattens them, so one comparison covers
// order, grouping, colours and dividers. It also requires each section's displayed title to be its
// title in upper case.
void expectRows(SettingsPage* page, const std::vector<RowSpec>& expected)
{
    std::vector<RowSpec> shown;
    for (SettingSection* section : page->shownSections()) {
        EXPECT_EQ(section->shownTitle(), section->title().toUpper());
        for (SettingRow* row : section->rows())
            shown.push_back({ section->title(), row->title(), row->tileColor(), row->hasDivider() });
    }
    // Asserting the size first stops the loop from indexing past either list.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].title.toStdString());
        EXPECT_EQ(shown[i].section, expected[i].section);
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].color, expected[i].color);
        EXPECT_EQ(shown[i].divider, expected[i].divider);
    }
}

TEST(GeneralAdvancedAboutTest, GeneralTabOnFirstStart)
{
    SettingsViewFixture fixture;
    auto* page = qobject_cast<SettingsPage*>(fixture.makeView()->currentPage());
    ASSERT_NE(page, nullptr);
    using C = NamedColor;
    // The last row of each section is expected to have no divider.
    expectRows(page, {
        { "System", "Launch at Login", C::Blue, true },
        { "System", "App Theme", C::Purple, false },
        { "Formatting", "Refresh Frequency", C::Green, true },
        { "Formatting", "Value Format", C::Orange, true },
        { "Formatting", "CPU and RAM Values", C::Blue, false },
        { "Corvanta Center", "Weekly Health", C::Green, true },
        { "Corvanta Center", "Live Activity", C::Blue, true },
        { "Corvanta Center", "Top Processes", C::Purple, false },
    });
    EXPECT_EQ(page->shownSections().at(2)->shownTitle(), "CORVANTA CENTER");
    // These are the defaults seen when the settings start empty.
    EXPECT_FALSE(control<QCheckBox>(page, "launchAtLogin")->isChecked());
    EXPECT_EQ(control<ChoicePicker>(page, "theme")->currentText(), "System");
    EXPECT_EQ(control<ChoicePicker>(page, "refreshFrequency")->currentText(), "Normal (Every 2s)");
    EXPECT_EQ(control<ChoicePicker>(page, "valueFormat")->currentText(), "Size (GB)");
    EXPECT_EQ(control<ChoicePicker>(page, "gaugeValueMode")->currentText(), "Free");
    for (const char* name : { "centerShowHealthSummary", "centerShowActivityCharts", "centerShowTopProcesses" })
        EXPECT_TRUE(control<QCheckBox>(page, name)->isChecked()) << name;
}

TEST(GeneralAdvancedAboutTest, AChangeReachesTheRunningProgramAtOnce)
{
    SettingsViewFixture fixture;
    QWidget* page = fixture.makeView()->currentPage();
    // The sampling loop reads its interval from any thread.
    choose(control<ChoicePicker>(page, "refreshFrequency"), 2);
    // It is read right after choose returns, so the new interval has to be in place synchronously.
    EXPECT_EQ(fixture.settings->refreshFrequencyFromAnyThread(), RefreshFrequency::high);
    EXPECT_EQ(fixture.defaults->string("refreshFrequency"), "High (Every 1s)");

    // Subscribers (the menu bar's title, the windows' theme) hear it as it is made.
    AppTheme heard = AppTheme::system;
    // handle is kept for the rest of the test so the subscription stays alive. Index 2 of the
    // theme picker is dark.
    auto handle = fixture.settings->theme.subscribe([&](const AppTheme& theme) { heard = theme; });
    choose(control<ChoicePicker>(page, "theme"), 2);
    EXPECT_EQ(heard, AppTheme::dark);
}

TEST(GeneralAdvancedAboutTest, AdvancedTab)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"advanced"})");
    auto* page = qobject_cast<SettingsPage*>(fixture.makeView()->currentPage());
    using C = NamedColor;
    expectRows(page, {
        { "Performance & UI", "Smart Colors", C::Red, true },
        { "Performance & UI", "Render Cache", C::Yellow, false },
        { "Privacy", "Anonymous Analytics", C::Blue, false },
    });
    EXPECT_EQ(page->shownSections().at(0)->shownTitle(), "PERFORMANCE & UI");
    for (const char* name : { "enableSmartColors", "enableRenderCache", "analyticsEnabled" })
        EXPECT_TRUE(control<QCheckBox>(page, name)->isChecked()) << name;

    // The running system's own name, never another's.
    const SettingRow* analytics = page->shownSections().at(1)->rows().at(0);
    EXPECT_EQ(analytics->subtitle(), "Share launches, app version, " + RunningSystem::name() + " version, and "
                                         + RunningSystem::machineNoun() + " model");
}

TEST(GeneralAdvancedAboutTest, AboutTab)
{
    EXPECT_EQ(AboutView::versionLine("2.4.1"), "v2.4.1");
    // An empty version string falls back to "v1.0".
    EXPECT_EQ(AboutView::versionLine(""), "v1.0");

    SettingsViewFixture fixture(R"({"selectedSettingsTab":"about"})");
    QWidget* page = fixture.makeView()->currentPage();
    auto text = [page](const char* name) { return page->findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(text("settings.about.name"), "Corvanta");
    // Adjacent string literals join "v" with the build's version macro.
    EXPECT_EQ(text("settings.about.version"), "v" CORVANTA_VERSION);
    EXPECT_EQ(text("settings.about.description"),
              "A lightweight, premium " + RunningSystem::name() + " utility to monitor your system resources in real-time.");
    EXPECT_EQ(text("settings.about.closing"), "Designed for performance and aesthetics.");

    const auto lines = AboutView::featureLines();
    // Nine feature lines, matching the nine feature labels counted below.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4].icon, "arrow.triangle.2.circlepath");
    EXPECT_TRUE(lines[4].text.contains("package manager"));
    QStringList shown;
    for (QLabel* label : page->findChildren<QLabel*>("settings.about.featureText"))
        shown.append(label->text());
    ASSERT_EQ(shown.size(), 9);
    EXPECT_EQ(shown.first(), "Real-time CPU, RAM, Network & Battery");
    EXPECT_EQ(shown.last(), "No special system permissions required");
    // Top to bottom: icon, name, version, description, features, closing line.
    const auto y = [page](const char* name) { return page->findChild<QWidget*>(name)->mapTo(page, QPoint()).y(); };
    EXPECT_LT(y("settings.about.icon"), y("settings.about.name"));
    EXPECT_LT(y("settings.about.name"), y("settings.about.version"));
    EXPECT_LT(y("settings.about.version"), y("settings.about.description"));
    EXPECT_LT(y("settings.about.description"), y("settings.about.features"));
    EXPECT_LT(y("settings.about.features"), y("settings.about.closing"));
}

TEST(GeneralAdvancedAboutTest, RowLayout)
{
    auto* toggle = new QCheckBox;
    SettingRow titled(QStringLiteral("Title"), std::nullopt, QStringLiteral("cpu"), false, toggle);
    // A width of 700 fixes the slot's right edge at 700 − 16 − 1 = 683, because QRect::right() is
    // left plus width minus one.
    titled.resize(700, titled.sizeHint().height());
    titled.show();
    // No subtitle: the title alone, centred on the tile. No colour: the accent.
    EXPECT_FALSE(titled.subtitle());
    EXPECT_EQ(titled.tileColor(), NamedColor::Accent);
    const QLabel* title = titled.findChild<QLabel*>("settingRow.title");
    EXPECT_NEAR(title->geometry().center().y(), titled.tileRect().center().y(), 1);
    EXPECT_EQ(titled.tileRect().size(), QSize(28, 28));
    EXPECT_EQ(titled.tileRect().left(), 16);
    // The control at the trailing edge of its 250-pixel slot.
    const QWidget* slot = titled.findChild<QWidget*>("settingRow.controlSlot");
    EXPECT_EQ(slot->width(), 250);
    EXPECT_EQ(slot->geometry().right(), 700 - 16 - 1);
    // The toggle's right edge, at x plus width, lands at 684, one past the slot's right(), so it
    // sits flush with the trailing edge.
    EXPECT_EQ(toggle->mapTo(&titled, QPoint(toggle->width(), 0)).x(), slot->geometry().right() + 1);
}

} // namespace
