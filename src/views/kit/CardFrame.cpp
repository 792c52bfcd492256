#include "views/kit/CardFrame.h"

#include "views/kit/ViewTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace {

void drawSurface(QPainter& p, const QRectF& surface, qreal r, bool dark)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (!dark) {
        // A soft shadow 2 points down: a few widening, fading layers.
        const qreal alphas[] = { 0.022, 0.018, 0.014 };
        for (int i = 0; i < 3; ++i) {
            const qreal grow = 0.5 * i;
            p.setBrush(QColor::fromRgbF(0, 0, 0, float(alphas[i])));
            p.drawRoundedRect(surface.translated(0, 1 + 0.5 * i).adjusted(-grow, 0, grow, grow), r + grow, r + grow);
        }
    }
    p.setBrush(dark ? ViewTheme::color(NamedColor::Primary, true, 0.04) : QColor::fromRgbF(1, 1, 1, 0.72f));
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
}

bool whole(qreal value)
{
    return value == std::floor(value);
}

} // namespace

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
    const qreal r = std::clamp(cornerRadius, 0.0, std::min(surface.width(), surface.height()) / 2);
    // Every dashboard opening paints the same cards again: each look is drawn
    // once into a pixmap and copied after that. Only a copy to whole pixels
    // matches a fresh drawing; anything else is drawn directly.
    const QTransform& transform = p.worldTransform();
    const QPointF origin = transform.map(surface.topLeft());
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const bool cacheable = transform.type() <= QTransform::TxTranslate && whole(origin.x()) && whole(origin.y())
        && whole(surface.width()) && whole(surface.height()) && surface.width() * surface.height() <= 600 * 400;
    if (!cacheable) {
        p.save();
        drawSurface(p, surface, r, dark);
        p.restore();
        return;
    }
    // The shadow reaches 1 point to each side and 3 below.
    const QRect area(-1, 0, int(surface.width()) + 2, int(surface.height()) + 3);
    const QString key = QStringLiteral("corvanta.card:%1x%2:%3:%4:%5")
                            .arg(surface.width())
                            .arg(surface.height())
                            .arg(r)
                            .arg(dark ? 1 : 0)
                            .arg(dpr);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap((QSizeF(area.size()) * dpr).toSize());
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter cache(&pixmap);
        cache.translate(-area.topLeft());
        drawSurface(cache, QRectF(QPointF(0, 0), surface.size()), r, dark);
        cache.end();
        QPixmapCache::insert(key, pixmap);
    }
    p.drawPixmap(surface.topLeft() + area.topLeft(), pixmap);
}

void CardFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintSurface(p, surfaceRect(rect()), m_cornerRadius, ViewTheme::isDark(this));
}
