#pragma once

#include <QList>
#include <QPointF>

#include <vector>

// A smooth curve through data points that keeps the data's shape: between two
// neighbouring points it rises or falls only as they do, so it never swings
// past either of them (a series of percentages never draws above 100). The
// tangents follow Fritsch and Carlson; each piece is a cubic Hermite curve.
namespace MonotoneCurve {

// One tangent per point. Points must be in increasing x; a piece of zero
// width gets flat tangents.
std::vector<double> tangents(const QList<QPointF>& points);

// The curve's value at x, clamped to the first and last point outside them.
double valueAt(const QList<QPointF>& points, const std::vector<double>& tangents, double x);

// The points a line series draws for a curve about pixelWidth pixels wide:
// every data point, and between them about one point per kPixelsPerSample
// pixels. Points whose x or y is not a finite number are left out, and
// points out of x order are put in order first (equal x keep their order).
QList<QPointF> sample(QList<QPointF> points, double pixelWidth);

inline constexpr double kPixelsPerSample = 2.0;

} // namespace MonotoneCurve
