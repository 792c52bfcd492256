#include "app/AppAppearance.h"

#include "common/NamedColor.h"
#include "views/kit/ViewTheme.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

namespace AppAppearance {

namespace {

std::optional<ColorSchemePreference> s_preference;
// The desktop palette's lightness, read whenever the application shows it,
// for the times it shows a palette of its own.
std::optional<bool> s_desktopPaletteDark;
// The tool tips' palette before the application gave them its own.
std::optional<QPalette> s_desktopToolTipPalette;

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

bool showsOwnPalette()
{
    return QCoreApplication::testAttribute(Qt::AA_SetPalette);
}

bool desktopPaletteIsDark()
{
    if (!showsOwnPalette() || !s_desktopPaletteDark)
        s_desktopPaletteDark = isDarkPalette(QGuiApplication::palette());
    return *s_desktopPaletteDark;
}

// An empty palette: given to the application, it takes the desktop's back.
QPalette emptyPalette()
{
    QPalette empty;
    empty.setResolveMask(0);
    return empty;
}

} // namespace

void setDesktopPreference(std::optional<ColorSchemePreference> preference)
{
    s_preference = preference;
}

std::optional<ColorSchemePreference> desktopPreference()
{
    return s_preference;
}

bool desktopIsDark()
{
    return isDark(AppTheme::system);
}

std::optional<bool> themedDark(AppTheme theme)
{
    switch (theme) {
    case AppTheme::light: return false;
    case AppTheme::dark: return true;
    case AppTheme::system: break;
    }
    switch (s_preference.value_or(ColorSchemePreference::noPreference)) {
    case ColorSchemePreference::dark: return true;
    case ColorSchemePreference::light: return false;
    case ColorSchemePreference::noPreference: break;
    }
    return std::nullopt;
}

bool isDark(AppTheme theme)
{
    return themedDark(theme).value_or(desktopPaletteIsDark());
}

QPalette palette(bool dark)
{
    auto c = [dark](NamedColor color) { return NamedColors::resolve(color, dark); };
    // Text colours are drawn over the window colour, so give them their
    // opaque equivalent there.
    auto over = [&](NamedColor color, NamedColor background) { return ViewTheme::over(c(color), c(background)); };
    const QColor window = c(NamedColor::WindowBackground);
    const QColor control = c(NamedColor::ControlBackground);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, over(NamedColor::Primary, NamedColor::WindowBackground));
    p.setColor(QPalette::Base, control);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, over(NamedColor::Primary, NamedColor::ControlBackground));
    p.setColor(QPalette::PlaceholderText, over(NamedColor::Tertiary, NamedColor::ControlBackground));
    p.setColor(QPalette::Button, control);
    p.setColor(QPalette::ButtonText, over(NamedColor::Primary, NamedColor::ControlBackground));
    p.setColor(QPalette::BrightText, c(NamedColor::White));
    p.setColor(QPalette::Highlight, c(NamedColor::Accent));
    p.setColor(QPalette::HighlightedText, c(NamedColor::White));
    p.setColor(QPalette::Link, c(NamedColor::Blue));
    p.setColor(QPalette::LinkVisited, c(NamedColor::Purple));
    p.setColor(QPalette::ToolTipBase, control);
    p.setColor(QPalette::ToolTipText, over(NamedColor::Primary, NamedColor::ControlBackground));
    p.setColor(QPalette::Mid, over(NamedColor::Separator, NamedColor::WindowBackground));
    // The bevel shades the style draws frames, menus and scroll bars with:
    // from the window colour, so that no light edge shows in dark.
    p.setColor(QPalette::Light, dark ? window.lighter(160) : QColor(Qt::white));
    p.setColor(QPalette::Midlight, dark ? window.lighter(130) : window.lighter(105));
    p.setColor(QPalette::Dark, dark ? window.darker(140) : window.darker(150));
    p.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : window.darker(300));
    p.setColor(QPalette::Disabled, QPalette::WindowText, over(NamedColor::Secondary, NamedColor::WindowBackground));
    p.setColor(QPalette::Disabled, QPalette::Text, over(NamedColor::Secondary, NamedColor::ControlBackground));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, over(NamedColor::Secondary, NamedColor::ControlBackground));
    return p;
}

void applyToApplication(AppTheme theme)
{
    desktopPaletteIsDark(); // read while the desktop's palette still shows
    const std::optional<bool> dark = themedDark(theme);
    if (!s_desktopToolTipPalette)
        s_desktopToolTipPalette = QToolTip::palette();
    const QPalette themed = dark ? palette(*dark) : QPalette();
    if (dark) {
        QApplication::setPalette(themed);
        QToolTip::setPalette(themed);
    } else {
        QApplication::setPalette(emptyPalette());
        QToolTip::setPalette(*s_desktopToolTipPalette);
    }
    // Menus and dialogs already open keep the palette they were shown with
    // unless told: every top level takes the new one now.
    for (QWidget* top : QApplication::topLevelWidgets())
        top->setPalette(themed);
    NamedColors::setDarkAppearance(isDark(theme));
}

void refreshDesktopPalette()
{
    if (!showsOwnPalette()) {
        s_desktopPaletteDark = isDarkPalette(QGuiApplication::palette());
        return;
    }
    const QPalette own = QGuiApplication::palette();
    QApplication::setPalette(emptyPalette());
    s_desktopPaletteDark = isDarkPalette(QGuiApplication::palette());
    QApplication::setPalette(own);
}

void apply(QWidget* window, AppTheme theme)
{
    if (!window)
        return;
    if (const auto dark = themedDark(theme))
        window->setPalette(palette(*dark));
    else
        window->setPalette(QPalette());
}

} // namespace AppAppearance
