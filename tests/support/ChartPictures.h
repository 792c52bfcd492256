#pragma once

#include <QImage>
#include <QPoint>

class ChartView;
class QWidget;

namespace testsupport {

// The plot area of a chart as the chart paints it on screen: the viewport
// painted through the graphics view (so whatever its items keep from an
// earlier paint is used), cut to the plot area.
QImage plotAreaPicture(ChartView& view);

// A widget painted as on screen.
QImage widgetPicture(QWidget& widget);

// How many pixels of two pictures of one size differ, and the first of them.
struct PictureDifference {
    int pixels = 0;
    QPoint first { -1, -1 };
    bool sizesDiffer = false;
};
PictureDifference difference(const QImage& a, const QImage& b);

} // namespace testsupport
