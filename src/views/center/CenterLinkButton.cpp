/*
 * Draws a button as accent-coloured text that is underlined while hovered, dimmed while pressed
 * and outlined when focused. The enter and leave handlers keep m_hovering in step and request a
 * repaint, and paintEvent reads that flag to set the underline.
 */
#include "views/center/CenterLinkButton.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QFontMetrics>
#include <QPainter>

CenterLinkButton::CenterLinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    AccessibleElements::setName(this, text);
    setFont(ViewTheme::font(12, QFont::Normal));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CenterLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // One pixel beyond the text width and two beyond the font height, matching the one-pixel inset
    // at top and bottom when the text is drawn.
    return { metrics.horizontalAdvance(text()) + 1, metrics.height() + 2 };
}

void CenterLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont f = font();
    f.setUnderline(m_hovering);
    painter.setFont(f);
    // Pressed text drops to 60% opacity.
    const double opacity = isDown() ? 0.6 : 1.0;
    painter.setPen(ViewTheme::color(this, NamedColor::Accent, opacity));
    painter.drawText(rect().adjusted(0, 1, 0, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ViewTheme::color(this, NamedColor::Accent, 0.5), 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half a pixel so that the one-pixel antialiased outline falls on whole pixels
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

void CenterLinkButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CenterLinkButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
