/*
 * Maps each AppTheme case to its raw text and back.
 */
#include "settings/AppTheme.h"

namespace AppThemes {

QString rawValue(AppTheme value)
{
    switch (value) {
    case AppTheme::system: return QStringLiteral("System");
    case AppTheme::light: return QStringLiteral("Light");
    case AppTheme::dark: return QStringLiteral("Dark");
    }
    // Reached only for a value outside the listed cases; gives an empty text.
    return {};
}

std::optional<AppTheme> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace AppThemes
