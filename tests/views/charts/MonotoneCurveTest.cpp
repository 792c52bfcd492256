/*
 * Tests a monotone cubic curve used to draw chart lines. tangents() gives one slope per data
 * point, sample() turns the points into a dense, x-ordered polyline whose density follows the
 * chart's pixel width, and valueAt() evaluates the same curve at any x from the points and their
 * tangents. The tests first compare tangents with hand-worked Fritsch–Carlson numbers. They then
 * check sampled curves against their data: each sample stays between the two data values around
 * it, moves one way only across each piece, keeps every data point exactly, and stays finite and
 * ordered on NaN, infinite, unordered or repeated input.
 */
#include "views/charts/MonotoneCurve.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Builds the point list from brace pairs, so that each case reads as a list of {x, y}.
QList<QPointF> pts(std::initializer_list<std::pair<double, double>> list)
{
    QList<QPointF> out;
    for (const auto& [x, y] : list)
        out << QPointF(x, y);
    return out;
}

// Every sample between two data points lies between their values, and the
// samples of a piece move in one direction only.
void expectShapePreserving(const QList<QPointF>& data, const QList<QPointF>& samples)
{
    // s is one cursor into samples, shared by all pieces. Samples must be in x order, so each
    // piece resumes where the previous one stopped and the whole walk is linear.
    qsizetype s = 0;
    for (qsizetype k = 0; k + 1 < data.size(); ++k) {
        const QPointF a = data[k];
        const QPointF b = data[k + 1];
        const double lo = std::min(a.y(), b.y());
        const double hi = std::max(a.y(), b.y());
        // Skips samples left of this piece. The sample at the previous piece's end is not skipped,
        // because its x equals a.x(), so a shared data point is checked in both pieces.
        while (s < samples.size() && samples[s].x() < a.x())
            ++s;
        // Starting from the piece's first data value means the first sample is also held to the
        // one-direction rule.
        double previous = a.y();
        for (; s < samples.size() && samples[s].x() <= b.x(); ++s) {
            const double y = samples[s].y();
            // lo and hi come from the two data values, so any overshoot past either end of a piece
            // fails here.
            ASSERT_GE(y, lo) << "piece " << k << " at x " << samples[s].x();
            ASSERT_LE(y, hi) << "piece " << k << " at x " << samples[s].x();
            // The piece's direction decides the check. A flat piece takes the rising branch, and
            // since lo equals hi there, its samples are pinned to the plateau value. The 1e-12
            // allows for rounding.
            if (b.y() >= a.y())
                ASSERT_GE(y, previous - 1e-12);
            else
                ASSERT_LE(y, previous + 1e-12);
            previous = y;
            // Stops without incrementing, so the sample at b.x() is also the first sample of the
            // next piece.
            if (samples[s].x() == b.x())
                break;
        }
    }
}

} // namespace

TEST(MonotoneCurve, TangentsFollowFritschCarlson)
{
    struct Case {
        const char* name;
        QList<QPointF> points;
        std::vector<double> tangents;
    };
    // Ends take their one neighbouring secant. Inside, a sign change of the secants gives 0; for
    // example 1 then −1 at the peak. Otherwise the tangent is the mean of the secants, so 1 and 2
    // give 1.5. One point yields the single tangent 0, and no points yield none.
    const Case cases[] = {
        { "straight line", pts({ { 0, 0 }, { 1, 1 }, { 2, 2 } }), { 1, 1, 1 } },
        { "peak gets a flat tangent", pts({ { 0, 0 }, { 1, 1 }, { 2, 0 } }), { 1, 0, -1 } },
        { "plateau pieces are flat", pts({ { 0, 0 }, { 1, 100 }, { 2, 100 }, { 3, 0 } }), { 100, 0, 0, -100 } },
        { "mean of secants inside", pts({ { 0, 0 }, { 1, 1 }, { 3, 5 } }), { 1, 1.5, 2 } },
        // d = 10 then 0.1: the mean 5.05 makes α = 50.5, β = 1 on the
        // second piece, so both are scaled by 3 / √(50.5² + 1²).
        { "steep into shallow is limited",
          pts({ { 0, 0 }, { 1, 10 }, { 2, 10.1 } }),
          { 10, 3 * 50.5 / std::sqrt(50.5 * 50.5 + 1) * 0.1, 3 * 1 / std::sqrt(50.5 * 50.5 + 1) * 0.1 } },
        { "one point", pts({ { 5, 5 } }), { 0 } },
        { "no points", {}, {} },
    };
    for (const Case& c : cases) {
        // The sizes are compared first, so that a wrong count stops the case before the loop
        // indexes past the shorter vector.
        const std::vector<double> m = MonotoneCurve::tangents(c.points);
        ASSERT_EQ(m.size(), c.tangents.size()) << c.name;
        for (std::size_t i = 0; i < m.size(); ++i)
            EXPECT_NEAR(m[i], c.tangents[i], 1e-12) << c.name << " tangent " << i;
    }
}

