// The per-pixel strokes of the live charts: their distances, and the views
// painted with them against the same pictures stroked by QPainter.
#include "app/AppAppearance.h"
#include "views/kit/LineRaster.h"
#include "views/kit/PremiumGauge.h"
#include "views/kit/SparklineView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace linerastertest {

namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// How far two pictures of the same size differ, per pixel the largest
// difference of a channel (0...255). Two antialiasers place an edge a
// little differently, which shows as single pixels differing by up to about
// 100; a line moved, widened or drawn at the wrong pixel ratio differs along
// its whole length.
struct Difference {
    int largest = 0;
    int marked = 0;  // pixels differing by more than 48
    int visible = 0; // pixels differing by more than 100
    double mean = 0; // over the pixels that either picture paints
};

Difference compare(const QImage& a, const QImage& b)
{
    const QRgb background = a.pixel(0, 0);
    int inked = 0;
    Difference result;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    long long total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({ std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                     std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col])) });
            result.largest = std::max(result.largest, d);
            inked += p[col] != background || q[col] != background;
            result.marked += d > 48;
            result.visible += d > 100;
            total += d;
        }
    }
    result.mean = double(total) / double(std::max(1, inked));
    return result;
}

QImage canvas(QSize size, qreal dpr, bool dark)
{
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(AppAppearance::palette(dark).color(QPalette::Window));
    return image;
}

