#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The layout of the popover's dashboard. Each case's raw text is both its
// label in the settings pickers and the form in which the preference is stored.
enum class DashboardStyle {
    minimal,
    compact,
    detailed,
};

namespace DashboardStyles {

inline constexpr std::array<DashboardStyle, 3> allCases {
    DashboardStyle::minimal,
    DashboardStyle::compact,
    DashboardStyle::detailed,
};

QString rawValue(DashboardStyle value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<DashboardStyle> fromRawValue(QStringView text);
inline QString id(DashboardStyle value) { return rawValue(value); }

// The popover's content size for the style, in points.
constexpr double popoverWidth(DashboardStyle value)
{
    switch (value) {
    case DashboardStyle::minimal: return 370.0;
    case DashboardStyle::compact: return 390.0;
    case DashboardStyle::detailed: return 404.0;
    }
    return 404.0;
}

constexpr double popoverHeight(DashboardStyle value)
{
    switch (value) {
    case DashboardStyle::minimal: return 246.0;
    case DashboardStyle::compact: return 476.0;
    case DashboardStyle::detailed: return 806.0;
    }
    return 806.0;
}

} // namespace DashboardStyles
