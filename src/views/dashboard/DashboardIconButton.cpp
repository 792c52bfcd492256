/*
 * Draws a dashboard header button: a rounded tile with a centred symbol. Enter and leave events
 * steer the HoverFade, and paintEvent uses its value, or 1 while pressed, to blend between the
 * resting and hover opacities and symbol colours.
 */
#include "views/dashboard/DashboardIconButton.h"

#include "views/kit/SymbolCatalog.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Blends two colours by t in float channels, alpha included. A t at or beyond either end returns
// that colour unchanged; t = 0.5 gives the midpoint.
QColor mixed(const QColor& from, const QColor& to, double t)
{
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace

DashboardIconButton::DashboardIconButton(const Look& look, QWidget* parent) : QAbstractButton(parent), m_look(look)
{
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void DashboardIconButton::enterEvent(QEnterEvent* event)
{
    m_fade.setHovered(true);
    QAbstractButton::enterEvent(event);
}

void DashboardIconButton::leaveEvent(QEvent* event)
{
    m_fade.setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void DashboardIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: halfway through the fade, the default look's tile opacity is 0.0675, between 0.045
    // and 0.09.
    const double lit = isDown() ? 1.0 : m_fade.value();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(tile, ViewTheme::color(this, m_look.tileColor,
                                            m_look.tileOpacity + (m_look.hoverTileOpacity - m_look.tileOpacity) * lit));
    // The symbol box is 15.6 pixels square, inset 6.2 from each edge of the 28 pixel tile.
    const double side = 13 * 1.2;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    SymbolCatalog::paint(painter, m_look.symbol, box,
                         mixed(ViewTheme::color(this, m_look.symbolColor), ViewTheme::color(this, m_look.hoverSymbolColor), lit));
}
