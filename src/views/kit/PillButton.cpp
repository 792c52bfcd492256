/*
 * Draws a button with no bezel: an optional symbol, then an optional text 4 units after it,
 * centred as one block over an optional rounded fill. sizeHint measures that block plus padding,
 * and paintEvent reuses the same width to centre it, so setters that change the measured size call
 * updateGeometry as well as update. While pressed, fill and foreground resolve with factors 0.8
 * and 0.7; while disabled, the foreground's alpha is halved.
 */
#include "views/kit/PillButton.h"

#include "views/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

PillButton::PillButton(const QString& symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_font(ViewTheme::font(10, QFont::DemiBold))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Focus comes by Tab only, so a click does not move the keyboard focus here.
    setFocusPolicy(Qt::TabFocus);
}

void PillButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void PillButton::setForeground(const ViewColor& color)
{
    m_foreground = color;
    update();
}

void PillButton::setFill(std::optional<ViewColor> fill)
{
    m_fill = std::move(fill);
    update();
}

void PillButton::setLabelFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void PillButton::setSymbolPoints(double points)
{
    m_symbolPoints = points;
    updateGeometry();
    update();
}

void PillButton::setPadding(qreal horizontal, qreal vertical)
{
    m_paddingH = horizontal;
    m_paddingV = vertical;
    updateGeometry();
}

void PillButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

double PillButton::symbolSize() const
{
    // With no symbol size set, the font's point size is converted at 96 per 72: a 10-point font
    // gives a symbol about 13.3 across.
    return m_symbolPoints > 0 ? m_symbolPoints : m_font.pointSizeF() * 96.0 / 72.0;
}

QSize PillButton::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    qreal w = 0, h = 0;
    if (!m_symbol.isEmpty()) {
        w += symbolSize();
        h = symbolSize();
    }
    if (!text().isEmpty()) {
        w += metrics.horizontalAdvance(text()) + (m_symbol.isEmpty() ? 0 : 4);
        h = std::max(h, metrics.height());
    }
    // Rounded up so the content is not clipped: 40.2 wide with padding 8 gives 57.
    return QSize(int(std::ceil(w + 2 * m_paddingH)), int(std::ceil(h + 2 * m_paddingV)));
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QRectF r(rect());
    if (m_fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill->resolve(dark, isDown() ? 0.8 : 1.0));
        // The radius is capped at half the height, so a short button gets fully round ends.
        p.drawRoundedRect(r, std::min(m_radius, r.height() / 2), std::min(m_radius, r.height() / 2));
    }
    QColor fg = m_foreground.resolve(dark, isDown() ? 0.7 : 1.0);
    if (!isEnabled())
        fg.setAlphaF(fg.alphaF() * 0.5f);
    const QFontMetricsF metrics(m_font);
    const qreal content = sizeHint().width() - 2 * m_paddingH;
    qreal x = r.center().x() - content / 2;
    if (!m_symbol.isEmpty()) {
        const double s = symbolSize();
        SymbolCatalog::paint(p, m_symbol, QRectF(x, r.center().y() - s / 2, s, s), fg);
        x += s + 4;
    }
    if (!text().isEmpty()) {
        p.setFont(m_font);
        p.setPen(fg);
        // When the button is narrower than its hint, the text is elided to the room left before
        // the right padding.
        const qreal room = std::max<qreal>(0, r.right() - m_paddingH - x);
        p.drawText(QRectF(x, r.top(), room + 1, r.height()), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                   metrics.elidedText(text(), Qt::ElideRight, room + 0.5));
    }
    if (hasFocus()) {
        p.setPen(QPen(ViewTheme::color(NamedColor::Accent, dark, 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        // The outline is inset by half its 1.5 pen width so it stays inside the widget.
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), m_radius, m_radius);
    }
}
