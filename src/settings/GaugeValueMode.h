#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// Whether the used or the free amount is shown.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored.
enum class GaugeValueMode {
    usage,
    remaining,
};

namespace GaugeValueModes {

inline constexpr std::array<GaugeValueMode, 2> allCases {
    GaugeValueMode::usage,
    GaugeValueMode::remaining,
};

QString rawValue(GaugeValueMode value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<GaugeValueMode> fromRawValue(QStringView text);
inline QString id(GaugeValueMode value) { return rawValue(value); }

} // namespace GaugeValueModes
