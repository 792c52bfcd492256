// The popover's dashboard: building and first painting the detailed style,
// refreshing its live parts after one publication of the monitor, and the
// whole application's processor time with the popover shown and closed.
#include "app/AppDelegate.h"
#include "app/DashboardPopover.h"
#include "monitoring/SystemMonitor.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "views/dashboard/DashboardView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "BusyMachine.h"
#include "OwnHome.h"
#include "ProcessTime.h"

#include <cmath>

namespace {

using benchmachine::readings;

struct Fixture : benchmachine::Machine {
    Fixture() { settings.dashboardStyle = DashboardStyle::detailed; }

    std::unique_ptr<DashboardView> makeView()
    {
        DashboardView::Services services;
        services.settings = &settings;
        return std::make_unique<DashboardView>(*monitor, services);
    }
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

void BuildAndFirstPaintDetailed(benchmark::State& state)
{
    Fixture& f = fixture();
    QImage image(404, 806, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<DashboardView> view = f.makeView();
        view->resize(view->sizeHint());
        QPainter painter(&image);
        view->render(&painter);
        benchmark::DoNotOptimize(image.bits());
    }
}

void RefreshOnePublication(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<DashboardView> view = f.makeView();
    view->resize(view->sizeHint());
    view->show();
    QCoreApplication::processEvents();
    int step = 60;
    for (auto _ : state) {
        state.PauseTiming();
        f.monitor->publish(readings(++step));
        state.ResumeTiming();
        // The queued refresh that the publication scheduled.
        QCoreApplication::sendPostedEvents(view.get(), QEvent::MetaCall);
        benchmark::DoNotOptimize(view->state().cpuUsage);
    }
}

// The application in this process, started as main() starts it, run for a
// while with the popover closed and then shown; the figure is the
// processor time of the whole process as a share of one core.
void WholeProgramAtOneSecond(benchmark::State& state, bool popoverShown)
{
    static AppDelegate* delegate = [] {
        auto* d = new AppDelegate;
        d->applicationDidFinishLaunching({});
        benchtime::runEventLoop(5); // start-up
        return d;
    }();
    for (auto _ : state) {
        if (popoverShown)
            delegate->showDashboardPopover();
        benchtime::runEventLoop(2);
        const double seconds = benchtime::runSeconds();
        const double before = benchtime::processSeconds();
        benchtime::runEventLoop(seconds);
        const double used = benchtime::processSeconds() - before;
        state.counters["core_percent"] = used / seconds * 100.0;
        state.counters["popover_shown"] = delegate->popover()->isShown() ? 1 : 0;
        if (popoverShown)
            delegate->popover()->performClose();
        benchtime::runEventLoop(1);
    }
}

} // namespace

BENCHMARK(BuildAndFirstPaintDetailed)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshOnePublication)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgramAtOneSecond, PopoverClosed, false)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeProgramAtOneSecond, PopoverShown, true)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    // A home of its own, with the 1-second refresh.
    return benchhome::runBenchmarks(argc, argv, "High (Every 1s)");
}
