/*
 * Translates the network direction choice to its raw text and back, with fromRawValue scanning
 * allCases through rawValue.
 */
#include "settings/NetworkDirection.h"

namespace NetworkDirections {

QString rawValue(NetworkDirection value)
{
    switch (value) {
    case NetworkDirection::both: return QStringLiteral("Upload & Download");
    case NetworkDirection::upload: return QStringLiteral("Upload Only");
    case NetworkDirection::download: return QStringLiteral("Download Only");
    }
    return {};
}

std::optional<NetworkDirection> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        // Exact match only, so "Upload & download" with a lowercase d finds nothing.
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace NetworkDirections
