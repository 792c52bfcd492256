/*
 * Builds the Advanced settings page with two sections, Performance & UI and Privacy, each row a
 * switch bound to one AppSettings field. settingToggle ties the switch to its field and named
 * labels it with the field's name. All rows are made once in the constructor, and the page keeps
 * no state of its own.
 */
#include "views/settings/AdvancedSettingsView.h"

#include "platform/RunningSystem.h"
#include "settings/AppSettings.h"
#include "views/settings/SettingBindings.h"
#include "views/settings/SettingRow.h"
#include "views/settings/SettingSection.h"

using namespace SettingBindings;

AdvancedSettingsView::AdvancedSettingsView(AppSettings& s, QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("settings.page.advanced"));

    auto* performance = new SettingSection(QStringLiteral("Performance & UI"));
    performance->addRow(new SettingRow(QStringLiteral("Smart Colors"), QStringLiteral("Text turns orange/red under heavy load"),
        QStringLiteral("drop.fill"), NamedColor::Red, true, named(settingToggle(s.enableSmartColors), "enableSmartColors")));
    performance->addRow(new SettingRow(QStringLiteral("Render Cache"), QStringLiteral("Only redraws when values actually change"),
        QStringLiteral("bolt.fill"), NamedColor::Yellow, false, named(settingToggle(s.enableRenderCache), "enableRenderCache")));
    addSection(performance);

    auto* privacy = new SettingSection(QStringLiteral("Privacy"));
    // The analytics subtitle includes the running system's name and machine noun, read once when
    // the page is built.
    const QString what = QStringLiteral("Share launches, app version, ") + RunningSystem::name()
        + QStringLiteral(" version, and ") + RunningSystem::machineNoun() + QStringLiteral(" model");
    privacy->addRow(new SettingRow(QStringLiteral("Anonymous Analytics"), what, QStringLiteral("chart.bar.xaxis"),
        NamedColor::Blue, false, named(settingToggle(s.analyticsEnabled), "analyticsEnabled")));
    addSection(privacy);
}
