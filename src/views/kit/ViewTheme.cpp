/*
 * Turns theme colours and sizes into Qt colours and fonts for the views, and attaches tooltips and
 * appearance watchers to widgets. A ViewColor holds either a NamedColor resolved for light or
 * dark, or a fixed QColor, plus an opacity multiplied into its alpha. A widget counts as dark by
 * its window palette's lightness; AppearanceWatcher rechecks this on palette changes and calls
 * back only when it flips.
 */
#include "views/kit/ViewTheme.h"

#include "common/ProcessNameText.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

std::optional<NamedColor> ViewColor::named() const
{
    if (const NamedColor* n = std::get_if<NamedColor>(&m_color))
        return *n;
    return std::nullopt;
}

QColor ViewColor::resolve(bool dark, double opacity) const
{
    QColor c = isNamed() ? NamedColors::resolve(std::get<NamedColor>(m_color), dark) : std::get<QColor>(m_color);
    double factor = m_opacity * opacity;
    // A non-finite product counts as 0 (transparent), and the clamp keeps alpha within 0 to 1:
    // alpha 0.8 with opacities 0.5 and 0.5 gives 0.2.
    if (!std::isfinite(factor))
        factor = 0;
    c.setAlphaF(float(std::clamp(c.alphaF() * factor, 0.0, 1.0)));
    return c;
}

namespace ViewTheme {

bool isDark(const QWidget* widget)
{
    if (!widget)
        return NamedColors::isDarkAppearance();
    // Lightness runs from 0 to 255, so a window colour below its middle counts as dark.
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

QColor color(NamedColor named, bool dark, double opacity)
{
    return ViewColor(named).resolve(dark, opacity);
}

QColor color(const QWidget* widget, const ViewColor& viewColor, double opacity)
{
    return viewColor.resolve(isDark(widget), opacity);
}

QColor over(const QColor& top, const QColor& bottom)
{
    // Blends by the top's alpha into an opaque colour, ignoring the bottom's alpha: white at alpha
    // 0.25 over black gives a grey of 0.25.
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

ViewColor smartGreen()
{
    static const QColor green = QColor::fromRgbF(0.05f, 0.52f, 0.22f);
    return ViewColor(green);
}

QFont font(double points, QFont::Weight weight, FontDesign design)
{
    QFont f = design == FontDesign::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                               : QGuiApplication::font();
    // One point of the views is one logical pixel (96 per inch).
    f.setPointSizeF(std::max(1.0, points) * 72.0 / 96.0);
    f.setWeight(weight);
    f.setItalic(false);
    f.setUnderline(false);
    return f;
}

QString plainToolTip(const QString& text)
{
    // A word longer than a tip's line breaks where the line ends.
    const QString shown = ProcessNameText::breakable(text);
    // Text Qt would not take for markup is shown as it is; otherwise it is escaped and wrapped so
    // Qt shows it literally, with newlines kept as breaks.
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<qt>") + shown.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
        + QStringLiteral("</qt>");
}

void setPlainToolTip(QWidget* widget, const QString& text)
{
    setToolTip(widget, plainToolTip(text), text);
}

void setToolTip(QWidget* widget, const QString& tip, const QString& words)
{
    static const char* const describedBy = "corvantaToolTipDescription";
    widget->setToolTip(tip);
    // A description of the widget's own is left as it is; one this function
    // gave goes with the tip it stood for.
    const QString given = widget->property(describedBy).toString();
    if (!widget->accessibleDescription().isEmpty() && widget->accessibleDescription() != given)
        return;
    // Readers take the tip itself when it is the words as they are read;
    // else (markup, or names set off on screen) they are given the words.
    const QString read = accessibleText(words);
    const QString description = tip == read ? QString() : read;
    // Recorded so that a later call knows this description as its own, even an empty one, and may
    // replace it.
    widget->setProperty(describedBy, description);
    AccessibleElements::setDescription(widget, description);
}

namespace {
class AppearanceWatcher final : public QObject {
public:
    // Parented to the widget, so it goes with it; deleting it earlier stops the callbacks.
    AppearanceWatcher(QWidget* widget, std::function<void(bool)> changed)
        : QObject(widget), m_widget(widget), m_changed(std::move(changed)), m_dark(isDark(widget))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)) {
            const bool dark = isDark(m_widget);
            if (dark != m_dark) {
                m_dark = dark;
                if (m_changed)
                    m_changed(dark);
            }
        }
        // Never consumes the event, so the widget still handles its palette change.
        return false;
    }

private:
    QWidget* m_widget;
    std::function<void(bool)> m_changed;
    bool m_dark;
};
} // namespace

QObject* onAppearanceChange(QWidget* widget, std::function<void(bool dark)> changed)
{
    if (!widget)
        return nullptr;
    return new AppearanceWatcher(widget, std::move(changed));
}

} // namespace ViewTheme
