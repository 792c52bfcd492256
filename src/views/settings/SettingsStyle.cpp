/*
 * Resolves named colours by whether a widget's palette is dark, and builds pixel-sized copies of
 * the application font.
 */
#include "views/settings/SettingsStyle.h"

#include <QApplication>
#include <QWidget>

namespace SettingsStyle {

bool isDark(const QWidget* widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    // Lightness runs from 0 to 255, so a window colour below the midpoint counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor color(const QWidget* widget, NamedColor name)
{
    return NamedColors::resolve(name, isDark(widget));
}

QFont font(double pixels, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(pixels + 0.5));
    font.setWeight(weight);
    return font;
}

} // namespace SettingsStyle
