#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The interval between two sampling cycles. Each case's raw text is both its
// label in the settings pickers and the form in which the preference is stored.
enum class RefreshFrequency {
    low,
    normal,
    high,
};

namespace RefreshFrequencies {

inline constexpr std::array<RefreshFrequency, 3> allCases {
    RefreshFrequency::low,
    RefreshFrequency::normal,
    RefreshFrequency::high,
};

QString rawValue(RefreshFrequency value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<RefreshFrequency> fromRawValue(QStringView text);
inline QString id(RefreshFrequency value) { return rawValue(value); }

// Seconds between two cycles: the lowest frequency has the longest interval.
constexpr double timeInterval(RefreshFrequency value)
{
    switch (value) {
    case RefreshFrequency::low: return 3.0;
    case RefreshFrequency::normal: return 2.0;
    case RefreshFrequency::high: return 1.0;
    }
    return 2.0;
}

} // namespace RefreshFrequencies
