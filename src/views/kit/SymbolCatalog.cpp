#include "views/kit/SymbolCatalog.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

static void initSymbolResources()
{
    // The resources live in a static library: make sure they are linked in.
    Q_INIT_RESOURCE(symbols);
}

namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

// Parsed symbols by name; a name that is not shipped maps to null.
QSvgRenderer* renderer(const QString& name)
{
    static bool initialised = [] {
        initSymbolResources();
        return true;
    }();
    (void)initialised;
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.constFind(name);
    if (it != renderers.constEnd())
        return it->get();
    std::shared_ptr<QSvgRenderer> parsed;
    // Names are looked up in the resource folder only; no path leaves it.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name))) {
        parsed = std::make_shared<QSvgRenderer>(resourcePath(name));
        parsed->setAspectRatioMode(Qt::KeepAspectRatio);
        if (!parsed->isValid())
            parsed.reset();
    }
    renderers.insert(name, parsed);
    return parsed.get();
}

// Tinted rasters, kept for the sizes and colours the title draws again and
// again; a raster is a few hundred bytes.
QImage tinted(QSvgRenderer& svg, const QString& name, QSize pixels, const QColor& color)
{
    static QCache<QString, QImage> cache(512);
    const QString key = name + QLatin1Char('|') + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height()) + QLatin1Char('|') + QString::number(color.rgba(), 16);
    if (QImage* hit = cache.object(key))
        return *hit;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    cache.insert(key, new QImage(image));
    return image;
}

} // namespace

bool SymbolCatalog::contains(const QString& name)
{
    return renderer(name) != nullptr;
}

bool SymbolCatalog::paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color)
{
    QSvgRenderer* svg = renderer(name);
    if (!svg || rect.isEmpty())
        return false;
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(rect.width() * scale))),
                       std::max(1, int(std::ceil(rect.height() * scale))));
    painter.drawImage(rect, tinted(*svg, name, pixels, color));
    return true;
}

QIcon SymbolCatalog::icon(const QString& name, const QColor& color)
{
    QSvgRenderer* svg = renderer(name);
    if (!svg)
        return {};
    QIcon result;
    for (int side : { 16, 32, 48 })
        result.addPixmap(QPixmap::fromImage(tinted(*svg, name, QSize(side, side), color)));
    return result;
}
