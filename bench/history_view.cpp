// The history view on a month of history (30 days at one row every 10 s,
// 259,200 rows): a range from request to drawn, one pointer move over a
// chart (also while another 30-day load runs), and leaving the view while
// its month-long loads run.
#include "../tests/support/FakeClock.h"
#include "../tests/views/history/HistorySeed.h"
#include "history/DatabaseManager.h"
#include "views/history/HistoryChart.h"
#include "views/history/HistoryView.h"
#include "views/kit/ViewLoadPool.h"

#include <QApplication>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using historyseed::kNow;

struct Month {
    Month()
        : clock(QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC))
    {
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        database = std::make_unique<DatabaseManager>(path);
        historyseed::Connection raw(path);
        raw.seedHistory(kNow - historyseed::kMonth + historyseed::kStep, kNow + historyseed::kStep);
        raw.addSession(QStringLiteral("Night run"), kNow - 86400, kNow - 86000, 200);
        view = std::make_unique<HistoryView>(HistoryView::Services { *database });
        view->resize(860, 900);
        view->show();
        view->model().waitForLoad();
    }

    QTemporaryDir dir;
    testsupport::FakeClock clock;
    std::unique_ptr<DatabaseManager> database;
    std::unique_ptr<HistoryView> view;
};

std::unique_ptr<Month>& monthSlot()
{
    static std::unique_ptr<Month> shared;
    return shared;
}

Month& month()
{
    auto& shared = monthSlot();
    if (!shared)
        shared = std::make_unique<Month>();
    return *shared;
}

// Request, load off the main thread, apply, and paint the view.
void showRange(HistoryView& view, TimeRange range)
{
    view.model().setSelectedRange(range);
    view.model().waitForLoad();
    view.repaint();
}

void BM_Range24h(benchmark::State& state)
{
    HistoryView& view = *month().view;
    for (auto _ : state)
        showRange(view, TimeRange::hours24);
    state.counters["rows"] = static_cast<double>(view.model().rowCount());
}
BENCHMARK(BM_Range24h)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Range30d(benchmark::State& state)
{
    HistoryView& view = *month().view;
    for (auto _ : state)
        showRange(view, TimeRange::days30);
    state.counters["rows"] = static_cast<double>(view.model().rowCount());
}
BENCHMARK(BM_Range30d)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One pointer move over the CPU chart on 30 days: the nearest of all rows,
// the rule and its read-out, and the chart painted again.
void BM_HoverMove(benchmark::State& state)
{
    HistoryView& view = *month().view;
    showRange(view, TimeRange::days30);
    HistoryChart* chart = view.chart(HoveredChartType::cpu);
    const QRectF plot = chart->chart()->plotArea();
    int step = 0;
    for (auto _ : state) {
        const qreal x = plot.left() + 1 + (step++ % 97) * (plot.width() - 2) / 97.0;
        const QPointF at = chart->mapFromScene(QPointF(x, plot.center().y()));
        QMouseEvent move(QEvent::MouseMove, at, chart->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart->viewport(), &move);
        chart->viewport()->repaint();
    }
}
BENCHMARK(BM_HoverMove)->Unit(benchmark::kMicrosecond);

// The same move while a 30-day load runs all the time on another thread:
// the rows the charts do not plot are read from the store, which the load
// takes one step at a time. The budget of a move is 2 ms; "max_ms" is the
// slowest move.
void BM_HoverMoveDuring30dLoad(benchmark::State& state)
{
    HistoryView& view = *month().view;
    showRange(view, TimeRange::days30);
    HistoryChart* chart = view.chart(HoveredChartType::cpu);
    const QRectF plot = chart->chart()->plotArea();

    std::atomic_bool done { false };
    std::atomic_int loads { 0 };
    const HistoryLoader loader = historyLoader(*month().database);
    std::thread load([&] {
        HistoryLoadRequest request;
        request.range = TimeRange::days30;
        while (!done) {
            benchmark::DoNotOptimize(loader.load(request, [&done] { return done.load(); }));
            ++loads;
        }
    });

    int step = 0;
    double slowest = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        const qreal x = plot.left() + 1 + (step++ % 89) * (plot.width() - 2) / 89.0;
        const QPointF at = chart->mapFromScene(QPointF(x, plot.center().y()));
        QMouseEvent move(QEvent::MouseMove, at, chart->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart->viewport(), &move);
        chart->viewport()->repaint();
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    done = true;
    load.join();
    state.counters["max_ms"] = slowest;
    state.counters["loads"] = loads.load();
}
BENCHMARK(BM_HoverMoveDuring30dLoad)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The store's part of such a move: reading one row that the charts do not
// plot, alone and while a 30-day load runs all the time on another thread.
void BM_RowRead(benchmark::State& state)
{
    HistoryView& view = *month().view;
    showRange(view, TimeRange::days30);
    const HistoryLoader loader = historyLoader(*month().database);
    std::atomic_bool done { false };
    std::atomic_int loads { 0 };
    std::thread load;
    if (state.range(0)) {
        load = std::thread([&] {
            HistoryLoadRequest request;
            request.range = TimeRange::days30;
            while (!done) {
                benchmark::DoNotOptimize(loader.load(request, [&done] { return done.load(); }));
                ++loads;
            }
        });
    }
    size_t index = 1;
    double slowest = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        index = (index + 7919) % view.model().rowCount();
        benchmark::DoNotOptimize(view.model().snapshotAt(index));
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    done = true;
    if (load.joinable())
        load.join();
    state.counters["max_ms"] = slowest;
    state.counters["loads"] = loads.load();
}
BENCHMARK(BM_RowRead)->ArgName("during30dLoad")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Leaving the view after 30d, 1h and 30d were chosen, while their loads run:
// what the user waits for is the view going away.
void BM_LeaveDuring30dLoads(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<HistoryView>(HistoryView::Services { *month().database });
        view->resize(860, 900);
        view->show();
        view->model().setSelectedRange(TimeRange::days30);
        view->model().setSelectedRange(TimeRange::hour1);
        view->model().setSelectedRange(TimeRange::days30);
        state.ResumeTiming();
        view.reset();
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        ViewLoadPool::shared()->waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LeaveDuring30dLoads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The view and its store go while the application is still there, once
    // the loads they left behind have ended.
    QThreadPool::globalInstance()->waitForDone();
    ViewLoadPool::shared()->waitForDone();
    monthSlot().reset();
    return 0;
}