TEST(MonotoneCurve, NeverSwingsPastTheDataOnShapesThatMakeSplinesOvershoot)
{
    const struct {
        const char* name;
        QList<QPointF> points;
    } cases[] = {
        { "step to full load and back", pts({ { 0, 0 }, { 10, 100 }, { 20, 100 }, { 30, 0 }, { 40, 0 }, { 50, 100 } }) },
        { "single spike", pts({ { 0, 5 }, { 1, 5 }, { 2, 100 }, { 3, 5 }, { 4, 5 } }) },
        { "steep then shallow", pts({ { 0, 0 }, { 1, 99 }, { 2, 100 }, { 3, 100 } }) },
        { "uneven spacing", pts({ { 0, 0 }, { 0.1, 100 }, { 50, 98 }, { 50.2, 0 } }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 800 is the chart width in pixels. Every case's data lies within 0..100, so any sample
        // outside that range is overshoot.
        const QList<QPointF> samples = MonotoneCurve::sample(c.points, 800);
        for (const QPointF& p : samples) {
            EXPECT_GE(p.y(), 0.0);
            EXPECT_LE(p.y(), 100.0);
        }
        expectShapePreserving(c.points, samples);
    }
}

TEST(MonotoneCurve, RandomPercentagesStayShapePreservingAndPassThroughEveryPoint)
{
    // The fixed seed makes the random data the same on each run, so a failure can be reproduced.
    QRandomGenerator random(1234);
    for (int round = 0; round < 20; ++round) {
        QList<QPointF> data;
        double x = 0;
        for (int i = 0; i < 60; ++i) {
            // bounded(30) yields 0..29, so x grows by 1 to 30 and never repeats.
            x += 1 + random.bounded(30);
            // Many repeats of 0 and 100, as load data has.
            const int kind = random.bounded(4);
            // kind 0 gives 0, kind 1 gives 100, and kinds 2 and 3 give a uniform value in [0,
            // 100). About half the points therefore sit on a bound, next to other points on the
            // same bound.
            data << QPointF(x, kind == 0 ? 0.0 : kind == 1 ? 100.0 : random.bounded(100.0));
        }
        const QList<QPointF> samples = MonotoneCurve::sample(data, 640);
        expectShapePreserving(data, samples);
        // contains() compares exactly, so data points must come through unchanged, not recomputed
        // from the curve.
        for (const QPointF& p : data)
            EXPECT_TRUE(samples.contains(p)) << "data point " << p.x() << " missing";
        EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end(),
                                   [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    }
}

TEST(MonotoneCurve, SamplesAboutEveryTwoPixels)
{
    QList<QPointF> data;
    // 300 points 10 apart, spanning 2990. Values jump around, for example i = 3 gives 111 % 100 =
    // 11.
    for (int i = 0; i < 300; ++i)
        data << QPointF(i * 10.0, (i * 37) % 100);
    const QList<QPointF> dense = MonotoneCurve::sample(data, 800);
    // Every data point, plus about one per two pixels between them (each
    // piece rounds its share up).
    EXPECT_GE(dense.size(), 400);
    EXPECT_LE(dense.size(), 300 + 400 + 300);
    // The largest allowed step is span × kPixelsPerSample / width, which is the x distance of that
    // many pixels at width 800.
    const double span = data.back().x() - data.front().x();
    for (qsizetype i = 1; i < dense.size(); ++i)
        EXPECT_LE(dense[i].x() - dense[i - 1].x(), span * MonotoneCurve::kPixelsPerSample / 800 + 1e-9);

    // A wider chart gets more samples; a narrow one never fewer than the data.
    EXPECT_GT(MonotoneCurve::sample(data, 1600).size(), dense.size());
    EXPECT_EQ(MonotoneCurve::sample(data, 10).size(), data.size()); // pieces already under 2 px
}

TEST(MonotoneCurve, OddInputNeverBreaksTheCurve)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An empty input gives an empty output. A single point comes back as itself, and two points
    // come back as the same two points, with nothing added between them.
    EXPECT_TRUE(MonotoneCurve::sample({}, 800).isEmpty());
    EXPECT_EQ(MonotoneCurve::sample(pts({ { 3, 4 } }), 800), pts({ { 3, 4 } }));
    EXPECT_EQ(MonotoneCurve::sample(pts({ { 0, 1 }, { 1, 2 } }), 800), pts({ { 0, 1 }, { 1, 2 } }));

    // Values that are not numbers are left out.
    const QList<QPointF> withNan = MonotoneCurve::sample(pts({ { 0, 0 }, { 1, nan }, { 2, 50 }, { inf, 3 }, { 3, 100 } }), 100);
    for (const QPointF& p : withNan) {
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        // Only data at x ≤ 2 bounds this part: (0, 0) and (2, 50).
        if (p.x() <= 2) { // the curve runs from (0, 0) to (2, 50) as if (1, NaN) were not there
            EXPECT_LE(p.y(), 50);
        }
    }
    // The non-finite points are dropped, so the ends are the first and last finite points; (inf,
    // 3) does not become the end.
    EXPECT_EQ(withNan.front(), QPointF(0, 0));
    EXPECT_EQ(withNan.back(), QPointF(3, 100));

    // Out of order: drawn in x order.
    const QList<QPointF> unordered = MonotoneCurve::sample(pts({ { 2, 20 }, { 0, 0 }, { 1, 10 } }), 100);
    EXPECT_TRUE(std::is_sorted(unordered.begin(), unordered.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    EXPECT_EQ(unordered.front(), QPointF(0, 0));
    EXPECT_EQ(unordered.back(), QPointF(2, 20));

    // Two points at one time (a clock set back): a jump, never NaN.
    const QList<QPointF> repeated = MonotoneCurve::sample(pts({ { 0, 0 }, { 1, 40 }, { 1, 80 }, { 2, 10 } }), 100);
    for (const QPointF& p : repeated) {
        EXPECT_TRUE(std::isfinite(p.y()));
        EXPECT_GE(p.y(), 0.0);
        EXPECT_LE(p.y(), 80.0);
    }
    // Both values at x = 1 stay, so the curve jumps straight up there instead of dividing by a
    // zero-width piece.
    EXPECT_TRUE(repeated.contains(QPointF(1, 40)));
    EXPECT_TRUE(repeated.contains(QPointF(1, 80)));

    // A width that is not a number still draws the data points.
    EXPECT_EQ(MonotoneCurve::sample(pts({ { 0, 0 }, { 1, 1 }, { 2, 0 } }), nan).size(), 3);
}

TEST(MonotoneCurve, ValueAtMatchesSamplesAndHoldsTheEndsOutside)
{
    const QList<QPointF> data = pts({ { 0, 10 }, { 10, 60 }, { 20, 30 } });
    const std::vector<double> m = MonotoneCurve::tangents(data);
    // Before the first x, valueAt holds the first value, and past the last x it holds the last
    // value.
    EXPECT_EQ(MonotoneCurve::valueAt(data, m, -5), 10);
    EXPECT_EQ(MonotoneCurve::valueAt(data, m, 25), 30);
    // At a data x the result is that point's value exactly, not just close to it.
    EXPECT_EQ(MonotoneCurve::valueAt(data, m, 10), 60);
    // valueAt agrees with every sample to 1e-9, so both evaluate the same curve.
    for (const QPointF& p : MonotoneCurve::sample(data, 100))
        EXPECT_NEAR(MonotoneCurve::valueAt(data, m, p.x()), p.y(), 1e-9);
}
