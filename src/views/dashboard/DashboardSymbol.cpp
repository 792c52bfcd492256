/*
 * Provides a fixed-size widget that ignores the mouse and paints one named symbol from
 * SymbolCatalog in a theme colour, centred in its box. Its size is a square of ceil(points × 1.2)
 * unless setFrame supplies a valid size.
 */
#include "views/dashboard/DashboardSymbol.h"

#include "views/kit/SymbolCatalog.h"

#include <QPainter>
#include <cmath>

DashboardSymbol::DashboardSymbol(const QString& name, double points, const ViewColor& color, QWidget* parent)
    : QWidget(parent), m_name(name), m_points(points), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size is fixed when the widget is built, and setFrame fixes it again.
    setFixedSize(sizeHint());
}

void DashboardSymbol::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void DashboardSymbol::setColor(const ViewColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void DashboardSymbol::setFrame(QSize size)
{
    m_frame = size;
    // Passing an invalid QSize makes sizeHint fall back to the computed square.
    setFixedSize(sizeHint());
}

QSize DashboardSymbol::sizeHint() const
{
    if (m_frame.isValid())
        return m_frame;
    // For example, 9 points gives 10.8, which rounds up to 11 px.
    const int side = int(std::ceil(m_points * 1.2));
    return { side, side };
}

void DashboardSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing box keeps the unrounded 10.8 px and is centred in the 11 px widget, giving an
    // offset of 0.1 px.
    const double side = m_points * 1.2;
    const QRectF box(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    SymbolCatalog::paint(painter, m_name, box, ViewTheme::color(this, m_color));
}
