#include "views/charts/MonotoneCurve.h"

#include <algorithm>
#include <cmath>

namespace MonotoneCurve {

std::vector<double> tangents(const QList<QPointF>& points)
{
    const qsizetype n = points.size();
    std::vector<double> m(static_cast<std::size_t>(n), 0.0);
    if (n < 2)
        return m;

    // Secant slope of each piece; a piece of zero width counts as flat.
    std::vector<double> d(static_cast<std::size_t>(n - 1), 0.0);
    for (qsizetype k = 0; k + 1 < n; ++k) {
        const double h = points[k + 1].x() - points[k].x();
        d[k] = h > 0 ? (points[k + 1].y() - points[k].y()) / h : 0.0;
    }

    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (qsizetype k = 1; k + 1 < n; ++k) {
        // A turning point (or a flat neighbour) gets a flat tangent.
        m[k] = d[k - 1] * d[k] <= 0 ? 0.0 : (d[k - 1] + d[k]) / 2.0;
    }

    // Limit the tangents of each piece so that the piece stays monotone.
    for (qsizetype k = 0; k + 1 < n; ++k) {
        if (d[k] == 0.0) {
            m[k] = 0.0;
            m[k + 1] = 0.0;
            continue;
        }
        const double a = m[k] / d[k];
        const double b = m[k + 1] / d[k];
        const double s = a * a + b * b;
        if (s > 9.0) {
            const double t = 3.0 / std::sqrt(s);
            m[k] = t * a * d[k];
            m[k + 1] = t * b * d[k];
        }
    }
    return m;
}

namespace {

// The Hermite piece between points k and k + 1 at x, kept between the two
// points' values so that rounding never lets it out.
double pieceValue(const QPointF& p0, const QPointF& p1, double m0, double m1, double x)
{
    const double h = p1.x() - p0.x();
    if (!(h > 0))
        return p1.y();
    const double t = (x - p0.x()) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1;
    const double h10 = t3 - 2 * t2 + t;
    const double h01 = -2 * t3 + 3 * t2;
    const double h11 = t3 - t2;
    const double y = h00 * p0.y() + h10 * h * m0 + h01 * p1.y() + h11 * h * m1;
    return std::clamp(y, std::min(p0.y(), p1.y()), std::max(p0.y(), p1.y()));
}

} // namespace

double valueAt(const QList<QPointF>& points, const std::vector<double>& m, double x)
{
    if (points.isEmpty())
        return 0.0;
    if (x <= points.front().x())
        return points.front().y();
    if (x >= points.back().x())
        return points.back().y();
    // The piece whose right end is the first point past x.
    const auto it = std::upper_bound(points.begin(), points.end(), x,
                                     [](double value, const QPointF& p) { return value < p.x(); });
    const qsizetype k = std::distance(points.begin(), it) - 1;
    return pieceValue(points[k], points[k + 1], m[k], m[k + 1], x);
}

QList<QPointF> sample(QList<QPointF> points, double pixelWidth)
{
    points.removeIf([](const QPointF& p) { return !std::isfinite(p.x()) || !std::isfinite(p.y()); });
    const auto byX = [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); };
    if (!std::is_sorted(points.begin(), points.end(), byX))
        std::stable_sort(points.begin(), points.end(), byX);

    const qsizetype n = points.size();
    if (n < 3)
        return points; // a point, or a straight piece: nothing to smooth

    const std::vector<double> m = tangents(points);
    const double span = points.back().x() - points.front().x();
    const double width = std::isfinite(pixelWidth) ? std::max(pixelWidth, 1.0) : 1.0;
    // Data units per sample at this width.
    const double unitsPerSample = span > 0 ? span * kPixelsPerSample / width : 0.0;

    QList<QPointF> out;
    out.reserve(n + static_cast<qsizetype>(width / kPixelsPerSample) + 1);
    for (qsizetype k = 0; k + 1 < n; ++k) {
        const QPointF& p0 = points[k];
        const QPointF& p1 = points[k + 1];
        out.append(p0);
        const double h = p1.x() - p0.x();
        if (!(h > 0) || !(unitsPerSample > 0))
            continue;
        const int steps = static_cast<int>(std::ceil(h / unitsPerSample));
        for (int i = 1; i < steps; ++i) {
            const double x = p0.x() + h * i / steps;
            out.append(QPointF(x, pieceValue(p0, p1, m[k], m[k + 1], x)));
        }
    }
    out.append(points.back());
    return out;
}

} // namespace MonotoneCurve
