#include "app/MenuBarTitlePainter.h"

#include "app/MenuBarTitleComposer.h"
#include "views/kit/SymbolCatalog.h"
#include "common/RecentlyUsed.h"
#include "views/kit/AppIconPainter.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Font = MenuBarTitleComposer::Font;

constexpr double kImageHeight = MenuBarTitle::metricImageHeight;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

// Draws text whose line box has its bottom edge `bottom` units above the
// bottom of a picture `height` high (the pictures measure y upwards).
void drawLine(QPainter& painter, Font which, const QString& text, const QColor& color, double x, double bottom,
              double height)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF& metrics = MenuBarTitleComposer::metrics(which);
    const double top = height - bottom - metrics.height();
    painter.setFont(MenuBarTitleComposer::font(which));
    painter.setPen(color);
    painter.drawText(QPointF(x, top + metrics.ascent()), text);
}

// The ring of a metric picture, from the top and clockwise. Its antialiased
// strokes cost more than the rest of the picture, and the ring changes far
// less often than the figure beside it, so each ring is drawn once into an
// image of its own and kept.
void paintRing(QPainter& painter, QPointF centre, const QColor& color, double fraction)
{
    constexpr double radius = 6.2;
    constexpr double lineWidth = 2.2;
    const auto draw = [&](QPainter& p, QPointF at) {
        const QRectF circle(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(color, 0.22), lineWidth));
        p.drawEllipse(circle);
        if (fraction > 0) {
            p.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
            QPainterPath arc;
            arc.arcMoveTo(circle, 90);
            arc.arcTo(circle, 90, -fraction * 360.0);
            p.drawPath(arc);
        }
    };
    const QTransform transform = painter.worldTransform();
    if (transform.type() > QTransform::TxTranslate || !painter.device()) {
        draw(painter, centre);
        return;
    }
    // The image lies on whole device units; the ring keeps its place inside.
    constexpr double reach = radius + lineWidth / 2 + 1;
    const QPointF at = transform.map(centre);
    const QPoint origin(int(std::floor(at.x() - reach)), int(std::floor(at.y() - reach)));
    const QPointF offset = at - QPointF(origin);
    const int side = int(std::ceil(2 * reach)) + 1;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QString key = QStringLiteral("%1:%2:%3:%4:%5")
                            .arg(color.rgba(), 0, 16)
                            .arg(fraction, 0, 'g', 17)
                            .arg(ratio)
                            .arg(offset.x())
                            .arg(offset.y());
    static QCache<QString, QImage> rings(32);
    const QImage* ring = rings.object(key);
    if (!ring) {
        auto* drawn = new QImage(int(std::ceil(side * ratio)), int(std::ceil(side * ratio)),
                                 QImage::Format_ARGB32_Premultiplied);
        drawn->setDevicePixelRatio(ratio);
        drawn->fill(Qt::transparent);
        QPainter layer(drawn);
        layer.setRenderHint(QPainter::Antialiasing);
        draw(layer, offset);
        layer.end();
        rings.insert(key, drawn);
        ring = drawn;
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(origin), *ring);
    painter.restore();
}

// A text run of the title. The title is drawn again whenever one of its
// figures changes, while its text runs (the separators, the recording time)
// mostly stay: each is drawn once into an image of its own, at the same
// fraction of a pixel as on the title, and kept.
void paintTextRun(QPainter& painter, const MenuBarTitle::Text& text, QPointF baselineStart)
{
    if (text.text.isEmpty())
        return;
    const QFont& font = MenuBarTitleComposer::font(Font::base);
    const auto draw = [&](QPainter& p, QPointF at) {
        p.setFont(font);
        p.setPen(text.color);
        p.drawText(at, text.text);
    };
    const QTransform transform = painter.worldTransform();
    if (transform.type() > QTransform::TxTranslate || !painter.device()) {
        draw(painter, baselineStart);
        return;
    }
    const QFontMetricsF& metrics = MenuBarTitleComposer::metrics(Font::base);
    // Room for glyphs that reach past their advance or their line.
    const double pad = std::ceil(metrics.height() / 2.0);
    const QPointF at = transform.map(baselineStart);
    const QPoint origin(int(std::floor(at.x() - pad)), int(std::floor(at.y() - metrics.ascent() - pad)));
    const QPointF offset = at - QPointF(origin);
    const qreal ratio = painter.device()->devicePixelRatioF();

    struct Kept {
        QString text;
        QRgba64 color;
        QFont font;
        qreal ratio;
        QPointF offset;
        QImage image;
    };
    // A run is kept from the second time it is drawn at the same place:
    // one drawn once (while the figures before it keep changing width) is
    // drawn straight onto the title instead.
    struct Seen {
        QString text;
        QRgba64 color;
        qreal ratio;
        QPointF offset;
    };
    static RecentlyUsed<Kept> kept(8);
    static RecentlyUsed<Seen> seen(16);
    const Kept* found = kept.find([&](const Kept& k) {
        return k.offset == offset && k.ratio == ratio && k.color == text.color.rgba64() && k.text == text.text
            && k.font == font;
    });
    if (!found) {
        const bool seenBefore = seen.find([&](const Seen& k) {
            return k.offset == offset && k.ratio == ratio && k.color == text.color.rgba64() && k.text == text.text;
        });
        if (!seenBefore) {
            seen.add(Seen { text.text, text.color.rgba64(), ratio, offset });
            draw(painter, baselineStart);
            return;
        }
        const QSizeF size(metrics.horizontalAdvance(text.text) + 2 * pad + 1, metrics.height() + 2 * pad + 1);
        QImage image(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter layer(&image);
        layer.setRenderHints(painter.renderHints());
        draw(layer, offset);
        layer.end();
        found = &kept.add(Kept { text.text, text.color.rgba64(), font, ratio, offset, std::move(image) });
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(origin), found->image);
    painter.restore();
}

// A rectangle given from the bottom of a picture `height` high.
QRectF fromBottom(double x, double y, double w, double h, double height)
{
    return QRectF(x, height - y - h, w, h);
}

} // namespace

