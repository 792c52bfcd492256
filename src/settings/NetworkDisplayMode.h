#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// How the network figures are laid out in the menu bar.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored. `inline_` carries an underscore because
// `inline` is a C++ keyword.
enum class NetworkDisplayMode {
    inline_,
    compact,
};

namespace NetworkDisplayModes {

inline constexpr std::array<NetworkDisplayMode, 2> allCases {
    NetworkDisplayMode::inline_,
    NetworkDisplayMode::compact,
};

QString rawValue(NetworkDisplayMode value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<NetworkDisplayMode> fromRawValue(QStringView text);
inline QString id(NetworkDisplayMode value) { return rawValue(value); }

} // namespace NetworkDisplayModes
