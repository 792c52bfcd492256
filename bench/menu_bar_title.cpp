// A full update of the menu-bar title (composition, painting and commit to
// the status item) for the default metric set and for every metric.
// Target: under 0.5 ms per update.
#include "app/DashboardPopover.h"
#include "app/MenuBarController.h"
#include "app/MenuBarTitleComposer.h"
#include "app/MenuBarTitlePainter.h"
#include "platform/UserDefaults.h"
#include "platform/LoginItem.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The status item reduced to what a commit costs: keeping the image.
class RecordingStatusItem final : public StatusItem {
public:
    // setTitle keeps the image, text and width, so a commit costs one image copy. The other
    // setters do nothing and the getters return constants.
    bool hasButton() const override { return true; }
    void setTitle(const QImage& i, const QString& t, double w) override
    {
        image = i;
        text = t;
        width = w;
    }
    QString titleText() const override { return text; }
    double titleWidth() const override { return width; }
    void setChrome(const Chrome&) override {}
    void setLength(double) override {}
    double length() const override { return 0; }
    void setAlpha(double) override {}
    double alpha() const override { return 1; }
    void animateAlpha(double, double, Timing, std::function<void()>) override {}
    void setToolTip(const QString& t) override { tip = t; }
    QString toolTip() const override { return tip; }
    QRectF screenRect() const override { return QRectF(1700, 0, 300, 24); }
    // ratio is read here, so each benchmark sets the pixel ratio through the item.
    qreal devicePixelRatio() const override { return ratio; }
    double thickness() const override { return 24; }
    bool prefersReducedMotion() const override { return false; }

    QImage image;
    QString text;
    double width = 0;
    QString tip;
    qreal ratio = 1.0;
};

// Reports disabled and succeeds at everything, so AppSettings can be built without touching the
// system.
class NoLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return false; }
    Outcome registerItem() override { return Outcome::success(); }
    Outcome unregisterItem() override { return Outcome::success(); }
};

// Fixed readings for every metric. The CPU history is 60 points of 20 + (i*37) % 60, from 20 to
// 79; for example, i = 2 gives 20 + 14 = 34.
MenuBarMonitorValues liveValues()
{
    MenuBarMonitorValues v;
    v.cpuUsage = 37;
    for (int i = 0; i < 60; ++i)
        v.cpuHistory.push_back(20 + (i * 37) % 60);
    v.ramTotal = 16e9;
    v.ramUsedFraction = 0.61;
    v.ramAvailableFraction = 0.39;
    v.formattedRAM = QStringLiteral("6.2 GB");
    v.formattedMemoryPressure = QStringLiteral("Normal");
    v.diskTotal = 512e9;
    v.diskFree = 201e9;
    v.formattedDisk = QStringLiteral("201 GB");
    v.batteryPercentage = 76;
    v.formattedBattery = QStringLiteral("76%");
    v.isBatteryCharging = true;
    v.isBatteryPluggedIn = true;
    v.formattedUpload = QStringLiteral("48.2 KB/s");
    v.formattedDownload = QStringLiteral("1.35 MB/s");
    v.tooltipText = QStringLiteral("CPU 37%\nMemory 6.2 GB used");
    v.bluetoothDeviceCount = 2;
    v.isRecording = true;
    v.sessionElapsedString = QStringLiteral("03:27");
    return v;
}

// Members are built in declaration order: dir, then defaults (a file in dir), then loginItem and
// settings. The controller is built last, after item, popover and values exist.
struct Bench {
    Bench()
        : defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, loginItem)
    {
        MenuBarController::Environment environment;
        // Captures this and returns the member, so a change to bench.values is seen at the next
        // update.
        environment.values = [this] { return values; };
        environment.barIsDark = [] { return false; };
        controller = std::make_unique<MenuBarController>(item, popover, settings, environment);
    }

    // Turns on every optional metric in the given style.
    void everyMetric(MenuBarStyle style)
    {
        settings.menuBarStyle = style;
        settings.showCPUGraph = true;
        settings.showDisk = true;
        settings.showNetwork = true;
        settings.showBluetoothCount = true;
        settings.batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
    }

    QTemporaryDir dir;
    UserDefaults defaults;
    NoLoginItem loginItem;
    AppSettings settings;
    RecordingStatusItem item;
    DashboardPopover popover;
    MenuBarMonitorValues values = liveValues();
    std::unique_ptr<MenuBarController> controller;
};

