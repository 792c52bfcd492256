// The history and session charts smooth up to 300 points for a chart about
// 800 pixels wide on every rebuild.
#include "views/charts/MonotoneCurve.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <cstdint>

static void MonotoneCurve300PointsFor800Pixels(benchmark::State& state)
{
    QRandomGenerator random(42);
    QList<QPointF> points;
    for (int i = 0; i < 300; ++i)
        points << QPointF(1765800000.0 + 10 * i, random.bounded(100.0));
    for (auto _ : state) {
        QList<QPointF> sampled = MonotoneCurve::sample(points, 800);
        benchmark::DoNotOptimize(sampled.data());
    }
}
BENCHMARK(MonotoneCurve300PointsFor800Pixels)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
