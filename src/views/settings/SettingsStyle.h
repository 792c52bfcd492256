#pragma once

#include "common/NamedColor.h"

#include <QColor>
#include <QFont>

class QWidget;

// Fonts and colours of the settings pages. Colours are the named colours in
// the appearance of the widget's window (its palette), so a page painted
// inside a dark window is dark whatever the desktop is.
namespace SettingsStyle {

bool isDark(const QWidget* widget);
QColor color(const QWidget* widget, NamedColor name);

// The desktop's UI font at a size in pixels.
QFont font(double pixels, QFont::Weight weight = QFont::Normal);

// Text sizes of the pages.
inline constexpr double kBody = 13;
inline constexpr double kCaption = 11;
inline constexpr double kSubheadline = 11;
inline constexpr double kCallout = 12;

} // namespace SettingsStyle
