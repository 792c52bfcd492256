#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The appearance of the popover and the windows.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored.
enum class AppTheme {
    system,
    light,
    dark,
};

namespace AppThemes {

inline constexpr std::array<AppTheme, 3> allCases {
    AppTheme::system,
    AppTheme::light,
    AppTheme::dark,
};

QString rawValue(AppTheme value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<AppTheme> fromRawValue(QStringView text);
inline QString id(AppTheme value) { return rawValue(value); }

} // namespace AppThemes
