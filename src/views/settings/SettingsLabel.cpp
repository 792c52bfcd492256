/*
 * Keeps a label's text colour tied to one named colour, resolved against the label's own palette
 * when the label is built and again whenever that palette changes.
 */
#include "views/settings/SettingsLabel.h"

#include "views/settings/SettingsStyle.h"

#include <QEvent>

SettingsLabel::SettingsLabel(const QString& text, double pixels, QFont::Weight weight, NamedColor color,
                             QWidget* parent)
    : WrappingLabel(text, parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setFont(SettingsStyle::font(pixels, weight));
    applyColor();
}

void SettingsLabel::changeEvent(QEvent* event)
{
    WrappingLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying)
        applyColor();
}

void SettingsLabel::applyColor()
{
    // setPalette below raises another PaletteChange, and the flag stops changeEvent from calling
    // applyColor again in a loop.
    m_applying = true;
    QPalette p = palette();
    const QColor text = SettingsStyle::color(this, m_color);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    setPalette(p);
    m_applying = false;
}
