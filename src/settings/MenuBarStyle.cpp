/*
 * Maps the menu-bar title style to its stored text and back; since the label is also the stored
 * form, changing a label makes previously stored text parse to nullopt.
 */
#include "settings/MenuBarStyle.h"

namespace MenuBarStyles {

QString rawValue(MenuBarStyle value)
{
    switch (value) {
    case MenuBarStyle::classic: return QStringLiteral("Classic");
    case MenuBarStyle::signature: return QStringLiteral("Signature");
    }
    return {};
}

std::optional<MenuBarStyle> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace MenuBarStyles
