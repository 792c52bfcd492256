#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// Whether memory and disk values are shown as a share or as an amount.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored.
enum class ValueFormat {
    percentage,
    size,
};

namespace ValueFormats {

inline constexpr std::array<ValueFormat, 2> allCases {
    ValueFormat::percentage,
    ValueFormat::size,
};

QString rawValue(ValueFormat value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<ValueFormat> fromRawValue(QStringView text);
inline QString id(ValueFormat value) { return rawValue(value); }

} // namespace ValueFormats
