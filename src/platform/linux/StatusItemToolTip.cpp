/*
 * Draws the status item's tool tip in a frameless window that stays on top. setText stores the
 * text and resizes the window only while it is shown. showBelow sizes the window to the text plus
 * a margin on each side and places it under the anchor. paintEvent fills the tool-tip colour,
 * draws a one-pixel frame and writes the text inside the margins.
 */
#include "platform/linux/StatusItemToolTip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>

namespace {
constexpr int kMargin = 6;
}

StatusItemToolTip::StatusItemToolTip()
{
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
}

void StatusItemToolTip::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (isVisible()) {
        // A hidden tip is sized at its next showBelow instead.
        resize(textSize() + QSize(2 * kMargin, 2 * kMargin));
        update();
    }
}

QSize StatusItemToolTip::textSize() const
{
    const QFontMetrics metrics(QGuiApplication::font());
    // No wrap flag is given, so lines break only at newlines.
    return metrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, m_text).size();
}

void StatusItemToolTip::showBelow(const QRect& anchor)
{
    if (m_text.isEmpty())
        return;
    const QSize size = textSize() + QSize(2 * kMargin, 2 * kMargin);
    // Right edges line up, 4 pixels below: anchor right 1900 and bottom 30 with a tip 120 wide
    // gives x 1780, y 34.
    QPoint topLeft(anchor.right() - size.width(), anchor.bottom() + 4);
    if (QScreen* screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect bounds = screen->availableGeometry();
        // Only x is clamped; the max pins a tip wider than the screen to its left edge and keeps
        // the clamp range valid.
        topLeft.setX(std::clamp(topLeft.x(), bounds.left(), std::max(bounds.left(), bounds.right() - size.width())));
    }
    setGeometry(QRect(topLeft, size));
    show();
    update();
}

void StatusItemToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette palette = QGuiApplication::palette();
    const QRect frame(QPoint(0, 0), size());
    painter.fillRect(frame, palette.color(QPalette::ToolTipBase));
    painter.setPen(palette.color(QPalette::Mid));
    // Shrunk by one so the frame's right and bottom lines fall inside the window.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette.color(QPalette::ToolTipText));
    painter.setFont(QGuiApplication::font());
    painter.drawText(frame.adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignLeft | Qt::AlignTop, m_text);
}
