#include "support/ChartPictures.h"

#include "views/charts/ChartView.h"

#include <QtCharts/QChart>

namespace testsupport {

QImage widgetPicture(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

QImage plotAreaPicture(ChartView& view)
{
    const QImage whole = widgetPicture(*view.viewport());
    const QRectF inScene = view.chart()->mapRectToScene(view.chart()->plotArea());
    const QRect plot = view.mapFromScene(inScene).boundingRect().intersected(whole.rect());
    return whole.copy(plot);
}

PictureDifference difference(const QImage& a, const QImage& b)
{
    PictureDifference result;
    if (a.size() != b.size()) {
        result.sizesDiffer = true;
        return result;
    }
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] == r[x])
                continue;
            if (result.pixels++ == 0)
                result.first = QPoint(x, y);
        }
    }
    return result;
}

} // namespace testsupport
