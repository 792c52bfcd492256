#pragma once

#include <QColor>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The colour theme of what the menu-bar title renderer draws. Each case's raw
// text is both its label in the settings pickers and the form in which the
// preference is stored.
enum class GraphTheme {
    classic,
    purple,
    cyan,
    blue,
    green,
    orange,
    red,
    pink,
    yellow,
    graphite,
};

namespace GraphThemes {

inline constexpr std::array<GraphTheme, 10> allCases {
    GraphTheme::classic,
    GraphTheme::purple,
    GraphTheme::cyan,
    GraphTheme::blue,
    GraphTheme::green,
    GraphTheme::orange,
    GraphTheme::red,
    GraphTheme::pink,
    GraphTheme::yellow,
    GraphTheme::graphite,
};

QString rawValue(GraphTheme value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<GraphTheme> fromRawValue(QStringView text);
inline QString id(GraphTheme value) { return rawValue(value); }

// The opaque colour of the theme. `classic` is the header text colour and so
// follows the appearance: the first form uses the current appearance
// (NamedColors::isDarkAppearance), the second the one given.
QColor color(GraphTheme value);
QColor color(GraphTheme value, bool dark);

} // namespace GraphThemes
