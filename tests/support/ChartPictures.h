#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

class ChartView;
class DateAxis;
class QWidget;

namespace testsupport {

// The plot area of a chart as the chart paints it on screen: the viewport
// painted through the graphics view (so whatever its items keep from an
// earlier paint is used), cut to the plot area.
QImage plotAreaPicture(ChartView& view);

// The plot's frame as a chart draws it at a device pixel ratio: the columns
// painted down most of the plot's height near its left edge (the value
// axis' line) and the rows painted along most of its width near its bottom
// (the time axis' line), within three points of each edge. A crisp line is
// one column or row; a line smeared over two pixels, or two lines side by
// side, are more.
struct DrawnFrame {
    std::vector<int> edgeColumns;
    std::vector<int> baselineRows;
};
DrawnFrame drawnFrame(ChartView& view, qreal ratio);

// Checks that a time axis marks its span: two ticks at the least, each with
// a label of its own that is not blank.
void expectLabelledTimeAxis(const DateAxis& axis);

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
