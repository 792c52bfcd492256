/*
 * Paints the rounded surface shared by the Center's cards and lays out content inside a fixed
 * padding. paintEvent draws the widget's own rect through paintSurface, and other widgets call
 * paintSurface directly so that they match it.
 */
#include "views/center/CenterPanel.h"

#include "views/kit/ViewTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CenterPanel::CenterPanel(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_layout->setSpacing(0);
}

void CenterPanel::paintSurface(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool dark)
{
    // save and restore keep the antialiasing, pen and brush from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline's centre runs half a point inside the edge, so all of it shows.
    const QRectF outline = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, cornerRadius, cornerRadius);
    painter.fillPath(shape, ViewTheme::color(NamedColor::ControlBackground, dark));
    painter.setPen(QPen(ViewTheme::color(NamedColor::Separator, dark), 1));
    // With no brush, drawPath strokes only the outline over the fill that is already there.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

void CenterPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSurface(painter, QRectF(rect()), kCornerRadius, ViewTheme::isDark(this));
}
