#pragma once

#include "platform/ColorSchemeSource.h"
#include "settings/AppTheme.h"

#include <QPalette>
#include <optional>

class QWidget;

// Light and dark appearance on this desktop. The status item follows the
// desktop; everything else the program shows (windows, the popover, dialogs,
// menus, drop-down lists, tool tips) follows the theme setting, where
// "System" means the desktop's colour-scheme preference, or the lightness of
// its palette where it states none.
namespace AppAppearance {

// The desktop's colour-scheme preference as last heard; none while unknown.
void setDesktopPreference(std::optional<ColorSchemePreference> preference);
std::optional<ColorSchemePreference> desktopPreference();

// True when the desktop is dark: its colour-scheme preference where it
// states one, else the lightness of its own palette.
bool desktopIsDark();

// The appearance a theme gives the program's own palette: light or dark, or
// none where "System" has nothing but the desktop's palette to go by (the
// program then shows the desktop's palette itself).
std::optional<bool> themedDark(AppTheme theme);
// Whether the program's windows are dark now under this theme.
bool isDark(AppTheme theme);

// A complete palette of the named colours for one appearance.
QPalette palette(bool dark);

// Gives the whole application the theme's appearance: the palette every
// top level starts from (windows, dialogs, menus, drop-down lists), tool
// tips, and the named colours resolved without a widget. A window or
// tool tip already shown changes with it.
void applyToApplication(AppTheme theme);

// Reads the desktop's palette again after the desktop changed it, also
// while the application shows a palette of its own.
void refreshDesktopPalette();

// Gives one window the theme's appearance; where the theme gives none, the
// window takes the application's.
void apply(QWidget* window, AppTheme theme);

} // namespace AppAppearance
