// The Center overview's live cards: what one publication of the monitor
// costs the live activity charts and the top process panels, without and
// with painting them.
#include "monitoring/SystemMonitor.h"
#include "views/center/overview/CenterActivitySection.h"
#include "views/center/overview/CenterTopProcessesSection.h"
#include "OwnHome.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The monitor's published values after publication `step`: histories that
// move on by one sample, leaders whose shares change and, every few steps,
// change places.
void publishStep(SystemMonitor& monitor, int step)
{
    // Works on copies of the published histories, appends one sample to each, trims them and
    // assigns them back. The fields are written directly, without going through publish().
    QList<double> cpu = monitor.cpuHistory;
    QList<SystemMonitor::NetworkSample> network = monitor.networkHistory;
    // The sine keeps CPU between 10 and 70 %.
    cpu << 40 + 30 * std::sin(step / 5.0);
    // Upload runs from 0 to 1.2e6 and download from 2e6 to 3e6, cycling every 13 and 11 steps.
    network << SystemMonitor::NetworkSample { 1e5 * (step % 13), 2e6 + 1e5 * (step % 11) };
    // Drops the oldest samples so each history holds at most kHistoryLength.
    while (cpu.size() > SystemMonitor::kHistoryLength)
        cpu.removeFirst();
    while (network.size() > SystemMonitor::kHistoryLength)
        network.removeFirst();
    monitor.cpuUsage = cpu.last();
    monitor.uploadSpeed = network.last().up;
    monitor.downloadSpeed = network.last().down;
    monitor.cpuHistory = cpu;
    monitor.networkHistory = network;
    QList<ProcessDetail> all;
    for (int i = 0; i < 350; ++i) {
        ProcessDetail p;
        p.id = 1000 + i;
        p.name = QStringLiteral("process-%1").arg(i);
        p.cpuUsage = std::fmod(i * 7.3 + step, 50.0);
        // Integer division: step / 4 changes only every fourth step, so the RAM leaders reorder
        // less often than the CPU leaders, which move every step.
        p.ramUsage = std::fmod(i * 3.1 + step / 4, 9.0);
        all << p;
    }
    // Each list of leaders is chosen from the same 350 processes by a different member.
    monitor.topCPU = SystemMonitor::leaders(all, &ProcessDetail::cpuUsage);
    monitor.topRAM = SystemMonitor::leaders(all, &ProcessDetail::ramUsage);
}

struct Fixture {
    Fixture()
    {
        SystemMonitor::Dependencies dependencies;
        dependencies.startMonitoring = false;
        monitor = std::make_unique<SystemMonitor>(std::move(dependencies));
        // Sixty steps fill a minute of history before the first refresh.
        for (int i = 0; i < 60; ++i)
            publishStep(*monitor, i);
        for (QWidget* w : { static_cast<QWidget*>(&activity), static_cast<QWidget*>(&processes) }) {
            // The widgets are shown, so they lay out and can render, but no window appears; the
            // width is fixed and each height comes from its size hint.
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->resize(1132, w->sizeHint().height());
            w->show();
        }
        // The first refresh and the event pass happen in the constructor, so the timed loop
        // measures only later refreshes.
        activity.refresh(*monitor);
        processes.refresh(*monitor);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<SystemMonitor> monitor;
    CenterActivitySection activity;
    CenterTopProcessesSection processes;
};

void RefreshOnePublication(benchmark::State& state, bool paint)
{
    // Kept to the end of the process: widgets never outlive the application object's teardown.
    static Fixture& f = *new Fixture;
    // Images are sized once from the widget sizes laid out by the fixture.
    QImage activityImage(f.activity.size(), QImage::Format_ARGB32_Premultiplied);
    QImage processesImage(f.processes.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 60;
    for (auto _ : state) {
        state.PauseTiming();
        publishStep(*f.monitor, ++step);
        state.ResumeTiming();
        f.activity.refresh(*f.monitor);
        f.processes.refresh(*f.monitor);
        if (paint) {
            // Layout changes posted by the refreshes are applied before rendering, so the images
            // show the new layout.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QPainter a(&activityImage);
            f.activity.render(&a);
            QPainter p(&processesImage);
            f.processes.render(&p);
        }
        benchmark::DoNotOptimize(activityImage.bits());
    }
}

} // namespace

BENCHMARK_CAPTURE(RefreshOnePublication, RefreshOnly, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RefreshOnePublication, RefreshAndPaint, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return benchhome::runBenchmarks(argc, argv);
}
