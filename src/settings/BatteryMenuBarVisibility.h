#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// When the battery is shown in the menu bar.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored.
enum class BatteryMenuBarVisibility {
    always,
    unpluggedOnly,
    hidden,
};

namespace BatteryMenuBarVisibilities {

inline constexpr std::array<BatteryMenuBarVisibility, 3> allCases {
    BatteryMenuBarVisibility::always,
    BatteryMenuBarVisibility::unpluggedOnly,
    BatteryMenuBarVisibility::hidden,
};

QString rawValue(BatteryMenuBarVisibility value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<BatteryMenuBarVisibility> fromRawValue(QStringView text);
inline QString id(BatteryMenuBarVisibility value) { return rawValue(value); }

} // namespace BatteryMenuBarVisibilities
