/*
 * Converts the graph drawing style to and from its stored text, the lookup trying each of allCases
 * in turn.
 */
#include "settings/GraphType.h"

namespace GraphTypes {

QString rawValue(GraphType value)
{
    switch (value) {
    case GraphType::bars: return QStringLiteral("Bars");
    case GraphType::line: return QStringLiteral("Line");
    }
    return {};
}

std::optional<GraphType> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace GraphTypes
