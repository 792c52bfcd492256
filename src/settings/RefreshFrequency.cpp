/*
 * Converts the refresh frequency to its stored text and back; the seconds written in each label
 * are kept apart from timeInterval, so the two must change together.
 */
#include "settings/RefreshFrequency.h"

namespace RefreshFrequencies {

QString rawValue(RefreshFrequency value)
{
    switch (value) {
    case RefreshFrequency::low: return QStringLiteral("Low (Every 3s)");
    case RefreshFrequency::normal: return QStringLiteral("Normal (Every 2s)");
    case RefreshFrequency::high: return QStringLiteral("High (Every 1s)");
    }
    return {};
}

std::optional<RefreshFrequency> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace RefreshFrequencies
