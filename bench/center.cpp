// The Center window on a seeded history (30 days of rows every 10 s and 500
// incidents): opening it on the overview to its first paint, switching to
// each section, the overview's refresh after one publication of the monitor,
// and the whole application's processor time with the Center open.
#include "app/AppDelegate.h"
#include "views/center/CorvantaCenterOverviewView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "OwnHome.h"
#include "ProcessTime.h"
#include "SeededCenter.h"

#include <cmath>

namespace {

using benchmachine::readings;

struct Fixture : benchcenter::SeededCenter {
    void paint()
    {
        QPainter painter(&image);
        manager->window()->render(&painter);
        benchmark::DoNotOptimize(image.bits());
    }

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

// The application in this process at the 2 s refresh, with the Center open
// on its overview; the figure is the whole process's processor time as a
// share of one core.
void WholeProgramWithTheCenterOpen(benchmark::State& state)
{
    static AppDelegate* delegate = [] {
        auto* d = new AppDelegate;
        d->applicationDidFinishLaunching({});
        benchtime::runEventLoop(5); // start-up
        return d;
    }();
    for (auto _ : state) {
        delegate->showCorvantaCenter();
        benchtime::runEventLoop(3);
        const double seconds = benchtime::runSeconds();
        const double before = benchtime::processSeconds();
        benchtime::runEventLoop(seconds);
        const double used = benchtime::processSeconds() - before;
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
