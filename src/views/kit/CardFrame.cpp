#include "views/kit/CardFrame.h"

#include "views/kit/ViewTheme.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <functional>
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

// What a kept picture shows: a surface of a size, radius and appearance,
// over a backdrop colour or over nothing (0).
struct PictureKey {
    QSize size;
    qreal radius;
    bool dark;
    qreal ratio;
    QRgb backdrop;
    bool operator==(const PictureKey&) const = default;
};

// Live pieces over a card repaint it many times a second: the picture is
// found by what it shows without formatting a text key.
QPixmap keptPicture(const PictureKey& key, const std::function<void(QPainter&)>& paint)
{
    struct Kept {
        PictureKey key;
        QPixmapCache::Key cached;
    };
    static std::vector<Kept> kept;
    const auto find = [&key] {
        return std::find_if(kept.begin(), kept.end(), [&key](const Kept& k) { return k.key == key; });
    };
    QPixmap pixmap;
    if (const auto found = find(); found != kept.end() && QPixmapCache::find(found->cached, &pixmap))
        return pixmap;
    pixmap = QPixmap((QSizeF(key.size) * key.ratio).toSize());
    pixmap.setDevicePixelRatio(key.ratio);
    pixmap.fill(key.backdrop ? QColor::fromRgba(key.backdrop) : QColor(Qt::transparent));
    QPainter layer(&pixmap);
    paint(layer); // may keep a picture of its own
    layer.end();
    QPixmapCache::Key cached = QPixmapCache::insert(pixmap);
    if (const auto found = find(); found != kept.end()) {
        found->cached = cached;
    } else {
        // A handful of card sizes exist at a time; an old entry goes first.
        if (kept.size() >= 64)
            kept.erase(kept.begin());
        kept.push_back({ key, cached });
    }
    return pixmap;
}

} // namespace

void CardFrame::setBackdrop(std::function<QColor(const QWidget&)> backdrop)
{
    m_backdrop = std::move(backdrop);
    setAttribute(Qt::WA_OpaquePaintEvent, bool(m_backdrop));
    update();
}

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
    const QPixmap pixmap = keptPicture({ bounds.size(), cornerRadius, dark, ratio, 0 }, [&](QPainter& layer) {
        paintSurfaceDirectly(layer, surface.translated(-bounds.topLeft()), cornerRadius, dark);
    });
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
    const bool dark = ViewTheme::isDark(this);
    if (!m_backdrop) {
        paintSurface(p, surfaceRect(rect()), m_cornerRadius, dark);
        return;
    }
    // The whole rectangle: the backdrop with the surface over it, as one
    // opaque picture.
    const QColor behind = m_backdrop(*this);
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : devicePixelRatioF();
    const QPixmap picture = keptPicture({ size(), m_cornerRadius, dark, ratio, behind.rgb() | 0xff000000u },
                                        [&](QPainter& layer) {
                                            paintSurface(layer, surfaceRect(rect()), m_cornerRadius, dark);
                                        });
    p.drawPixmap(0, 0, picture);
}
