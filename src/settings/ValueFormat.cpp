/*
 * Maps the memory and disk value format to its stored text and back, the reverse lookup comparing
 * exactly against rawValue for each case.
 */
#include "settings/ValueFormat.h"

namespace ValueFormats {

QString rawValue(ValueFormat value)
{
    switch (value) {
    case ValueFormat::percentage: return QStringLiteral("Percentage (%)");
    case ValueFormat::size: return QStringLiteral("Size (GB)");
    }
    return {};
}

std::optional<ValueFormat> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace ValueFormats
