#pragma once

#include "common/NamedColor.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <functional>
#include <optional>
#include <variant>

class QWidget;

// Colours and fonts of the views, resolved at paint time.
//
// A widget's appearance is the one of its window: AppAppearance gives the
// application, and each window and the popover, the palette of the theme
// ("System": the desktop's colour-scheme preference, else the desktop's own
// palette). ViewTheme::isDark(widget) reads
// that palette, so a widget painted with ViewTheme::color(widget, ...) follows
// AppTheme live: a theme or desktop change sends the widget a PaletteChange,
// which repaints it. Widgets that keep resolved colours elsewhere (child
// labels, cached pixmaps) refresh them through ViewTheme::onAppearanceChange.
//
//     p.setPen(ViewTheme::color(this, NamedColor::Secondary, 0.8));
//     p.setFont(ViewTheme::font(9, QFont::Medium));
//     ViewColor tint = NamedColor::Orange;           // or a fixed QColor
//     p.setBrush(tint.resolve(ViewTheme::isDark(this), 0.1));

// A colour a caller hands to a view: one of the named colours (light and
// dark values) or a fixed colour, each with an opacity multiplied in.
class ViewColor {
public:
    ViewColor(NamedColor named = NamedColor::Primary, double opacity = 1.0) : m_color(named), m_opacity(opacity) { }
    ViewColor(const QColor& fixed, double opacity = 1.0) : m_color(fixed), m_opacity(opacity) { }

    // The same colour at `opacity` times its own opacity.
    ViewColor withOpacity(double opacity) const { return ViewColor(*this, m_opacity * opacity); }

    QColor resolve(bool dark, double opacity = 1.0) const;

    bool isNamed() const { return std::holds_alternative<NamedColor>(m_color); }
    std::optional<NamedColor> named() const;
    double opacity() const { return m_opacity; }

    bool operator==(const ViewColor& other) const = default;

private:
    ViewColor(const ViewColor& base, double opacity) : m_color(base.m_color), m_opacity(opacity) { }
    std::variant<NamedColor, QColor> m_color;
    double m_opacity;
};

namespace ViewTheme {

// True when the widget's window is dark (the lightness of its palette's
// window colour); without a widget, the application's current appearance.
bool isDark(const QWidget* widget);

QColor color(NamedColor color, bool dark, double opacity = 1.0);
QColor color(const QWidget* widget, const ViewColor& color, double opacity = 1.0);

// The opaque colour that `top` gives drawn over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom);

// The dashboard's own green (sRGB 0.05, 0.52, 0.22), the same in both
// appearances.
ViewColor smartGreen();

enum class FontDesign { standard, rounded, monospaced };

// The desktop's UI font at a size in points (one point is one logical pixel
// of the view), with a weight and a design. The desktop has no rounded face:
// `rounded` uses the UI font. `monospaced` uses the desktop's fixed font.
QFont font(double points, QFont::Weight weight = QFont::Normal, FontDesign design = FontDesign::standard);

// A tool tip that shows outside text as the characters it is: text that Qt
// would read as markup is escaped (and marked as rich text), other text is
// kept as it is; a word longer than a tip's line may break anywhere
// (ProcessNameText::breakable).
QString plainToolTip(const QString& text);
// Gives the widget that tool tip. Readers take a widget's tool tip as its
// description and would read escaped text out tag by tag: where the tip is
// markup, the description is the text itself.
void setPlainToolTip(QWidget* widget, const QString& text);
// Gives the widget the tool tip `tip`, which shows `words`: where the two
// differ (the tip is markup), readers are given the words as the widget's
// description. A description the widget was given otherwise is kept.
void setToolTip(QWidget* widget, const QString& tip, const QString& words);

// Calls `changed(dark)` whenever the widget's appearance flips between light
// and dark, for as long as the widget lives. Answers the watcher object
// (a child of the widget); deleting it stops the calls.
QObject* onAppearanceChange(QWidget* widget, std::function<void(bool dark)> changed);

} // namespace ViewTheme
