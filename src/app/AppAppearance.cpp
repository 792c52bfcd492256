#include "app/AppAppearance.h"

#include "common/NamedColor.h"

#include <QGuiApplication>
#include <QWidget>

namespace AppAppearance {

bool desktopIsDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

std::optional<bool> forcedDark(AppTheme theme)
{
    switch (theme) {
    case AppTheme::system: return std::nullopt;
    case AppTheme::light: return false;
    case AppTheme::dark: return true;
    }
    return std::nullopt;
}

bool isDark(AppTheme theme)
{
    return forcedDark(theme).value_or(desktopIsDark());
}

QPalette palette(bool dark)
{
    auto c = [dark](NamedColor color) { return NamedColors::resolve(color, dark); };
    // Text colours are drawn over the window colour, so give them their
    // opaque equivalent there.
    auto over = [&](NamedColor color, NamedColor background) {
        const QColor top = c(color);
        const QColor bottom = c(background);
        const double a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                                top.blueF() * a + bottom.blueF() * (1 - a));
    };
    QPalette p;
    p.setColor(QPalette::Window, c(NamedColor::WindowBackground));
    p.setColor(QPalette::WindowText, over(NamedColor::Primary, NamedColor::WindowBackground));
    p.setColor(QPalette::Base, c(NamedColor::ControlBackground));
    p.setColor(QPalette::AlternateBase, c(NamedColor::WindowBackground));
    p.setColor(QPalette::Text, over(NamedColor::Primary, NamedColor::ControlBackground));
    p.setColor(QPalette::PlaceholderText, over(NamedColor::Tertiary, NamedColor::ControlBackground));
    p.setColor(QPalette::Button, c(NamedColor::ControlBackground));
    p.setColor(QPalette::ButtonText, over(NamedColor::Primary, NamedColor::ControlBackground));
    p.setColor(QPalette::BrightText, c(NamedColor::White));
    p.setColor(QPalette::Highlight, c(NamedColor::Accent));
    p.setColor(QPalette::HighlightedText, c(NamedColor::White));
    p.setColor(QPalette::Link, c(NamedColor::Blue));
    p.setColor(QPalette::ToolTipBase, c(NamedColor::ControlBackground));
    p.setColor(QPalette::ToolTipText, over(NamedColor::Primary, NamedColor::ControlBackground));
    p.setColor(QPalette::Mid, over(NamedColor::Separator, NamedColor::WindowBackground));
    p.setColor(QPalette::Disabled, QPalette::WindowText, over(NamedColor::Secondary, NamedColor::WindowBackground));
    p.setColor(QPalette::Disabled, QPalette::Text, over(NamedColor::Secondary, NamedColor::ControlBackground));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, over(NamedColor::Secondary, NamedColor::ControlBackground));
    return p;
}

void apply(QWidget* window, AppTheme theme)
{
    if (!window)
        return;
    if (const auto dark = forcedDark(theme))
        window->setPalette(palette(*dark));
    else
        window->setPalette(QPalette());
}

} // namespace AppAppearance
