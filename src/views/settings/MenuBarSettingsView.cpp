/*
 * Builds the Menu Bar settings page from six sections of rows bound to AppSettings, the last one
 * hosting the order list. Two pieces are live-linked. The hold and always-visible pickers are
 * enabled only while collapsing is on, and the network section is shown only while the network
 * metric is. The always-visible picker is built by hand because its choices come from the current
 * menu-bar order, not a fixed enumeration; a shared list maps its labels back to identifiers.
 * metricLabel() and holdLabel() produce the texts these two pickers show.
 */
#include "views/settings/MenuBarSettingsView.h"

#include "platform/RunningSystem.h"
#include "settings/AppSettings.h"
#include "views/settings/MenuBarOrderList.h"
#include "views/settings/SettingBindings.h"
#include "views/settings/SettingRow.h"
#include "views/settings/SettingSection.h"

#include <cmath>
#include <memory>

using namespace SettingBindings;
using Style = ChoicePicker::Style;

namespace {

// Width of most pickers on this page. The network and battery pickers use their own widths.
constexpr int kWide = 250;

// A row without a subtitle.
SettingRow* plainRow(const QString& title, const QString& icon, NamedColor color, bool divider, QWidget* control)
{
    // Passes std::nullopt as the subtitle, so the row carries only a title.
    return new SettingRow(title, std::nullopt, icon, color, divider, control);
}

// The "Always Visible Metric" picker: one option per identifier of the
// current order, following both the order and the stored choice.
ChoicePicker* primaryMetricPicker(AppSettings& settings)
{
    // Starts with no texts; the follow() below fills them from the order.
    auto* picker = new ChoicePicker(Style::popUp, {}, kWide);
    // The identifiers in picker order, shared by the three closures below. It lets a chosen index
    // map back to an identifier, and a stored identifier map to an index.
    auto shown = std::make_shared<QStringList>();
    auto select = [picker, shown](const QString& identifier) {
        // Blocked so that re-selecting from the store never reads as the user's choice. indexOf
        // gives -1 when the stored identifier is not in the order, and -1 shows no choice.
        const QSignalBlocker blocker(picker);
        picker->setCurrentIndex(static_cast<int>(shown->indexOf(identifier)));
    };
    // settings is captured by reference, so the AppSettings must outlive the picker. Labels go
    // through metricLabel(): "Disk" shows as "Disk Free", while shown keeps "Disk".
    follow<QStringList>(picker, settings.menuBarOrder, [&settings, picker, shown, select](const QStringList& order) {
        *shown = order;
        QStringList texts;
        for (const QString& identifier : order)
            texts.append(MenuBarSettingsView::metricLabel(identifier));
        {
            const QSignalBlocker blocker(picker);
            // setTexts leaves nothing selected, so the stored choice is selected again right
            // after.
            picker->setTexts(texts);
        }
        select(settings.primaryMenuBarMetric.get());
    });
    // A change to the stored metric alone moves the selection without rebuilding the texts.
    keepWhileAlive(picker, settings.primaryMenuBarMetric.subscribe(select));
    // The identifier is stored, not the index, so a later reorder keeps the same metric chosen.
    // Indices outside shown, including -1, are ignored.
    QObject::connect(picker, &ChoicePicker::activated, picker, [&settings, shown](int index) {
        if (index >= 0 && index < shown->size())
            settings.primaryMenuBarMetric = shown->at(index);
    });
    return picker;
}

} // namespace

QString MenuBarSettingsView::metricLabel(const QString& identifier)
{
    // Five fixed pairs, searched in order; the first matching identifier wins.
    static const std::pair<QString, QString> labels[] = {
        { QStringLiteral("Memory"), QStringLiteral("Memory Pressure") },
        { QStringLiteral("Disk"), QStringLiteral("Disk Free") },
        { QStringLiteral("CPU"), QStringLiteral("CPU Load") },
        { QStringLiteral("RAM"), QStringLiteral("RAM Used") },
        { QStringLiteral("Bluetooth"), QStringLiteral("Bluetooth Devices") },
    };
    for (const auto& [id, label] : labels) {
        if (id == identifier)
            return label;
    }
    // For example, "Network" has no pair, so it shows as "Network".
    return identifier;
}

