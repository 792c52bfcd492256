#include "views/kit/CardFrame.h"

#include "views/kit/ViewTheme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

CardFrame::CardFrame(qreal cornerRadius, QWidget* parent) : QWidget(parent), m_cornerRadius(cornerRadius)
{
    setContentsMargins(0, 0, 0, kShadowSpace);
}

void CardFrame::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

QRectF CardFrame::surfaceRect(const QRectF& widgetRect)
{
    QRectF r = widgetRect.adjusted(0, 0, 0, -kShadowSpace);
    if (r.height() < 0)
        r.setHeight(0);
    return r;
}

QPainterPath CardFrame::shape(const QRectF& surface, qreal cornerRadius)
{
    QPainterPath path;
    const qreal r = std::clamp(cornerRadius, 0.0, std::min(surface.width(), surface.height()) / 2);
    path.addRoundedRect(surface, r, r);
    return path;
}

void CardFrame::paintSurface(QPainter& p, const QRectF& surface, qreal cornerRadius, bool dark)
{
    if (surface.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal r = std::clamp(cornerRadius, 0.0, std::min(surface.width(), surface.height()) / 2);
    if (!dark) {
        // A soft shadow 2 points down: a few widening, fading layers.
        const qreal alphas[] = { 0.022, 0.018, 0.014 };
        for (int i = 0; i < 3; ++i) {
            const qreal grow = 0.5 * i;
            p.setBrush(QColor::fromRgbF(0, 0, 0, float(alphas[i])));
            p.drawRoundedRect(surface.translated(0, 1 + 0.5 * i).adjusted(-grow, 0, grow, grow), r + grow, r + grow);
        }
    }
    p.setBrush(dark ? ViewTheme::color(NamedColor::Primary, true, 0.04)
                    : QColor::fromRgbF(1, 1, 1, 0.72f));
    p.drawRoundedRect(surface, r, r);

    QLinearGradient border(surface.topLeft(), surface.bottomLeft());
    if (dark) {
        border.setColorAt(0, ViewTheme::color(NamedColor::Primary, true, 0.13));
        border.setColorAt(1, ViewTheme::color(NamedColor::Primary, true, 0.06));
    } else {
        border.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.075f));
        border.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.035f));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(border), 1));
    const QRectF inner = surface.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(inner, std::max(0.0, r - 0.5), std::max(0.0, r - 0.5));
    p.restore();
}

void CardFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintSurface(p, surfaceRect(rect()), m_cornerRadius, ViewTheme::isDark(this));
}
