/*
 * Converts each dashboard style to its raw text and back, the reverse lookup scanning allCases and
 * comparing against what rawValue returns.
 */
#include "settings/DashboardStyle.h"

namespace DashboardStyles {

QString rawValue(DashboardStyle value)
{
    switch (value) {
    case DashboardStyle::minimal: return QStringLiteral("Minimal");
    case DashboardStyle::compact: return QStringLiteral("Compact");
    case DashboardStyle::detailed: return QStringLiteral("Detailed");
    }
    // Reached only for a value outside the three cases.
    return {};
}

std::optional<DashboardStyle> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace DashboardStyles
