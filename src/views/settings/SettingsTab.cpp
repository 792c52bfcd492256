/*
 * Holds the fixed table of settings tabs as a function-local static, built once on first use, and
 * finds a tab's position by a linear search for its id.
 */
#include "views/settings/SettingsTab.h"

namespace SettingsTabs {

const std::array<SettingsTab, 6>& all()
{
    static const std::array<SettingsTab, 6> tabs {
        SettingsTab { QStringLiteral("general"), QStringLiteral("General"), QStringLiteral("gearshape") },
        SettingsTab { QStringLiteral("menubar"), QStringLiteral("Menu Bar"), QStringLiteral("menubar.rectangle") },
        SettingsTab { QStringLiteral("advanced"), QStringLiteral("Advanced"), QStringLiteral("cpu") },
        SettingsTab { QStringLiteral("notifications"), QStringLiteral("Notifications"), QStringLiteral("bell.badge.fill") },
        SettingsTab { QStringLiteral("ai"), QStringLiteral("AI"), QStringLiteral("sparkles") },
        SettingsTab { QStringLiteral("about"), QStringLiteral("About"), QStringLiteral("info.circle") },
    };
    return tabs;
}

int indexOf(QStringView id)
{
    const auto& tabs = all();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        // The comparison is exact and case-sensitive, so "General" finds nothing and gives -1,
        // while "general" gives 0.
        if (tabs[i].id == id)
            return i;
    }
    return -1;
}

} // namespace SettingsTabs
