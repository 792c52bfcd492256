#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>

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

// A chart as its scene paints it at a device pixel ratio, with `margin`
// points of the scene all round the chart: whatever the chart draws outside
// its own rectangle (which its widget would cut off) shows in that margin.
// `chart` is the chart's rectangle in the picture's device pixels; toDevice
// takes the chart's coordinates to the picture's device pixels.
struct ScenePicture {
    QImage image;
    QRect chart;
    QTransform toDevice;
};
ScenePicture scenePicture(ChartView& view, qreal ratio, int margin = 40);

// The pixels painted outside the chart's rectangle.
int paintedOutside(const ScenePicture& picture);

// A rule as drawn in a scene picture near a chart x, over the plot's height
// but its first and last pixel rows: the pixel columns that show its colour
// (whole or blended, over transparency) down a quarter of the plot at least,
// how many pixels in and beside them show it fainter than `leastAlpha` (but
// where a line of that colour crosses), and the lengths of its dashes and of
// the gaps between them down its first column, the first one, cut by the
// plot's top, left out.
struct DrawnRule {
    std::vector<int> columns;
    int faintPixels = 0;
    std::vector<int> runs;
};
DrawnRule drawnRule(const ScenePicture& picture, ChartView& view, double x, const QColor& color, int leastAlpha);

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
