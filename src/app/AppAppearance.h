#pragma once

#include "settings/AppTheme.h"

#include <QPalette>
#include <optional>

class QWidget;

// Light and dark appearance on this desktop. The status item follows the
// desktop; the popover and the windows follow the theme setting, where
// "System" means the lightness of the desktop's palette.
namespace AppAppearance {

// True when the desktop's own palette is dark.
bool desktopIsDark();

// The appearance a theme forces: none for `system`.
std::optional<bool> forcedDark(AppTheme theme);
// Whether windows of this theme are dark now.
bool isDark(AppTheme theme);

// A complete palette of the named colours for one appearance.
QPalette palette(bool dark);

// Gives the window the theme's appearance; `system` gives it none of its own.
void apply(QWidget* window, AppTheme theme);

} // namespace AppAppearance
