#include "views/dashboard/DashboardIconButton.h"

#include "app/SymbolCatalog.h"

#include <QPainter>
#include <QPainterPath>

DashboardIconButton::DashboardIconButton(const Look& look, QWidget* parent) : QAbstractButton(parent), m_look(look)
{
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void DashboardIconButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DashboardIconButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DashboardIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool lit = m_hovered || isDown();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(tile, ViewTheme::color(this, m_look.tileColor, lit ? m_look.hoverTileOpacity : m_look.tileOpacity));
    const double side = 13 * 1.2;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    SymbolCatalog::paint(painter, m_look.symbol, box,
                         ViewTheme::color(this, lit ? m_look.hoverSymbolColor : m_look.symbolColor));
}
