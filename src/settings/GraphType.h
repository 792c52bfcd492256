#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The drawing style of the menu-bar graph.
// Each case's raw text is both its label in the settings pickers and the form
// in which the preference is stored.
enum class GraphType {
    bars,
    line,
};

namespace GraphTypes {

inline constexpr std::array<GraphType, 2> allCases {
    GraphType::bars,
    GraphType::line,
};

QString rawValue(GraphType value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<GraphType> fromRawValue(QStringView text);
inline QString id(GraphType value) { return rawValue(value); }

} // namespace GraphTypes