QString MenuBarSettingsView::holdLabel(double seconds)
{
    // Not-a-number is no duration to wait: it closes at once.
    if (!(seconds > 0))
        return QStringLiteral("Close immediately");
    // Only exactly one second takes the singular.
    if (seconds == 1.0)
        return QStringLiteral("1 second");
    // The fraction is dropped, so 2.7 reads "2 seconds".
    const double whole = std::trunc(seconds);
    // Below 9e15 the value fits a qint64 and prints as plain digits. Larger values are printed
    // with 'f' and no decimals, so no exponent appears and no integer conversion overflows; 1e20
    // prints all 21 digits.
    const QString digits = whole < 9.0e15 ? QString::number(static_cast<qint64>(whole)) : QString::number(whole, 'f', 0);
    return digits + QStringLiteral(" seconds");
}

// Each section is filled and added in turn, so sections appear on the page in construction order.
MenuBarSettingsView::MenuBarSettingsView(AppSettings& s, QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("settings.page.menubar"));

    auto* dashboard = new SettingSection(QStringLiteral("Dashboard"));
    dashboard->addRow(new SettingRow(QStringLiteral("Dashboard Style"),
        QStringLiteral("Control how much detail appears in the popover"), QStringLiteral("rectangle.3.group.fill"),
        NamedColor::Purple, false,
        named(enumerationPicker(s.dashboardStyle, DashboardStyles::allCases, &DashboardStyles::rawValue,
                  Style::segmented, kWide),
            "dashboardStyle")));
    addSection(dashboard);

    auto* appearance = new SettingSection(QStringLiteral("Appearance"));
    appearance->addRow(new SettingRow(QStringLiteral("Menu Bar Style"),
        QStringLiteral("Choose the familiar Classic layout or the richer Signature design"),
        QStringLiteral("menubar.rectangle"), NamedColor::Purple, true,
        named(enumerationPicker(s.menuBarStyle, MenuBarStyles::allCases, &MenuBarStyles::rawValue, Style::segmented,
                  kWide),
            "menuBarStyle")));
    appearance->addRow(new SettingRow(QStringLiteral("Corvanta Icon"),
        QStringLiteral("Show the compact sensor-bars mark before metrics"), QStringLiteral("chart.bar.fill"),
        NamedColor::Purple, true, named(settingToggle(s.showMenuBarAppIcon), "showMenuBarAppIcon")));
    appearance->addRow(new SettingRow(QStringLiteral("Metric Icons"),
        QStringLiteral("Display a symbol next to each enabled metric"), QStringLiteral("star.fill"), NamedColor::Yellow,
        true, named(settingToggle(s.showIcons), "showIcons")));
    appearance->addRow(new SettingRow(QStringLiteral("Graph Theme"), QStringLiteral("Color style for the CPU history graph"),
        QStringLiteral("paintpalette.fill"), NamedColor::Purple, true,
        named(enumerationPicker(s.graphTheme, GraphThemes::allCases, &GraphThemes::rawValue, Style::popUp, kWide),
            "graphTheme")));
    appearance->addRow(new SettingRow(QStringLiteral("Graph Type"), QStringLiteral("Visual rendering style of the CPU graph"),
        QStringLiteral("chart.xyaxis.line"), NamedColor::Blue, false,
        named(enumerationPicker(s.graphType, GraphTypes::allCases, &GraphTypes::rawValue, Style::popUp, kWide),
            "graphType")));
    addSection(appearance);

    auto* spaceSaving = new SettingSection(QStringLiteral("Space Saving"));
    spaceSaving->addRow(new SettingRow(QStringLiteral("Collapse To One Metric"),
        QStringLiteral("Show a single value in the menu bar and reveal the rest on hover"),
        QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"), NamedColor::Teal, true,
        named(settingToggle(s.collapseMenuBarMetrics), "collapseMenuBarMetrics")));
    // One choice per entry of menuBarExpandHoldChoices, labelled by holdLabel() and keeping the
    // raw seconds as its value.
    std::vector<Choice<double>> holds;
    for (double seconds : AppSettings::menuBarExpandHoldChoices)
        holds.push_back({ holdLabel(seconds), seconds });
    // Kept in a local so the collapse binding below can enable or disable it.
    auto* hold = named(picker(s.menuBarExpandHoldSeconds, holds, Style::popUp, kWide), "menuBarExpandHoldSeconds");
    spaceSaving->addRow(new SettingRow(QStringLiteral("Stay Open For"),
        QStringLiteral("How long the expanded bar waits after the pointer moves away"),
        QStringLiteral("clock.arrow.circlepath"), NamedColor::Teal, true, hold));
    auto* primary = named(primaryMetricPicker(s), "primaryMenuBarMetric");
    spaceSaving->addRow(new SettingRow(QStringLiteral("Always Visible Metric"),
        QStringLiteral("The value that stays on screen while collapsed"), QStringLiteral("pin.fill"), NamedColor::Teal,
        false, primary));
    // Both pickers only matter while collapsed, so they are disabled, not hidden, when collapsing
    // is off.
    follow<bool>(spaceSaving, s.collapseMenuBarMetrics, [hold, primary](const bool& collapsing) {
        hold->setEnabled(collapsing);
        primary->setEnabled(collapsing);
    });
    addSection(spaceSaving);

    auto* metrics = new SettingSection(QStringLiteral("Metrics Displayed"));
    metrics->addRow(plainRow(QStringLiteral("CPU Load"), QStringLiteral("cpu"), NamedColor::Blue, true,
                             named(settingToggle(s.showCPU), "showCPU")));
    metrics->addRow(plainRow(QStringLiteral("CPU Graph"), QStringLiteral("chart.xyaxis.line"), NamedColor::Blue, true,
                             named(settingToggle(s.showCPUGraph), "showCPUGraph")));
    metrics->addRow(plainRow(QStringLiteral("RAM Usage"), QStringLiteral("memorychip"), NamedColor::Green, true,
                             named(settingToggle(s.showRAM), "showRAM")));
    // The subtitle names the running system through RunningSystem::name().
    metrics->addRow(new SettingRow(QStringLiteral("Memory Pressure"),
        RunningSystem::name() + QStringLiteral(" state, with a clearly labelled counter estimate until available"),
        QStringLiteral("memorychip.fill"), NamedColor::Orange, true,
        named(settingToggle(s.showMemoryPressure), "showMemoryPressure")));
    metrics->addRow(plainRow(QStringLiteral("Disk Space"), QStringLiteral("internaldrive.fill"), NamedColor::Gray, true,
                             named(settingToggle(s.showDisk), "showDisk")));
    // This picker is narrower, at 180.
    metrics->addRow(new SettingRow(QStringLiteral("Battery Visibility"),
        QStringLiteral("Choose when battery status appears in the menu bar"), QStringLiteral("battery.100"),
        NamedColor::Green, true,
        named(enumerationPicker(s.batteryMenuBarVisibility, BatteryMenuBarVisibilities::allCases,
                  &BatteryMenuBarVisibilities::rawValue, Style::popUp, 180),
            "batteryMenuBarVisibility")));
    metrics->addRow(plainRow(QStringLiteral("Bluetooth Devices"), QStringLiteral("antenna.radiowaves.left.and.right"),
                             NamedColor::Blue, true, named(settingToggle(s.showBluetoothDevices), "showBluetoothDevices")));
    metrics->addRow(plainRow(QStringLiteral("Bluetooth Count"), QStringLiteral("antenna.radiowaves.left.and.right"),
                             NamedColor::Blue, true, named(settingToggle(s.showBluetoothCount), "showBluetoothCount")));
    metrics->addRow(plainRow(QStringLiteral("Network Speed"), QStringLiteral("network"), NamedColor::Cyan, false,
                             named(settingToggle(s.showNetwork), "showNetwork")));
    addSection(metrics);

    // Kept in a member so networkSection() can hand it out.
    m_networkSection = new SettingSection(QStringLiteral("Network Configuration"));
    m_networkSection->addRow(plainRow(QStringLiteral("Speed Format"), QStringLiteral("speedometer"), NamedColor::Cyan, true,
        named(enumerationPicker(s.networkFormat, NetworkFormats::allCases, &NetworkFormats::rawValue, Style::popUp, 200),
            "networkFormat")));
    m_networkSection->addRow(plainRow(QStringLiteral("Direction"), QStringLiteral("arrow.up.arrow.down"), NamedColor::Cyan,
        true,
        named(enumerationPicker(s.networkDirection, NetworkDirections::allCases, &NetworkDirections::rawValue,
                  Style::popUp, 200),
            "networkDirection")));
    m_networkSection->addRow(plainRow(QStringLiteral("Display Style"), QStringLiteral("list.dash"), NamedColor::Cyan, false,
        named(enumerationPicker(s.networkDisplayMode, NetworkDisplayModes::allCases, &NetworkDisplayModes::rawValue,
                  Style::segmented, 200),
            "networkDisplayMode")));
    addSection(m_networkSection);
    // The whole section is hidden while the network metric is off. The closure captures the
    // section pointer by value and does not use this page.
    follow<bool>(m_networkSection, s.showNetwork, [section = m_networkSection](const bool& shown) {
        section->setVisible(shown);
    });

    auto* ordering = new SettingSection(QStringLiteral("Ordering (Drag to Reorder)"));
    // Constructed without a parent and handed to the section as its content.
    ordering->addContent(new MenuBarOrderList(s));
    addSection(ordering);
}