QImage renderView(QWidget& widget, QSize size, qreal dpr, bool dark)
{
    widget.setPalette(AppAppearance::palette(dark));
    widget.resize(size);
    QImage image = canvas(size, dpr, dark);
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

QImage paintReference(QSize size, qreal dpr, bool dark, const std::function<void(QPainter&)>& paint)
{
    QImage image = canvas(size, dpr, dark);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

void strokeGrid(QPainter& p, QSizeF size, bool dark)
{
    QPen pen(ViewTheme::color(NamedColor::Secondary, dark, 0.16), 0.6, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({ 2 / 0.6, 3 / 0.6 });
    p.setPen(pen);
    for (const qreal y : Sparklines::gridLines(size.height()))
        p.drawLine(QPointF(0, y), QPointF(size.width(), y));
}

QPainterPath polyline(const QVector<QPointF>& points)
{
    QPainterPath path;
    path.moveTo(points.first());
    for (const QPointF& point : points)
        path.lineTo(point);
    return path;
}

// The sparkline as QPainter strokes it: area, shadow and line.
void strokeSparkline(QPainter& p, QSizeF size, const QList<double>& data, const ViewColor& color, bool dark)
{
    strokeGrid(p, size, dark);
    const qreal w = size.width(), h = size.height();
    const QVector<QPointF> points = Sparklines::points(data, w, h, 100);
    QPainterPath area;
    area.moveTo(0, h);
    for (const QPointF& point : points)
        area.lineTo(point);
    area.lineTo(w, h);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, color.resolve(dark, 0.25));
    fill.setColorAt(1, color.resolve(dark, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(area);
    if (points.size() < 2)
        return;
    const QPainterPath line = polyline(points);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color.resolve(dark, 0.12), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line.translated(0, 1));
    p.setPen(QPen(color.resolve(dark, 0.2), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line.translated(0, 1));
    p.setPen(QPen(color.resolve(dark), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
}

void strokeNetwork(QPainter& p, QSizeF size, const QList<SystemMonitor::NetworkSample>& data, double scale, bool dark)
{
    strokeGrid(p, size, dark);
    p.setClipRect(QRectF(QPointF(), size));
    for (const auto& [direction, color] : { std::pair { Sparklines::Direction::down, NamedColor::Cyan },
                                            std::pair { Sparklines::Direction::up, NamedColor::Purple } }) {
        const auto points = Sparklines::networkPoints(data, direction, size.width(), size.height(), scale);
        p.setPen(QPen(ViewTheme::color(color, dark), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(points.constData(), int(points.size()));
    }
}

// A gauge without texts: the track, the glow and the arc.
void strokeGauge(QPainter& p, QSizeF size, double fraction, const ViewColor& color, bool dark)
{
    const QRectF frame(QPointF(size.width() / 2 - 40, size.height() / 2 - 40), QSizeF(80, 80));
    const auto pen = [](const QColor& c, qreal width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin); };
    p.setPen(pen(color.resolve(dark, 0.18), 6));
    p.drawEllipse(frame);
    const int span = -int(std::lround(fraction * 360 * 16));
    const qreal widths[] = { 12, 9.5, 7.5 };
    const double alphas[] = { 0.12, 0.22, 0.35 };
    for (int i = 0; i < 3; ++i) {
        p.setPen(pen(color.resolve(dark, 0.4 * alphas[i]), widths[i]));
        p.drawArc(frame, 90 * 16, span);
    }
    p.setPen(pen(color.resolve(dark), 6));
    if (fraction >= 1)
        p.drawEllipse(frame);
    else
        p.drawArc(frame, 90 * 16, span);
}

QList<double> wave(int n)
{
    QList<double> data;
    for (int i = 0; i < n; ++i)
        data << 35 + 25 * std::sin(i / 6.0) + (i % 7) * 3;
    return data;
}

} // namespace

TEST(LineRasterTest, CoverageFallsOffOverOnePixelAtTheEdge)
{
    EXPECT_FLOAT_EQ(LineRaster::coverage(0, 1), 1);
    EXPECT_FLOAT_EQ(LineRaster::coverage(0.5f, 1), 1);
    EXPECT_FLOAT_EQ(LineRaster::coverage(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(LineRaster::coverage(1.25f, 1), 0.25f);
    EXPECT_FLOAT_EQ(LineRaster::coverage(1.5f, 1), 0);
    EXPECT_FLOAT_EQ(LineRaster::coverage(kFar, 1), 0);
}

TEST(LineRasterTest, PolylineDistanceIsToTheNearestSegmentWithinReach)
{
    // An L: right along y = 5 from x = 2 to 12, then down to y = 9.
    LineRaster::PolylineDistance field(QSize(16, 12));
    field.add({ QPointF(2, 5), QPointF(12, 5), QPointF(12, 9) }, QPointF(), 3);
    struct Case {
        int x, y;
        float distance;
    };
    const Case cases[] = {
        { 5, 5, 0.5f },                            // on the line, half a pixel below it
        { 5, 2, 2.5f },                            // above it
        { 0, 4, std::hypot(1.5f, 0.5f) },          // round cap: from the first point
        { 13, 3, std::hypot(1.5f, 1.5f) },         // round join: from the corner
        { 10, 7, 1.5f },                           // inside the corner, nearer the second leg
        { 12, 10, std::hypot(0.5f, 1.5f) },        // beyond the last point, below it
        { 5, 9, kFar },                            // farther than the reach
        { 15, 0, kFar },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(field.distance(c.x, c.y), c.distance) << c.x << "," << c.y;
    // Rows the reach touches have a span, others none.
    EXPECT_GT(field.span(1).first, field.span(1).last);
    EXPECT_LE(field.span(2).first, 2);
    EXPECT_GE(field.span(2).last, 14);
    EXPECT_LE(field.span(11).first, 12);

    // Moved down by one: what was one row up is now on the line.
    field.reset(QSize(16, 12));
    EXPECT_EQ(field.distance(5, 5), kFar);
    EXPECT_GT(field.span(5).first, field.span(5).last);
    field.add({ QPointF(2, 5), QPointF(12, 5) }, QPointF(0, 1), 3);
    EXPECT_FLOAT_EQ(field.distance(5, 5), 0.5f);
    EXPECT_FLOAT_EQ(field.distance(5, 2), kFar);

    // A single point, points that are not finite and lines far outside add nothing.
    field.reset(QSize(16, 12));
    field.add({ QPointF(5, 5) }, QPointF(), 3);
    field.add({ QPointF(5, 5), QPointF(kNaN, 5) }, QPointF(), 3);
    field.add({ QPointF(-100, -50), QPointF(100, -50) }, QPointF(), 3);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(field.distance(x, y), kFar) << x << "," << y;

    // A steep line from far above crosses the field.
    field.add({ QPointF(8, -1e4), QPointF(8, 1e4) }, QPointF(), 1);
    EXPECT_NEAR(field.distance(7, 0), 0.5f, 1e-4);
    EXPECT_NEAR(field.distance(8, 11), 0.5f, 1e-4);
}

TEST(LineRasterTest, ArcDistanceRunsClockwiseFromTwelveWithRoundEnds)
{
    const QPointF c(50, 50);
    const double pi = std::numbers::pi;
    struct Case {
        double sweep;
        float x, y, distance;
    };
    const Case cases[] = {
        // A quarter: 12 to 3 o'clock.
        { pi / 2, 50, 10, 0 },                                  // start
        { pi / 2, 90, 50, 0 },                                  // end
        { pi / 2, 50 + 30 / std::numbers::sqrt2_v<float>, 50 - 30 / std::numbers::sqrt2_v<float>, 10 }, // inside
        { pi / 2, 45, 10, 5 },                                  // just before the start: from the start
        { pi / 2, 90, 56, 6 },                                  // just after the end: from the end
        { pi / 2, 50, 90, std::hypot(40.0f, 40.0f) },           // 6 o'clock: from the end
        // Three quarters: to 9 o'clock; 6 o'clock is on it, 10:30 is not.
        { 1.5 * pi, 50, 95, 5 },
        { 1.5 * pi, 50 - 30, 50 - 30, std::hypot(10.0f, 30.0f) }, // from the end at 9 o'clock
        // The whole ring.
        { 2 * pi, 20, 50, 10 },
        { 7, 50, 50, 40 },
    };
    for (const Case& c : cases) {
        const LineRaster::ArcDistance arc(QPointF(50, 50), 40, c.sweep);
        EXPECT_NEAR(arc(c.x, c.y), c.distance, 1e-3) << c.sweep << ": " << c.x << "," << c.y;
    }
}

TEST(LineRasterTest, SparklinesLookAsTheirStrokedPaths)
{
    const QSize size(160, 44);
    const QList<double> clamped { 20, 130, -5, kNaN, 60, 100, 100, 0 };
    for (const qreal dpr : { 1.0, 2.0 }) {
        for (const bool dark : { false, true }) {
            for (const QList<double>& data : { wave(60), clamped, QList<double> { 60 } }) {
                SparklineView view(NamedColor::Orange, 100);
                view.setData(data);
                const Difference d = compare(renderView(view, size, dpr, dark), paintReference(size, dpr, dark, [&](QPainter& p) {
                    strokeSparkline(p, size, data, NamedColor::Orange, dark);
                }));
                const auto where = ::testing::Message() << "ratio " << dpr << (dark ? " dark " : " light ") << data.size() << " points";
                EXPECT_LE(d.visible, 2) << where;
                EXPECT_LE(d.marked, 16) << where;
                EXPECT_LT(d.mean, 3.0) << where;
            }
        }
    }

    QList<SystemMonitor::NetworkSample> samples;
    for (int i = 0; i < 60; ++i)
        samples.append({ 2e5 + 1.5e5 * std::sin(i / 4.0), 8e5 + 6e5 * std::cos(i / 7.0) });
    const QList<SystemMonitor::NetworkSample> over { { 0, 0 }, { 500, 2000 }, { kNaN, 300 }, { -200, 1e300 }, { 100, 800 } };
    for (const qreal dpr : { 1.0, 2.0 }) {
        for (const bool dark : { false, true }) {
            for (const auto& [data, scale] : { std::pair { samples, 1.4e6 }, std::pair { over, 1000.0 } }) {
                NetworkSparklineView view;
                view.setData(data, scale);
                const Difference d = compare(renderView(view, size, dpr, dark), paintReference(size, dpr, dark, [&](QPainter& p) {
                    strokeNetwork(p, size, data, scale, dark);
                }));
                const auto where = ::testing::Message() << "ratio " << dpr << (dark ? " dark " : " light ") << data.size() << " samples";
                EXPECT_LE(d.visible, 2) << where;
                EXPECT_LE(d.marked, 16) << where;
                EXPECT_LT(d.mean, 3.0) << where;
            }
        }
    }
}

TEST(LineRasterTest, GaugeArcAndGlowLookAsTheirStrokedArcs)
{
    for (const qreal dpr : { 1.0, 2.0 }) {
        for (const bool dark : { false, true }) {
            for (const double progress : { 0.7, 0.25, 0.02, 1.6, 1e-6 }) {
                PremiumGauge gauge(progress, NamedColor::Blue, QString(), QString());
                gauge.setAttribute(Qt::WA_DontShowOnScreen);
                gauge.show();
                gauge.finishAnimation();
                const QSize size = gauge.sizeHint();
                const QImage mine = renderView(gauge, size, dpr, dark);
                const QImage ref = paintReference(size, dpr, dark, [&](QPainter& p) {
                    strokeGauge(p, size, PremiumGauge::arcFraction(progress), NamedColor::Blue, dark);
                });
                const Difference d = compare(mine, ref);
                const auto where = ::testing::Message() << "ratio " << dpr << (dark ? " dark " : " light ") << progress;
                EXPECT_EQ(d.visible, 0) << where;
                EXPECT_LT(d.mean, 4.5) << where; // QPainter rounds each of the four layers
                // At twice the ratio QPainter's offset curves of the arc stray
                // by up to a third of a pixel here and there: only at 1 are
                // edge pixels held close.
                if (dpr == 1) {
                    EXPECT_LE(d.marked, 4) << where;
                }
            }
        }
    }
}

TEST(LineRasterTest, SparklineKeepsItsFrameUntilItsDataOrAppearanceChange)
{
    SparklineView view(NamedColor::Blue, 100);
    view.setData(wave(60));
    const QSize size(160, 44);
    const QImage first = renderView(view, size, 1, false);
    EXPECT_EQ(renderView(view, size, 1, false), first);
    QList<double> moved = wave(60);
    moved.append(moved.takeFirst());
    view.setData(moved);
    const QImage next = renderView(view, size, 1, false);
    EXPECT_NE(next, first);
    EXPECT_LE(compare(next, paintReference(size, 1, false, [&](QPainter& p) {
                  strokeSparkline(p, size, moved, NamedColor::Blue, false);
              })).marked,
              16);
    // The appearance is part of the frame.
    EXPECT_NE(renderView(view, size, 1, true), next);
}

} // namespace linerastertest
