#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// Which directions of network throughput the menu bar shows.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored.
enum class NetworkDirection {
    both,
    upload,
    download,
};

namespace NetworkDirections {

inline constexpr std::array<NetworkDirection, 3> allCases {
    NetworkDirection::both,
    NetworkDirection::upload,
    NetworkDirection::download,
};

QString rawValue(NetworkDirection value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<NetworkDirection> fromRawValue(QStringView text);
inline QString id(NetworkDirection value) { return rawValue(value); }

} // namespace NetworkDirections
