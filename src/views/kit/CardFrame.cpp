#include "views/kit/CardFrame.h"

#include "views/kit/ViewTheme.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

void paintSurfaceDirectly(QPainter& p, const QRectF& surface, qreal cornerRadius, bool dark);

} // namespace

void CardFrame::paintSurface(QPainter& p, const QRectF& surface, qreal cornerRadius, bool dark)
{
    if (surface.isEmpty())
        return;
    // The surface looks the same at every refresh: it is drawn once for each
    // size, radius and appearance and then reused. Surfaces off the pixel grid
    // or under a scaling transform are drawn directly.
    const QTransform& transform = p.worldTransform();
    const auto whole = [](qreal v) { return v == std::floor(v); };
    const bool onGrid = transform.type() <= QTransform::TxTranslate && whole(transform.dx()) && whole(transform.dy())
        && surface.topLeft() == surface.topLeft().toPoint() && surface.size() == surface.size().toSize();
    if (!onGrid || !p.device()) {
        paintSurfaceDirectly(p, surface, cornerRadius, dark);
        return;
    }
    // The shadow reaches a point to each side and three below.
    const QRect bounds = surface.toRect().adjusted(-1, 0, 1, 3);
    const qreal ratio = p.device()->devicePixelRatioF();
    // Live pieces over a card repaint it many times a second: the picture is
    // found by its size, radius and appearance without formatting a text key.
    struct Kept {
        QSize size;
        qreal radius;
        bool dark;
        qreal ratio;
        QPixmapCache::Key key;
    };
    static std::vector<Kept> kept;
    QPixmap pixmap;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) {
        return k.size == bounds.size() && k.radius == cornerRadius && k.dark == dark && k.ratio == ratio;
    });
    if (found == kept.end() || !QPixmapCache::find(found->key, &pixmap)) {
        pixmap = QPixmap((QSizeF(bounds.size()) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter layer(&pixmap);
        paintSurfaceDirectly(layer, surface.translated(-bounds.topLeft()), cornerRadius, dark);
        layer.end();
        const QPixmapCache::Key key = QPixmapCache::insert(pixmap);
        if (found != kept.end()) {
            found->key = key;
        } else {
            // A handful of card sizes exist at a time; an old entry goes first.
            if (kept.size() >= 64)
                kept.erase(kept.begin());
            kept.push_back({ bounds.size(), cornerRadius, dark, ratio, key });
        }
    }
    p.drawPixmap(bounds.topLeft(), pixmap);
}

namespace {

void paintSurfaceDirectly(QPainter& p, const QRectF& surface, qreal cornerRadius, bool dark)
{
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

} // namespace

void CardFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintSurface(p, surfaceRect(rect()), m_cornerRadius, ViewTheme::isDark(this));
}
