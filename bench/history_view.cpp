// The history view on a month of history (30 days at one row every 10 s,
// 259,200 rows): a range from request to drawn, and one pointer move over a
// chart.
#include "../tests/support/FakeClock.h"
#include "../tests/views/history/HistorySeed.h"
#include "history/DatabaseManager.h"
#include "views/history/HistoryChart.h"
#include "views/history/HistoryView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <benchmark/benchmark.h>
#include <memory>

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

Month& month()
{
    static Month shared;
    return shared;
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
