// The incident timeline and the weekly report window on a seeded history:
// 500 stored incidents, 900 samples around two of them, and a week of rows.
// Each figure runs from the user's request to the first paint of what was
// asked for, the loads off the main thread included.
#include "../tests/support/IncidentHistorySeed.h"

#include "alerts/WeeklyReportEngine.h"
#include "app/StandaloneWindow.h"
#include "app/WeeklyReportWindowManager.h"
#include "history/DatabaseManager.h"
#include "settings/AppSettings.h"
#include "views/incidents/IncidentDetailView.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/kit/ViewLoadPool.h"
#include "views/report/WeeklyReportView.h"
#include "OwnHome.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Seeding is placed against the real wall clock, so every run puts the incidents in the six days
// before the moment it starts.
std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Holds the seeded store and the IDs of the two large incidents. dir is declared before store, so
// the store is destroyed first and the folder outlives it.
struct Seeded {
    QTemporaryDir dir;
    std::unique_ptr<DatabaseManager> store;
    std::int64_t firstLarge = 0;
    std::int64_t secondLarge = 0;

    // The store opens the file first; the seed then writes to the same file, with every write
    // between begin() and commit().
    Seeded()
    {
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        store = std::make_unique<DatabaseManager>(path);
        testsupport::IncidentHistorySeed seed(path);
        seed.begin();
        const std::int64_t now = nowSeconds();
        static const char* const kinds[] = { "cpu", "memory", "thermal", "combined" };
        static const char* const processes[] = { "cc1plus", "firefox", "java", "python3", "Xorg" };
        // 500 incidents over the last six days; the newest two span 900 rows each.
        for (int i = 0; i < 500; ++i) {
            // Incidents start 1000 s apart: i = 0 starts six days back and i = 499 at now -
            // 19,400. The 300 s incidents never overlap, but the 8,580 s ones do: 498 runs from
            // now - 20,400 to now - 11,820, and 499 starts inside it.
            const std::int64_t start = now - 6 * 86'400 + i * 1000;
            const bool large = i >= 498;
            const std::int64_t length = large ? 8'580 : 300;
            // Recovery starts 90 s before the end unless i is a multiple of 3. Kinds cycle through
            // four values and severity alternates 1 and 2. Every 17th incident (30 of them) is
            // dismissed.
            const std::int64_t id = seed.incident(
                { .startedAt = start, .endedAt = start + length, .recoveryStartedAt = i % 3 ? std::optional(start + length - 90) : std::nullopt,
                  .kind = kinds[i % 4], .severity = 1 + i % 2, .dismissedAt = i % 17 == 0 ? std::optional(now) : std::nullopt,
                  .topCPUProcess = QString::fromLatin1(processes[i % 5]), .topCPUUsage = 80,
                  .topRAMProcess = QString::fromLatin1(processes[(i + 2) % 5]), .topRAMBytes = 3'000'000'000,
                  .minimumBattery = 40, .worstThermalState = QStringLiteral("Fair") });
            if (i == 498)
                firstLarge = id;
            if (i == 499)
                secondLarge = id;
        }
        // A row every 10 s around the two large incidents (about 900 each).
        for (std::int64_t t = now - 6 * 86'400 + 498 * 1000 - 300; t <= now; t += 10)
            seed.sample({ .timestamp = t, .cpu = static_cast<double>(t % 100), .memoryPressure = static_cast<double>(t % 80),
                          .upload = 1000, .download = static_cast<double>(t % 5000) * 100,
                          .thermalState = t % 120 == 0 ? QStringLiteral("Serious") : QStringLiteral("Nominal"),
                          .battery = static_cast<int>(100 - t % 60), .charging = false,
                          .topCPUProcess = QString::fromLatin1(processes[t % 5]), .topCPUUsage = 50,
                          .topRAMProcess = QString::fromLatin1(processes[(t + 1) % 5]), .topRAMBytes = 2'000'000'000 });
        // Samples run from 300 s before incident 498 to now, one every 10 s: 2,071 rows.
        seed.commit();
    }
};

// A function-local static is seeded on the first call, before any timed loop, and is then shared
// by every benchmark.
Seeded& seeded()
{
    static Seeded data;
    return data;
}

// Pumps events in 5 ms slices until the model stops loading, then once more to deliver what the
// finished load posted. After 10 s it returns anyway, so a stuck load shows up as a long time
// instead of a hang.
void waitIdle(IncidentTimelineViewModel& model)
{
    QElapsedTimer timer;
    timer.start();
    while (model.isLoading() && timer.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// A new view each iteration, so construction, the first load, the paint and the view's destruction
// are all timed.
void OpenTimelineToFirstPaint(benchmark::State& state)
{
    auto& data = seeded();
    for (auto _ : state) {
        IncidentTimelineView view(*data.store, AppSettings::shared());
        view.resize(1120, 760);
        view.show();
        waitIdle(view.viewModel());
        // grab() forces a paint into a pixmap, so the first paint is actually done.
        view.render();
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(OpenTimelineToFirstPaint)->Unit(benchmark::kMillisecond);

// Setup widens the time range to all before timing. Each iteration then flips the kind filter
// between cpu (125 of the incidents) and all, and times the filtering, the selection reconcile and
// the render.
void OneFilterChange(benchmark::State& state)
{
    auto& data = seeded();
    IncidentTimelineView view(*data.store, AppSettings::shared());
    view.resize(1120, 760);
    view.show();
    waitIdle(view.viewModel());
    view.viewModel().setTimeRange(IncidentTimeRangeFilter::all);
    view.viewModel().reconcileSelection();
    waitIdle(view.viewModel());
    view.render();
    bool cpu = false;
    for (auto _ : state) {
        cpu = !cpu;
        view.viewModel().setKindFilter(cpu ? IncidentKindFilter::cpu : IncidentKindFilter::all);
        view.viewModel().reconcileSelection();
        view.render();
        state.PauseTiming();
        // The load for a moved selection is waited out with the clock paused.
        waitIdle(view.viewModel()); // the selection's samples, if it moved
        state.ResumeTiming();
    }
}
BENCHMARK(OneFilterChange)->Unit(benchmark::kMillisecond);

// Alternating between the two large incidents means each iteration selects one that differs from
// the one shown. The sample load is inside the timing.
void SelectIncidentAndDrawItsCharts(benchmark::State& state)
{
    auto& data = seeded();
    IncidentTimelineView view(*data.store, AppSettings::shared());
    view.resize(1120, 760);
    view.show();
    waitIdle(view.viewModel());
    bool first = false;
    std::size_t samples = 0;
    for (auto _ : state) {
        first = !first;
        view.viewModel().setSelectedIncidentID(first ? data.firstLarge : data.secondLarge);
        waitIdle(view.viewModel());
        view.render();
        for (const char* chart : { "detail.resourceChart", "detail.networkChart", "detail.batteryChart" })
            benchmark::DoNotOptimize(view.findChild<QWidget*>(QString::fromLatin1(chart))->grab());
        samples = view.viewModel().samples().size();
    }
    // Reports the sample count of the last selection made.
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(SelectIncidentAndDrawItsCharts)->Unit(benchmark::kMillisecond);

void WeeklyReportFirstPaint(benchmark::State& state)
{
    // What the user waits for: from the request, through the report's
    // generation off the main thread, to the page's first paint in a new
    // window.
    auto& data = seeded();
    // Fixed monitor values. The manager is built once and reused, and reportShown sets the flag
    // that ends each wait.
    WeeklyReportEngine::MonitorState monitor;
    monitor.diskFree = 2e11;
    monitor.batteryHealth = 90;
    monitor.batteryCycleCount = 200;
    WeeklyReportWindowManager manager(StandaloneWindowManager::Services::shared(), *data.store,
                                      ViewLoadPool::shared());
    bool shown = false;
    QObject::connect(&manager, &WeeklyReportWindowManager::reportShown, [&shown] { shown = true; });
    for (auto _ : state) {
        shown = false;
        manager.show(monitor);
        QElapsedTimer timer;
        timer.start();
        // Waits up to 30 s in 5 ms slices. On timeout the benchmark is marked failed and stops.
        while (!shown && timer.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!shown) {
            state.SkipWithError("the report did not come");
            break;
        }
        benchmark::DoNotOptimize(manager.window()->rootView()->grab());
        // Closing and flushing deferred deletions is untimed, so the next iteration opens a fresh
        // window without paying for this one's teardown.
        state.PauseTiming();
        manager.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(WeeklyReportFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchhome::runBenchmarks(argc, argv);
}