// The CPU value cycles 0, 1, …, 100, 0, so consecutive updates never see the same value. The first
// argument of updateTitle forces the update.
void update(benchmark::State& state, Bench& bench)
{
    double cpu = 0;
    for (auto _ : state) {
        // A new value each time, as after a sampling cycle.
        bench.values.cpuUsage = cpu;
        cpu = cpu >= 100 ? 0 : cpu + 1;
        bench.controller->updateTitle(true, false);
        // Keeps the committed image live so the copy is not dropped.
        benchmark::DoNotOptimize(bench.item.image.constBits());
    }
}

// Argument: the device pixel ratio (1 or 2).
void DefaultMetricsClassic(benchmark::State& state)
{
    Bench bench;
    bench.item.ratio = qreal(state.range(0));
    update(state, bench);
}
BENCHMARK(DefaultMetricsClassic)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void DefaultMetricsSignature(benchmark::State& state)
{
    Bench bench;
    bench.item.ratio = qreal(state.range(0));
    bench.settings.menuBarStyle = MenuBarStyle::signature;
    update(state, bench);
}
BENCHMARK(DefaultMetricsSignature)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void EveryMetricClassic(benchmark::State& state)
{
    Bench bench;
    bench.item.ratio = qreal(state.range(0));
    bench.everyMetric(MenuBarStyle::classic);
    update(state, bench);
}
BENCHMARK(EveryMetricClassic)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void EveryMetricSignature(benchmark::State& state)
{
    Bench bench;
    bench.item.ratio = qreal(state.range(0));
    bench.everyMetric(MenuBarStyle::signature);
    update(state, bench);
}
BENCHMARK(EveryMetricSignature)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// An unforced update whose title did not change: the render cache's path.
void UnchangedDefaultMetrics(benchmark::State& state)
{
    Bench bench;
    // One forced update fills the cache outside timing. The unforced calls then see unchanged
    // values.
    bench.controller->updateTitle(true, false);
    for (auto _ : state)
        bench.controller->updateTitle(false, false);
}
BENCHMARK(UnchangedDefaultMetrics)->Unit(benchmark::kMicrosecond);

// The two halves of an update, for every metric in the classic style at
// ratio 2, every picture drawn afresh (a new CPU value and history each time).
void EveryMetricComposeOnly(benchmark::State& state)
{
    Bench bench;
    bench.everyMetric(MenuBarStyle::classic);
    // A snapshot of the controller's input, so composition alone is timed on a local copy.
    MenuBarTitleInput input = bench.controller->currentTitleInput();
    for (auto _ : state) {
        input.values.cpuUsage = input.values.cpuUsage >= 100 ? 0 : input.values.cpuUsage + 1;
        benchmark::DoNotOptimize(MenuBarTitleComposer::compose(input));
    }
}
BENCHMARK(EveryMetricComposeOnly)->Unit(benchmark::kMicrosecond);

void EveryMetricPaintOnly(benchmark::State& state)
{
    Bench bench;
    bench.everyMetric(MenuBarStyle::classic);
    MenuBarTitleInput input = bench.controller->currentTitleInput();
    // Each iteration nudges the history tail and the formatted texts, so every title differs from
    // the last. The compose is paused and only render is timed, at height 24 and ratio 2.
    double extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        extra += 0.001;
        input.values.cpuHistory.back() = extra;
        input.values.formattedRAM = QString::number(extra);
        input.values.formattedMemoryPressure = QString::number(extra);
        input.values.formattedDisk = QString::number(extra);
        input.values.formattedBattery = QString::number(extra);
        input.values.formattedUpload = QString::number(extra);
        const MenuBarTitle title = MenuBarTitleComposer::compose(input);
        state.ResumeTiming();
        benchmark::DoNotOptimize(MenuBarTitlePainter::render(title, 24, 2.0));
    }
}
BENCHMARK(EveryMetricPaintOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform set by the caller and otherwise runs offscreen; the application must exist
    // before any Bench builds its popover or paints.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
