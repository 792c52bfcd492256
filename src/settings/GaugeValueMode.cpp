/*
 * Translates the gauge value mode between the enum and its stored text; fromRawValue reuses
 * rawValue for every case it tries.
 */
#include "settings/GaugeValueMode.h"

namespace GaugeValueModes {

QString rawValue(GaugeValueMode value)
{
    switch (value) {
    case GaugeValueMode::usage: return QStringLiteral("Used");
    case GaugeValueMode::remaining: return QStringLiteral("Free");
    }
    return {};
}

std::optional<GaugeValueMode> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    // Text that matches no label exactly, such as lowercase "used", ends here.
    return std::nullopt;
}

} // namespace GaugeValueModes
