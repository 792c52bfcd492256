#include "support/ChartPictures.h"

#include "views/charts/ChartAxes.h"
#include "views/charts/ChartView.h"

#include <QSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

void expectLabelledTimeAxis(const DateAxis& axis)
{
    const auto& ticks = axis.tickTimes();
    EXPECT_GE(ticks.size(), 2u);
    const QStringList labels = axis.axis()->categoriesLabels();
    ASSERT_EQ(labels.size(), static_cast<qsizetype>(ticks.size()));
    for (const QString& label : labels)
        EXPECT_FALSE(label.trimmed().isEmpty());
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
}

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

DrawnFrame drawnFrame(ChartView& view, qreal ratio)
{
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    static_cast<QWidget&>(view).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRectF inScene = view.chart()->mapRectToScene(view.chart()->plotArea());
    const QPolygonF inView = view.mapFromScene(inScene);
    const QRectF plot(inView.boundingRect().topLeft() * ratio, inView.boundingRect().size() * ratio);
    const int reach = static_cast<int>(std::ceil(3 * ratio));
    const auto painted = [&image](int x, int y) {
        return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) > 0;
    };
    // The lines within reach of an edge painted along most of the plot.
    const auto linesNear = [reach](qreal edge, qreal alongFrom, qreal alongTo, auto&& paintedAt) {
        const int from = static_cast<int>(std::ceil(alongFrom)) + reach;
        const int to = static_cast<int>(std::floor(alongTo)) - reach;
        const int at = static_cast<int>(std::round(edge));
        std::vector<int> lines;
        for (int line = at - reach; line <= at + reach; ++line) {
            int count = 0;
            for (int along = from; along < to; ++along)
                count += paintedAt(line, along);
            if (to > from && count >= (to - from) * 9 / 10)
                lines.push_back(line);
        }
        return lines;
    };
    DrawnFrame frame;
    frame.edgeColumns = linesNear(plot.left(), plot.top(), plot.bottom(), [&](int x, int y) { return painted(x, y); });
    frame.baselineRows = linesNear(plot.bottom(), plot.left(), plot.right(), [&](int y, int x) { return painted(x, y); });
    return frame;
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
