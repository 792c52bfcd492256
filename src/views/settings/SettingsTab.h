#pragma once

#include <QString>
#include <QStringView>
#include <array>

// One tab of the settings: the id stored under "selectedSettingsTab", the
// label of its tab item and the symbol beside the label.
struct SettingsTab {
    QString id;
    QString label;
    QString symbol;
};

namespace SettingsTabs {

// The six tabs in the order of the tab bar.
const std::array<SettingsTab, 6>& all();

// The position of the tab with this id; -1 for an id that names no tab.
int indexOf(QStringView id);

// The tab shown while nothing is stored.
inline QString defaultTab() { return QStringLiteral("general"); }

} // namespace SettingsTabs
