/*
 * Builds the General settings page as three sections of rows, each row pairing a title, subtitle,
 * symbol and colour with a control bound to one AppSettings value. The controls come from
 * SettingBindings: toggles for booleans, and ChoicePicker-based pickers for enumerations. Each
 * control is tagged through named() with a string equal to the setting's member name. All the work
 * happens in the constructor; after that the bindings keep the controls and the settings in step.
 */
#include "views/settings/GeneralSettingsView.h"

#include "settings/AppSettings.h"
#include "views/settings/SettingBindings.h"
#include "views/settings/SettingRow.h"
#include "views/settings/SettingSection.h"

using namespace SettingBindings;
using Style = ChoicePicker::Style;

// The boolean after the colour is the row's divider flag. It is true for every row except the last
// of each section, which passes false.
GeneralSettingsView::GeneralSettingsView(AppSettings& s, QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("settings.page.general"));

    auto* system = new SettingSection(QStringLiteral("System"));
    system->addRow(new SettingRow(QStringLiteral("Launch at Login"), QStringLiteral("Start automatically when you log in"),
        QStringLiteral("macwindow"), NamedColor::Blue, true, named(settingToggle(s.launchAtLogin), "launchAtLogin")));
    // The two segmented pickers (theme and gauge-value mode) are 180 wide, and the two pop-up
    // pickers in Formatting are 200 wide. Per ChoicePicker, a narrow row may shrink a picker down
    // to what its texts need.
    system->addRow(new SettingRow(QStringLiteral("App Theme"), QStringLiteral("Override dashboard and settings appearance"),
        QStringLiteral("paintbrush.fill"), NamedColor::Purple, false,
        named(enumerationPicker(s.theme, AppThemes::allCases, &AppThemes::rawValue, Style::segmented, 180), "theme")));
    addSection(system);

    auto* formatting = new SettingSection(QStringLiteral("Formatting"));
    // enumerationPicker takes the setting, the enumeration's allCases and its rawValue function,
    // then the picker's style and width. The same call shape is used for every enumeration on this
    // page.
    formatting->addRow(new SettingRow(QStringLiteral("Refresh Frequency"), QStringLiteral("Lower frequency saves battery"),
        QStringLiteral("clock.arrow.2.circlepath"), NamedColor::Green, true,
        named(enumerationPicker(s.refreshFrequency, RefreshFrequencies::allCases, &RefreshFrequencies::rawValue,
                  Style::popUp, 200),
            "refreshFrequency")));
    formatting->addRow(new SettingRow(QStringLiteral("Value Format"), QStringLiteral("Display RAM/Disk as percentage or GB"),
        QStringLiteral("number.square.fill"), NamedColor::Orange, true,
        named(enumerationPicker(s.valueFormat, ValueFormats::allCases, &ValueFormats::rawValue, Style::popUp, 200),
            "valueFormat")));
    formatting->addRow(new SettingRow(QStringLiteral("CPU and RAM Values"),
        QStringLiteral("Show what is used, or what is still free. Applies to the dashboard gauges and the menu bar"),
        QStringLiteral("circle.circle"), NamedColor::Blue, false,
        named(enumerationPicker(s.gaugeValueMode, GaugeValueModes::allCases, &GaugeValueModes::rawValue,
                  Style::segmented, 180),
            "gaugeValueMode")));
    addSection(formatting);

    // The three overview-card toggles share one section. Each toggle switches exactly one boolean
    // and is independent of the others.
    auto* center = new SettingSection(QStringLiteral("Corvanta Center"));
    center->addRow(new SettingRow(QStringLiteral("Weekly Health"),
        QStringLiteral("Show the local health summary on the Overview page"), QStringLiteral("heart.text.square.fill"),
        NamedColor::Green, true, named(settingToggle(s.centerShowHealthSummary), "centerShowHealthSummary")));
    center->addRow(new SettingRow(QStringLiteral("Live Activity"),
        QStringLiteral("Show CPU and network charts on the Overview page"), QStringLiteral("waveform.path.ecg"),
        NamedColor::Blue, true, named(settingToggle(s.centerShowActivityCharts), "centerShowActivityCharts")));
    center->addRow(new SettingRow(QStringLiteral("Top Processes"),
        QStringLiteral("Show current CPU and memory leaders on the Overview page"), QStringLiteral("list.number"),
        NamedColor::Purple, false, named(settingToggle(s.centerShowTopProcesses), "centerShowTopProcesses")));
    addSection(center);
}
