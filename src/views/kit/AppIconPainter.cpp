/*
 * Paints the icon in fixed colours: a rounded square, three bars each made of a track in the
 * caller's colour with an inset fill, and an eight-point spark.
 */
#include "views/kit/AppIconPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A rectangle given from the bottom of a picture `height` high.
QRectF fromBottom(double x, double y, double w, double h, double height)
{
    // Flips y so that shapes can be given from the bottom edge, where the bars rise from.
    return QRectF(x, height - y - h, w, h);
}

} // namespace

void AppIconPainter::paint(QPainter& painter, const QColor& track)
{
    const QColor background = QColor::fromRgbF(0.16, 0.1, 0.3);
    const QColor fills[] = { QColor::fromRgbF(0.43, 0.18, 0.93), QColor::fromRgbF(1.0, 0.16, 0.34),
                             QColor::fromRgbF(1.0, 0.62, 0.0) };
    const QColor spark = QColor::fromRgbF(1.0, 0.2, 0.48);
    struct Bar {
        double x, track, fill;
    };
    // Each bar gives its x, track height and fill height; each fill sits 0.35 inside its track on
    // the left and bottom.
    const Bar bars[] = { { 2.0, 9.0, 5.3 }, { 6.2, 12.0, 9.1 }, { 10.4, 10.3, 7.0 } };

    painter.setPen(Qt::NoPen);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, size, size), 5, 5);
    painter.fillPath(shape, background);
    for (int i = 0; i < 3; ++i) {
        QPainterPath trackPath;
        trackPath.addRoundedRect(fromBottom(bars[i].x, 2.0, 3.4, bars[i].track, size), 1.5, 1.5);
        painter.fillPath(trackPath, track);
        QPainterPath fill;
        fill.addRoundedRect(fromBottom(bars[i].x + 0.35, 2.35, 2.7, bars[i].fill, size), 1.2, 1.2);
        painter.fillPath(fill, fills[i]);
    }
    const QPointF star[] = { { 14.5, 17 }, { 15.1, 15.6 }, { 16.5, 15 }, { 15.1, 14.4 },
                             { 14.5, 13 }, { 13.9, 14.4 }, { 12.5, 15 }, { 13.9, 15.6 } };
    QPainterPath sparkPath;
    // The spark's points are bottom-based too, so each y is flipped against size.
    sparkPath.moveTo(star[0].x(), size - star[0].y());
    for (int i = 1; i < 8; ++i)
        sparkPath.lineTo(star[i].x(), size - star[i].y());
    sparkPath.closeSubpath();
    painter.fillPath(sparkPath, spark);
}
