/*
 * Renders chart views and widgets to images and measures them for tests. The measures are the plot
 * area, the frame lines at a device pixel ratio, the whole scene with a margin, rules at a chart
 * x, and pixel differences. Positions go from the chart's plot area through scene and view
 * coordinates to image pixels. scenePicture keeps that chain as toDevice, so that drawnRule can
 * map chart coordinates into the picture it made.
 */
#include "support/ChartPictures.h"

#include "views/charts/ChartAxes.h"
#include "views/charts/ChartView.h"

#include <QGraphicsScene>
#include <QPainter>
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
    // Duplicate labels make the set smaller than the list.
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
}

QImage widgetPicture(QWidget& widget)
{
    // Unpainted pixels keep alpha 0, so painting can be told by alpha alone.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

QImage plotAreaPicture(ChartView& view)
{
    const QImage whole = widgetPicture(*view.viewport());
    const QRectF inScene = view.chart()->mapRectToScene(view.chart()->plotArea());
    // The plot area is mapped from chart coordinates to the scene, then to the viewport, and cut
    // to the image so that copy stays inside it.
    const QRect plot = view.mapFromScene(inScene).boundingRect().intersected(whole.rect());
    return whole.copy(plot);
}

DrawnFrame drawnFrame(ChartView& view, qreal ratio)
{
    // The image is sized in device pixels, and the ratio makes render draw in points scaled up.
    // DrawChildren leaves out the window background, so unpainted pixels stay transparent.
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    static_cast<QWidget&>(view).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRectF inScene = view.chart()->mapRectToScene(view.chart()->plotArea());
    const QPolygonF inView = view.mapFromScene(inScene);
    const QRectF plot(inView.boundingRect().topLeft() * ratio, inView.boundingRect().size() * ratio);
    // Three points in device pixels, rounded up: a ratio of 1.5 gives ceil(4.5), which is 5.
    const int reach = static_cast<int>(std::ceil(3 * ratio));
    const auto painted = [&image](int x, int y) {
        return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) > 0;
    };
    // The lines within reach of an edge painted along most of the plot.
    const auto linesNear = [reach](qreal edge, qreal alongFrom, qreal alongTo, auto&& paintedAt) {
        // The span is shortened by reach at each end to leave out the corners where the other
        // axis' line meets it. Each line within reach of the edge is kept if painted along nine
        // tenths of the rest: a 200-pixel span needs 180.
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
    // Swapping the lambda's arguments lets one helper scan columns, where the line is x, and rows,
    // where the line is y.
    frame.edgeColumns = linesNear(plot.left(), plot.top(), plot.bottom(), [&](int x, int y) { return painted(x, y); });
    frame.baselineRows = linesNear(plot.bottom(), plot.left(), plot.right(), [&](int y, int x) { return painted(x, y); });
    return frame;
}

ScenePicture scenePicture(ChartView& view, qreal ratio, int margin)
{
    const QRectF chart = view.chart()->mapRectToScene(view.chart()->rect());
    // margin is in scene points on every side; the image is that source size times the ratio.
    const QRectF source = chart.adjusted(-margin, -margin, margin, margin);
    ScenePicture picture;
    picture.image = QImage((source.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(ratio);
    picture.image.fill(Qt::transparent);
    {
        QPainter painter(&picture.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The painter is scoped so that painting has ended before the image is returned.
        view.scene()->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    }
    picture.toDevice = QTransform::fromTranslate(-source.left(), -source.top()) * QTransform::fromScale(ratio, ratio);
    // QTransform products apply the left factor first: chart to scene, then minus the source's
    // corner, then times the ratio. With margin 40, ratio 2 and the chart at scene origin, chart
    // point (10, 5) becomes (50, 45) and then (100, 90).
    picture.toDevice = QTransform(view.chart()->sceneTransform()) * picture.toDevice;
    // The source begins margin points before the chart, so the chart starts at margin times ratio.
    picture.chart = QRectF(QPointF(margin, margin) * ratio, chart.size() * ratio).toAlignedRect();
    return picture;
}

int paintedOutside(const ScenePicture& picture)
{
    const QImage& image = picture.image;
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool besideOnly = y >= picture.chart.top() && y <= picture.chart.bottom();
        for (int x = 0; x < image.width(); ++x) {
            if (besideOnly && x == picture.chart.left())
                x = picture.chart.right() + 1;
            if (x < image.width() && qAlpha(line[x]) > 0)
                ++painted;
        }
    }
    return painted;
}

DrawnRule drawnRule(const ScenePicture& picture, ChartView& view, double x, const QColor& color, int leastAlpha)
{
    DrawnRule rule;
    const std::optional<qreal> inChart = view.chartX(x);
    // When chartX gives no position, the rule comes back empty.
    if (!inChart)
        return rule;
    const QRectF plot = picture.toDevice.mapRect(view.chart()->plotArea());
    // Moving one row in from the plot's top and bottom leaves out its first and last pixel rows.
    const int top = static_cast<int>(std::ceil(plot.top())) + 1;
    const int bottom = static_cast<int>(std::floor(plot.bottom())) - 1;
    const auto ofRule = [&](QRgb pixel) {
        if (qAlpha(pixel) == 0)
            return false;
        // Unpremultiplying lets a blended pixel over transparency match the rule's colour; each
        // channel must be within 29.
        const QColor c = QColor::fromRgba(qUnpremultiply(pixel));
        return std::abs(c.red() - color.red()) < 30 && std::abs(c.green() - color.green()) < 30
            && std::abs(c.blue() - color.blue()) < 30;
    };
    // Columns with the colour down a good part of the plot; a line of the
    // same colour that crosses the rule shows in a few rows only.
    const int at = static_cast<int>(picture.toDevice.map(QPointF(*inChart, 0)).x());
    // Columns within four pixels of the mapped x are kept when they show the colour in a quarter
    // of the rows: rows 1 to 401 need 100.
    for (int column = at - 4; column <= at + 4; ++column) {
        int shown = 0;
        for (int y = top; y <= bottom; ++y)
            shown += ofRule(picture.image.pixel(column, y));
        if (shown >= (bottom - top) / 4)
            rule.columns.push_back(column);
    }
    if (rule.columns.empty())
        return rule;
    // Faint pixels of the rule's colour in and beside its columns, but for
    // the rows where something else of its colour crosses it.
    const auto crossed = [&](int y) {
        // Colour three pixels outside the outer columns marks a row where another line crosses, so
        // that row is not counted as faint.
        return ofRule(picture.image.pixel(rule.columns.front() - 3, y))
            || ofRule(picture.image.pixel(rule.columns.back() + 3, y));
    };
    for (int column = rule.columns.front() - 1; column <= rule.columns.back() + 1; ++column) {
        for (int y = top; y <= bottom; ++y) {
            const QRgb pixel = picture.image.pixel(column, y);
            if (ofRule(pixel) && !crossed(y) && qAlpha(pixel) < leastAlpha)
                ++rule.faintPixels;
        }
    }
    // Only runs that end inside the plot are pushed: on, on, off, off, off, on gives [3]. The
    // first run is dropped, and the last run is never pushed.
    bool on = ofRule(picture.image.pixel(rule.columns.front(), top));
    int length = 0;
    bool first = true;
    for (int y = top; y <= bottom; ++y) {
        const bool now = ofRule(picture.image.pixel(rule.columns.front(), y));
        if (now != on) {
            if (!first)
                rule.runs.push_back(length);
            first = false;
            length = 0;
            on = now;
        }
        ++length;
    }
    return rule;
}

PictureDifference difference(const QImage& a, const QImage& b)
{
    PictureDifference result;
    if (a.size() != b.size()) {
        // Different sizes return at once with no pixel count and first at (-1, -1).
        result.sizesDiffer = true;
        return result;
    }
    // Both images are converted to one format, so raw QRgb words compare directly. first is the
    // first differing pixel in row order.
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
