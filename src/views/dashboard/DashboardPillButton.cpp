/*
 * Draws a fixed-size pill button. Its size comes from the title's width in the look's font, plus
 * the symbol and the padding. It paints the symbol and title centred together on a rounded fill
 * that darkens while pressed.
 */
#include "views/dashboard/DashboardPillButton.h"

#include "views/kit/AccessibleText.h"
#include "views/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

DashboardPillButton::DashboardPillButton(const QString& title, const Look& look, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_look(look)
{
    setText(literalMnemonicText(title));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // A fixed policy keeps layouts at sizeHint, so the pill neither stretches nor shrinks.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DashboardPillButton::sizeHint() const
{
    const QFontMetricsF metrics(m_look.font);
    // With the default look, a symbol adds 10 × 1.2 = 12 plus 4 spacing, and the padding adds 20
    // across and 8 down. The height takes the taller of the text line and the symbol.
    const double symbol = m_look.symbol.isEmpty() ? 0 : m_look.symbolPoints * 1.2 + m_look.spacing;
    const double width = m_look.padding.left() + symbol + metrics.horizontalAdvance(m_title) + m_look.padding.right();
    const double height = m_look.padding.top() + std::max(metrics.height(), m_look.symbolPoints * 1.2)
        + m_look.padding.bottom();
    // Rounding up, rather than truncating, keeps the measured title from losing a fraction of a
    // pixel.
    return { int(std::ceil(width)), int(std::ceil(height)) };
}

void DashboardPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_look.cornerRadius, m_look.cornerRadius);
    QColor fill = ViewTheme::color(this, m_look.fill);
    // While pressed, the fill is darkened by a factor of 115.
    if (isDown())
        fill = fill.darker(115);
    painter.fillPath(shape, fill);

    const QColor foreground = ViewTheme::color(this, m_look.foreground);
    const QFontMetricsF metrics(m_look.font);
    const double symbolSide = m_look.symbol.isEmpty() ? 0 : m_look.symbolPoints * 1.2;
    const double contentWidth = symbolSide + (symbolSide > 0 ? m_look.spacing : 0) + metrics.horizontalAdvance(m_title);
    // Symbol and title are centred as one block. The text rect then runs from x to the right edge,
    // left-aligned, so the title starts right after the symbol.
    double x = (width() - contentWidth) / 2.0;
    if (symbolSide > 0) {
        SymbolCatalog::paint(painter, m_look.symbol, QRectF(x, (height() - symbolSide) / 2.0, symbolSide, symbolSide),
                             foreground);
        x += symbolSide + m_look.spacing;
    }
    painter.setFont(m_look.font);
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}
