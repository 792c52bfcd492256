/*
 * Maps the network layout mode to its stored text and back; the inline_ case is stored as plain
 * "Inline".
 */
#include "settings/NetworkDisplayMode.h"

namespace NetworkDisplayModes {

QString rawValue(NetworkDisplayMode value)
{
    switch (value) {
    case NetworkDisplayMode::inline_: return QStringLiteral("Inline");
    case NetworkDisplayMode::compact: return QStringLiteral("Compact");
    }
    return {};
}

std::optional<NetworkDisplayMode> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    // Reached for any text other than the two labels.
    return std::nullopt;
}

} // namespace NetworkDisplayModes
