#pragma once

#include <QColor>

// The named colours the models and views use. Each has a light and a dark
// value; which one applies follows the current appearance.
enum class NamedColor {
    Red,
    Orange,
    Yellow,
    Green,
    Mint,
    Teal,
    Cyan,
    Blue,
    Indigo,
    Purple,
    Pink,
    Brown,
    Gray,
    Primary,        // the label colour
    Secondary,      // the secondary label colour
    Tertiary,       // the tertiary label colour
    Separator,
    WindowBackground,
    ControlBackground,
    Accent,
    White,
    Black,
    Clear,
};

namespace NamedColors {

QColor resolve(NamedColor color, bool dark);
// Resolves against the current appearance (see setDarkAppearance).
QColor resolve(NamedColor color);

bool isDarkAppearance();
void setDarkAppearance(bool dark);

} // namespace NamedColors
