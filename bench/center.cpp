// The Center window on a seeded history (30 days of rows every 10 s and 500
// incidents): opening it on the overview to its first paint, switching to
// each section, the overview's refresh after one publication of the monitor,
// and the whole application's processor time with the Center open.
#include "../tests/support/IncidentHistorySeed.h"

#include "app/AppDelegate.h"
#include "app/CorvantaCenterWindowManager.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "history/DatabaseManager.h"
#include "services/AIQuotaStore.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/CorvantaCenterView.h"
#include "views/incidents/IncidentTimelineView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "BusyMachine.h"
#include "OwnHome.h"

#include <cmath>
#include <cstdlib>
#include <sys/resource.h>

namespace {

using benchmachine::readings;

struct Fixture : benchmachine::Machine {
    Fixture()
    {
        const QString path = folder.filePath(QStringLiteral("history.sqlite"));
        store = std::make_unique<DatabaseManager>(path);
        testsupport::IncidentHistorySeed seed(path);
        seed.begin();
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        static const char* const kinds[] = { "cpu", "memory", "thermal", "combined" };
        static const char* const processes[] = { "cc1plus", "firefox", "java", "python3", "Xorg" };
        for (std::int64_t t = now - 30 * 86'400; t <= now; t += 10)
            seed.sample({ .timestamp = t, .cpu = static_cast<double>(t % 100),
                          .memoryPressure = static_cast<double>(t % 80), .upload = 1000,
                          .download = static_cast<double>(t % 5000) * 100, .thermalState = QStringLiteral("Nominal"),
                          .battery = static_cast<int>(100 - t % 60), .charging = false,
                          .topCPUProcess = QString::fromLatin1(processes[t % 5]), .topCPUUsage = 50,
                          .topRAMProcess = QString::fromLatin1(processes[(t + 1) % 5]),
                          .topRAMBytes = 2'000'000'000 });
        for (int i = 0; i < 500; ++i) {
            const std::int64_t start = now - 29 * 86'400 + i * 5000;
            seed.incident({ .startedAt = start, .endedAt = start + 300,
                            .recoveryStartedAt = i % 3 ? std::optional(start + 210) : std::nullopt,
                            .kind = kinds[i % 4], .severity = 1 + i % 2,
                            .dismissedAt = i % 17 == 0 ? std::optional(now) : std::nullopt,
                            .topCPUProcess = QString::fromLatin1(processes[i % 5]), .topCPUUsage = 80 });
        }
        seed.commit();

        manager = std::make_unique<CorvantaCenterWindowManager>(
            StandaloneWindowManager::Services { coordinator, settings, defaults },
            CorvantaCenterServices { *store, settings, defaults, AIQuotaStore::shared(), &pool, {} });
    }

    // Lets every load of the open sections come back.
    void settle()
    {
        pool.waitForDone();
        QCoreApplication::processEvents();
        if (CorvantaCenterView* root = manager->rootView())
            if (auto* timeline = qobject_cast<IncidentTimelineView*>(root->detailView())) {
                QElapsedTimer timer;
                timer.start();
                while (timeline->viewModel().isLoading() && timer.elapsed() < 10'000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        pool.waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void paint()
    {
        QPainter painter(&image);
        manager->window()->render(&painter);
        benchmark::DoNotOptimize(image.bits());
    }

    std::unique_ptr<DatabaseManager> store;
    QThreadPool pool;
    StandaloneWindowActivationCoordinator coordinator;
    std::unique_ptr<CorvantaCenterWindowManager> manager;
    QImage image { 1280, 820, QImage::Format_ARGB32_Premultiplied };
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

void OpenOnOverviewToFirstPaint(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.manager->show(*f.monitor, CorvantaCenterSection::overview);
        f.paint();
        state.PauseTiming();
        f.settle(); // the weekly report fills in after the first paint
        f.manager->window()->close();
        f.settle();
        state.ResumeTiming();
    }
}

void SwitchSection(benchmark::State& state)
{
    Fixture& f = fixture();
    const auto target = CorvantaCenterSections::allCases[static_cast<std::size_t>(state.range(0))];
    const auto from = target == CorvantaCenterSection::overview ? CorvantaCenterSection::incidents
                                                                : CorvantaCenterSection::overview;
    f.manager->show(*f.monitor, from);
    f.settle();
    for (auto _ : state) {
        f.manager->navigation().selection = target;
        f.paint();
        state.PauseTiming();
        f.settle();
        f.manager->navigation().selection = from;
        f.settle();
        state.ResumeTiming();
    }
    state.SetLabel(CorvantaCenterSections::rawValue(target).toStdString());
    f.manager->window()->close();
    f.settle();
}

void OverviewRefreshOnOnePublication(benchmark::State& state, bool paint)
{
    Fixture& f = fixture();
    f.manager->show(*f.monitor, CorvantaCenterSection::overview);
    f.settle();
    auto* overview = qobject_cast<CorvantaCenterOverviewView*>(f.manager->rootView()->detailView());
    int step = 60;
    for (auto _ : state) {
        state.PauseTiming();
        f.monitor->publish(readings(++step));
        state.ResumeTiming();
        // The queued refresh that the publication scheduled.
        QCoreApplication::sendPostedEvents(overview, QEvent::MetaCall);
        if (paint)
            f.paint();
    }
    f.manager->window()->close();
    f.settle();
}

double processSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop, sleeping while nothing happens.
void runEventLoop(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(qint64(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

double runSeconds()
{
    if (const char* text = std::getenv("CORVANTA_BENCH_SECONDS")) {
        const double value = std::strtod(text, nullptr);
        if (value >= 5)
            return value;
    }
    return 30;
}

// The application in this process at the 2 s refresh, with the Center open
// on its overview; the figure is the whole process's processor time as a
// share of one core.
void WholeProgramWithTheCenterOpen(benchmark::State& state)
{
    static AppDelegate* delegate = [] {
        auto* d = new AppDelegate;
        d->applicationDidFinishLaunching({});
        runEventLoop(5); // start-up
        return d;
    }();
    for (auto _ : state) {
        delegate->showCorvantaCenter();
        runEventLoop(3);
        const double seconds = runSeconds();
        const double before = processSeconds();
        runEventLoop(seconds);
        const double used = processSeconds() - before;
        state.counters["core_percent"] = used / seconds * 100.0;
        state.counters["center_open"] = CorvantaCenterWindowManager::shared().window() ? 1 : 0;
    }
}

} // namespace

BENCHMARK(OpenOnOverviewToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchSection)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverviewRefreshOnOnePublication, Refresh, false)->Unit(benchmark::kMillisecond);
// The same followed by painting the whole window.
BENCHMARK_CAPTURE(OverviewRefreshOnOnePublication, RefreshAndPaint, true)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeProgramWithTheCenterOpen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    // A home of its own, at the default 2 s refresh.
    return benchhome::runBenchmarks(argc, argv);
}
