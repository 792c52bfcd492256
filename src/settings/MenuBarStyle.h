#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The style of the menu-bar title.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored.
enum class MenuBarStyle {
    classic,
    signature,
};

namespace MenuBarStyles {

inline constexpr std::array<MenuBarStyle, 2> allCases {
    MenuBarStyle::classic,
    MenuBarStyle::signature,
};

QString rawValue(MenuBarStyle value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<MenuBarStyle> fromRawValue(QStringView text);
inline QString id(MenuBarStyle value) { return rawValue(value); }

} // namespace MenuBarStyles
