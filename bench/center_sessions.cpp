// The Center's sessions section over a store with 30 sessions, the newest
// holding 10,800 samples (six hours at 2 s): the section from creation to
// its first paint (before its load arrives), and choosing the long session
// from request to drawn (load off the main thread, thinning, figures,
// evidence and the timeline).
#include "../tests/support/FakeClock.h"
#include "history/DatabaseManager.h"
#include "views/center/sessions/CorvantaSessionsView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// A fixed start for the fake clock, so that every run stores the same timestamps.
constexpr int64_t kStart = 1'760'000'000;

// 29 short sessions of 60 samples and a last one of 10,800. The clock moves 2 s per sample and 600
// s between sessions.
struct Store {
    Store()
        : clock(QDateTime::fromSecsSinceEpoch(kStart, Qt::UTC))
    {
        database = std::make_unique<DatabaseManager>(dir.filePath(QStringLiteral("history.sqlite")));
        for (int s = 0; s < 30; ++s) {
            const bool longOne = s == 29;
            database->startSession(QStringLiteral("Session %1").arg(s));
            const int samples = longOne ? 10'800 : 60;
            for (int i = 0; i < samples; ++i) {
                clock.advance(2);
                const double cpu = 50 + 45 * std::sin(i / 30.0);
                // CPU swings between 5 and 95; the battery value cycles from 40 to 89.
                database->insertSessionSample(cpu, 40, 1e11, i * 10.0, i * 100.0, 40 + (i % 50),
                                              MemoryPressureLevel::normal, QStringLiteral("Nominal"),
                                              QStringLiteral("cc1plus"), cpu / 2);
            }
            database->stopSession();
            if (longOne)
                longId = database->allSessions().front().id;
            clock.advance(600);
        }
    }

    QTemporaryDir dir;
    testsupport::FakeClock clock;
    std::unique_ptr<DatabaseManager> database;
    int64_t longId = 0;
};

Store& store()
{
    // Built on first use, which is inside a benchmark and so after main() has created the
    // QApplication.
    static Store shared;
    return shared;
}

void BM_SectionFirstPaint(benchmark::State& state)
{
    DatabaseManager& database = *store().database;
    for (auto _ : state) {
        // A new view each iteration. The load it starts is awaited with timing paused, so only
        // creation to first paint counts and loads do not overlap across iterations.
        CorvantaSessionsView view(CorvantaSessionsView::Services { database });
        view.resize(1000, 760);
        view.show();
        view.repaint();
        state.PauseTiming();
        view.model().waitForLoad();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SectionFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ChooseLongSession(benchmark::State& state)
{
    CorvantaSessionsView view(CorvantaSessionsView::Services { *store().database });
    view.resize(1000, 760);
    view.show();
    view.model().waitForLoad();
    // The last listed session serves as the one to switch back to.
    const int64_t other = view.model().sessions().back().id;
    for (auto _ : state) {
        view.model().select(store().longId);
        view.model().waitForLoad();
        view.repaint();
        state.PauseTiming();
        // Switching away, untimed, makes the next selection of the long session a real change that
        // loads again.
        view.model().select(other);
        view.model().waitForLoad();
        state.ResumeTiming();
    }
    state.counters["samples"] = 10'800;
}
BENCHMARK(BM_ChooseLongSession)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Forced offscreen, and UTC, so that dates are formatted the same wherever the benchmark runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
