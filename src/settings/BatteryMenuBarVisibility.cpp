/*
 * Maps each battery menu-bar visibility case to its raw text and back; fromRawValue searches
 * allCases through rawValue, so the two directions cannot disagree.
 */
#include "settings/BatteryMenuBarVisibility.h"

namespace BatteryMenuBarVisibilities {

QString rawValue(BatteryMenuBarVisibility value)
{
    switch (value) {
    case BatteryMenuBarVisibility::always: return QStringLiteral("Always");
    case BatteryMenuBarVisibility::unpluggedOnly: return QStringLiteral("Only While Unplugged");
    case BatteryMenuBarVisibility::hidden: return QStringLiteral("Hidden");
    }
    return {};
}

std::optional<BatteryMenuBarVisibility> fromRawValue(QStringView text)
{
    // A linear scan of the three cases, so stored text spelled any other way yields nullopt.
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace BatteryMenuBarVisibilities