// The pictures of a title change far less often than the title: most
// updates change one value. Each picture is drawn once into an image of its
// own, keyed by everything it shows, and reused while it stays the same.
namespace {

QImage drawPicture(const MenuBarTitle::Run& run, qreal ratio)
{
    QImage image(std::max(1, int(std::ceil(run.width * ratio))), std::max(1, int(std::ceil(run.height * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const auto* icon = std::get_if<MenuBarTitle::AppIcon>(&run.content))
        MenuBarTitlePainter::paintAppIcon(painter, *icon);
    else if (const auto* bluetooth = std::get_if<MenuBarTitle::BluetoothIcon>(&run.content))
        MenuBarTitlePainter::paintBluetoothIcon(painter, *bluetooth);
    else if (const auto* metric = std::get_if<MenuBarTitle::MetricImage>(&run.content))
        MenuBarTitlePainter::paintMetric(painter, *metric);
    else if (const auto* network = std::get_if<MenuBarTitle::StackedNetwork>(&run.content))
        MenuBarTitlePainter::paintStackedNetwork(painter, *network, run.width);
    return image;
}

QImage picture(const MenuBarTitle::Run& run, qreal ratio)
{
    // Looked up by the picture's own values: comparing them costs less than
    // spelling them out as a key.
    struct Kept {
        MenuBarTitle::Content content;
        double width;
        double height;
        qreal ratio;
        QImage image;
    };
    // Enough for every figure a calm machine shows in a while (the CPU's
    // percentages come and go) besides the pictures that stay.
    static RecentlyUsed<Kept> kept(96);
    if (const Kept* found = kept.find([&](const Kept& k) {
            return k.ratio == ratio && k.width == run.width && k.height == run.height && k.content == run.content;
        }))
        return found->image;
    return kept.add(Kept { run.content, run.width, run.height, ratio, drawPicture(run, ratio) }).image;
}

} // namespace

QImage MenuBarTitlePainter::render(const MenuBarTitle& title, double height, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(title.width * ratio))), std::max(1, int(std::ceil(height * ratio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, title, height);
    return image;
}

void MenuBarTitlePainter::paint(QPainter& painter, const MenuBarTitle& title, double height)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double baseline = (height - (title.ascent + title.descent)) / 2.0 + title.ascent;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    double x = 0;
    for (const MenuBarTitle::Run& run : title.runs) {
        if (const auto* text = std::get_if<MenuBarTitle::Text>(&run.content)) {
            paintTextRun(painter, *text, QPointF(x, baseline));
        } else {
            // On whole device pixels, so the picture is copied, not resampled.
            const auto snap = [ratio](double v) { return std::round(v * ratio) / ratio; };
            painter.drawImage(QPointF(snap(x), snap(baseline - run.y - run.height)), picture(run, ratio));
        }
        x += run.width;
    }
    painter.restore();
}

void MenuBarTitlePainter::paintAppIcon(QPainter& painter, const MenuBarTitle::AppIcon& icon)
{
    AppIconPainter::paint(painter, icon.track);
}

void MenuBarTitlePainter::paintBluetoothIcon(QPainter& painter, const MenuBarTitle::BluetoothIcon& icon)
{
    constexpr double size = 14;
    // The desktop has no Bluetooth picture of its own to borrow; ours first,
    // the drawn outline when it is missing.
    if (SymbolCatalog::paint(painter, QStringLiteral("bluetooth"), QRectF(0, 0, size, size), icon.color))
        return;
    const double x0 = 2.5;
    const double x1 = x0 + 2.5;
    const double top = 2.0;           // 2 below the top edge
    const double bottom = size - 2.0; // 2 above the bottom edge
    const double right = size - 2.0;
    const double mid = size / 2.0;
    QPen pen(icon.color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(x0, top), QPointF(x0, bottom));
    QPainterPath outline;
    outline.moveTo(x0, top);
    outline.lineTo(x1, top);
    outline.lineTo(right, mid);
    outline.lineTo(x1, bottom);
    outline.lineTo(x0, bottom);
    painter.drawPath(outline);
}

void MenuBarTitlePainter::paintMetric(QPainter& painter, const MenuBarTitle::MetricImage& image)
{
    const double height = kImageHeight;
    double x = image.padding;

    if (image.sparkline) {
        painter.save();
        const QRectF target = fromBottom(x, 2, 42, 16, height);
        painter.translate(target.topLeft());
        painter.scale(target.width() / 32.0, target.height() / 16.0);
        paintSparkline(painter, *image.sparkline);
        painter.restore();
    } else if (image.ring) {
        const double fraction = image.ringFraction <= 0 ? 0.0 : std::min(image.ringFraction, 1.0);
        paintRing(painter, QPointF(x + 8.5, height - 10), image.valueColor, fraction);
    } else if (image.includeIcon) {
        const QRectF target = image.metric == QLatin1String("Battery") ? fromBottom(x, 3, 22, 14, height)
                                                                      : fromBottom(x + 1, 2, 16, 16, height);
        SymbolCatalog::paint(painter, image.symbol, target, image.valueColor);
    }

    x = image.padding + image.leadWidth;
    if (!image.isClassic) {
        const bool leading = image.metric == QLatin1String("CPU") || image.metric == QLatin1String("RAM")
            || image.metric == QLatin1String("Disk");
        const double captionX = leading ? x : x + (image.textWidth - image.captionWidth) / 2.0;
        const double valueX = leading ? x : x + (image.textWidth - image.valueWidth) / 2.0;
        drawLine(painter, Font::caption, image.caption, image.captionColor, captionX, 11.2, height);
        drawLine(painter, Font::value, image.value, image.valueColor, valueX, -0.3, height);
    } else {
        const double valueHeight = MenuBarTitleComposer::metrics(Font::value).height();
        drawLine(painter, Font::value, image.value, image.valueColor, x + (image.textWidth - image.valueWidth) / 2.0,
                 (height - valueHeight) / 2.0, height);
    }

    if (!image.stateSymbols.isEmpty()) {
        double sx = image.padding + image.leadWidth + image.textWidth;
        const double sy = image.isClassic ? 6.5 : 1.5;
        for (const QString& name : image.stateSymbols) {
            if (SymbolCatalog::paint(painter, name, fromBottom(sx, sy, 7, 7, height), image.valueColor))
                sx += 7;
        }
    }
}

void MenuBarTitlePainter::paintSparkline(QPainter& painter, const MenuBarTitle::Sparkline& sparkline)
{
    constexpr double width = 32;
    constexpr double height = 16;
    painter.save();
    painter.setPen(Qt::NoPen);
    QPainterPath background;
    background.addRoundedRect(QRectF(0, 0, width, height), 3, 3);
    painter.fillPath(background, withAlpha(sparkline.color, 0.2));

    const QRectF r(2, 2, width - 4, height - 4);
    const auto& history = sparkline.history;
    const std::size_t n = history.size();
    const double d = n >= 2 ? double(n) : 1.0;
    if (sparkline.graphType == GraphType::bars || n < 2) {
        const double w = r.width() / d;
        for (std::size_t i = 0; i < n; ++i) {
            const double barHeight = std::max(history[i] / 100.0 * r.height(), 1.0);
            // Bars stand on the bottom edge of the inner rectangle.
            painter.fillRect(QRectF(r.left() + w * double(i), height - r.top() - barHeight, w, barHeight),
                             sparkline.color);
        }
    } else {
        QPolygonF points;
        points.reserve(int(n));
        for (std::size_t i = 0; i < n; ++i)
            points << QPointF(r.left() + r.width() / double(n - 1) * double(i),
                              height - (r.top() + history[i] / 100.0 * r.height()));
        QPainterPath area;
        area.moveTo(points.first().x(), height - r.top());
        for (const QPointF& p : points)
            area.lineTo(p);
        area.lineTo(points.last().x(), height - r.top());
        area.closeSubpath();
        painter.setPen(QPen(sparkline.color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(points);
        painter.setPen(Qt::NoPen);
        painter.fillPath(area, withAlpha(sparkline.color, 0.3));
    }
    painter.restore();
}

void MenuBarTitlePainter::paintStackedNetwork(QPainter& painter, const MenuBarTitle::StackedNetwork& network,
                                              double width)
{
    const double height = kImageHeight;
    const double m = std::max(network.upWidth, network.downWidth);
    const double x = network.padding + std::max((width - 2 * network.padding - m) / 2.0, 1.0);
    const double arrowWidth = MenuBarTitleComposer::advance(Font::network, QStringLiteral("\u2191"));
    drawLine(painter, Font::network, QStringLiteral("\u2191"), network.upArrow, x, 10, height);
    drawLine(painter, Font::network, network.up, network.text, x + arrowWidth, 10, height);
    const double downArrowWidth = MenuBarTitleComposer::advance(Font::network, QStringLiteral("\u2193"));
    drawLine(painter, Font::network, QStringLiteral("\u2193"), network.downArrow, x, 0, height);
    drawLine(painter, Font::network, network.down, network.text, x + downArrowWidth, 0, height);
}
