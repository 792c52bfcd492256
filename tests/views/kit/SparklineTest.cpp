#include "views/kit/SparklineView.h"

#include "support/ChartPictures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(SparklineTest, GeometryOfTheSingleSeries)
{
    // Spacing: two or more points span the width; the first is on the left edge.
    EXPECT_DOUBLE_EQ(Sparklines::stepX(120, 0), 120);
    EXPECT_DOUBLE_EQ(Sparklines::stepX(120, 1), 120);
    EXPECT_DOUBLE_EQ(Sparklines::stepX(120, 2), 120);
    EXPECT_DOUBLE_EQ(Sparklines::stepX(118, 60), 2);

    struct Case {
        double value, maxScale, y; // in a frame 40 high
    };
    const Case cases[] = {
        { 0, 100, 40 },    { 100, 100, 0 },  { 50, 100, 20 },  { 130, 100, 0 },  { -5, 100, 40 },
        { kNaN, 100, 40 }, { kInf, 100, 0 }, { -kInf, 100, 40 },
        // A scale below 1 draws against 1, after clamping to the scale itself.
        { 0.8, 0.5, 20 },  { 3, 0, 40 },     { 0.5, kNaN, 20 },
    };
    for (const Case& c : cases) {
        const auto points = Sparklines::points({ c.value, c.value }, 120, 40, c.maxScale);
        ASSERT_EQ(points.size(), 2);
        EXPECT_DOUBLE_EQ(points[0].y(), c.y) << c.value << " / " << c.maxScale;
        EXPECT_EQ(points[0].x(), 0);
        EXPECT_EQ(points[1].x(), 120);
    }
    EXPECT_EQ(Sparklines::gridLines(30), (std::array<qreal, 2> { 10, 20 }));
}

TEST(SparklineTest, NetworkLinesAreNotClampedButStayFinite)
{
    const QList<SystemMonitor::NetworkSample> data {
        { 0, 0 }, { 500, 2000 }, { kNaN, kInf }, { -100, 1e300 },
    };
    const auto up = Sparklines::networkPoints(data, Sparklines::Direction::up, 90, 40, 1000);
    const auto down = Sparklines::networkPoints(data, Sparklines::Direction::down, 90, 40, 1000);
    ASSERT_EQ(up.size(), 4);
    EXPECT_DOUBLE_EQ(up[1].y(), 20);
    EXPECT_DOUBLE_EQ(down[1].y(), -40); // twice the scale: above the top edge
    EXPECT_DOUBLE_EQ(up[2].y(), 40);    // NaN as 0
    EXPECT_DOUBLE_EQ(up[3].y(), 44);    // below the bottom edge
    EXPECT_DOUBLE_EQ(up[3].x(), 90);
    for (const QPointF& point : down)
        EXPECT_TRUE(std::isfinite(point.y()));
    // An idle network with scale 0 lies on the bottom edge.
    for (const QPointF& point : Sparklines::networkPoints({ { 0, 0 }, { 0, 0 } }, Sparklines::Direction::down, 90, 40, 0))
        EXPECT_DOUBLE_EQ(point.y(), 40);
}

// A sparkline keeps its last frame for repaints while its data stay: after a
// run of new data it shows, pixel for pixel, what a fresh one shows of the
// last data.
TEST(SparklineTest, ShowsOnlyItsCurrentDataAfterChanges)
{
    const QList<QList<double>> sets { { 10, 90, 30, 70 }, { 90, 10, 70, 30 }, { 50, 50, 0, 100 } };
    SparklineView changed;
    changed.resize(120, 40);
    QImage first;
    for (const QList<double>& data : sets) {
        changed.setData(data);
        const QImage shown = testsupport::widgetPicture(changed);
        if (first.isNull())
            first = shown;
    }
    SparklineView fresh;
    fresh.resize(120, 40);
    fresh.setData(sets.back());
    const QImage expected = testsupport::widgetPicture(fresh);
    EXPECT_EQ(testsupport::difference(testsupport::widgetPicture(changed), expected).pixels, 0);
    EXPECT_GT(testsupport::difference(first, expected).pixels, 20);

    using Sample = SystemMonitor::NetworkSample;
    const QList<QList<Sample>> traffic { { { 100, 900 }, { 900, 100 }, { 500, 500 } },
                                         { { 900, 100 }, { 100, 900 }, { 0, 1000 } } };
    NetworkSparklineView network;
    network.resize(120, 40);
    for (const QList<Sample>& data : traffic) {
        network.setData(data, 1000);
        testsupport::widgetPicture(network);
    }
    NetworkSparklineView freshNetwork;
    freshNetwork.resize(120, 40);
    freshNetwork.setData(traffic.back(), 1000);
    EXPECT_EQ(testsupport::difference(testsupport::widgetPicture(network), testsupport::widgetPicture(freshNetwork)).pixels, 0);
}
