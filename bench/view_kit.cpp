// Paint of each kit piece at the size the dashboard gives it, light
// appearance, into an image of pixel ratio 1. Targets: each piece under
// 0.2 ms; a 60-point sparkline under 0.1 ms.
#include "app/AppAppearance.h"
#include "views/kit/CardFrame.h"
#include "views/kit/DashboardActionLabel.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/MemoryStatView.h"
#include "views/kit/MetricCard.h"
#include "views/kit/PremiumGauge.h"
#include "views/kit/PressureIndicator.h"
#include "views/kit/ProcessIconView.h"
#include "views/kit/ProcessRow.h"
#include "views/kit/SmartAlertBanner.h"
#include "views/kit/SparklineView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Reports no program and no icon for any process id or name, so icon lookups here never find
// anything.
class NoApplications final : public RunningApplicationSource {
public:
    std::optional<QString> programOf(std::int64_t) const override { return std::nullopt; }
    std::optional<QString> iconOf(const QString&) const override { return std::nullopt; }
};

// One static instance is shared by every benchmark and created on first use. It lives until the
// program exits, so the pointer widgets keep stays valid.
ProcessIcons& noIcons()
{
    static ProcessIcons icons(std::make_shared<NoApplications>());
    return icons;
}

// Renders the widget again and again into one image; `change`, when given,
// runs before each paint, as a refresh would change the data.
void paintLoop(benchmark::State& state, QWidget& widget, QSize size, const std::function<void()>& change = {})
{
    // `false` selects the light palette.
    widget.setPalette(AppAppearance::palette(false));
    // The widget goes through show, polish and layout without appearing on screen; `processEvents`
    // then lets its queued events run before timing.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(size);
    widget.show();
    QApplication::processEvents();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // This untimed render pays first-use costs, so the loop measures steady-state paints.
    widget.render(&image); // warm caches (fonts, symbols)
    for (auto _ : state) {
        if (change)
            change();
        QPainter painter(&image);
        // A null offset and an empty region render the whole widget. Passing only `DrawChildren`
        // leaves out the window background, so each timed paint draws over the previous image
        // without clearing it.
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        // The painter is ended before the image is used, so all drawing is finished inside the
        // iteration.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Computes 35 + 25·sin(i/6) + 3·(i mod 7). For example, i = 0 gives 35, and i = 9 gives about 35 +
// 24.9 + 6 ≈ 65.9.
QList<double> cpuHistory(int n)
{
    QList<double> data;
    for (int i = 0; i < n; ++i)
        data << 35 + 25 * std::sin(i / 6.0) + (i % 7) * 3;
    return data;
}

void CardSurface(benchmark::State& state)
{
    CardFrame card(12);
    paintLoop(state, card, QSize(180, 100));
}
BENCHMARK(CardSurface)->Unit(benchmark::kMicrosecond);

// Each paint follows a new value: the gauge alternates between two values
// further apart than a glide's threshold and jumps to the end of the glide.
void RingGauge(benchmark::State& state)
{
    PremiumGauge gauge(0.7, NamedColor::Blue, "70", "CPU", QStringLiteral("%"), QStringLiteral("Free \u00B7 Nominal"));
    // Settling the initial value means the warm render draws the finished ring rather than a glide
    // in progress.
    gauge.finishAnimation();
    bool high = false;
    paintLoop(state, gauge, gauge.sizeHint(), [&] {
        high = !high;
        gauge.setProgress(high ? 0.72 : 0.7);
        gauge.finishAnimation();
    });
}
BENCHMARK(RingGauge)->Unit(benchmark::kMicrosecond);

void MetricCardPaint(benchmark::State& state)
{
    MetricCard::Content content;
    content.icon = QStringLiteral("battery.100.bolt");
    content.iconColor = NamedColor::Green;
    content.value = QStringLiteral("76%");
    content.label = QStringLiteral("Battery");
    content.statusSymbols = { QStringLiteral("bolt.fill") };
    content.accent = QStringLiteral("Charging");
    content.detail = QStringLiteral("45m to full");
    content.progress = 0.76;
    MetricCard card(content);
    paintLoop(state, card, QSize(122, 124));
}
BENCHMARK(MetricCardPaint)->Unit(benchmark::kMicrosecond);

void PressureCard(benchmark::State& state)
{
    PressureIndicator card;
    card.setReadings(MemoryPressureLevel::unavailable, MemoryPressureLevel::warning, 62.4);
    // The width is fixed at 354 while the height follows the card's own size hint.
    paintLoop(state, card, QSize(354, card.sizeHint().height()));
}
BENCHMARK(PressureCard)->Unit(benchmark::kMicrosecond);

void MemoryLineFigure(benchmark::State& state)
{
    MemoryStatView figure(QStringLiteral("Compressed"), QStringLiteral("1.2 GB"), NamedColor::Purple);
    paintLoop(state, figure, QSize(85, 30));
}
BENCHMARK(MemoryLineFigure)->Unit(benchmark::kMicrosecond);

void ProcessRowPaint(benchmark::State& state)
{
    ProcessRow row(2, 0, QStringLiteral("com.example.VeryLongHelperProcessName"), QStringLiteral("12.5%"), nullptr,
                   &noIcons());
    // The name is much longer than a 180-pixel row; the height comes from the row's own size hint.
    paintLoop(state, row, QSize(180, row.sizeHint().height()));
}
BENCHMARK(ProcessRowPaint)->Unit(benchmark::kMicrosecond);

void ActionLabel(benchmark::State& state)
{
    DashboardActionLabel label(QStringLiteral("waveform.path.ecg.rectangle"), NamedColor::Purple,
                               QStringLiteral("Diagnose"), QStringLiteral("1 of 5 left"));
    paintLoop(state, label, QSize(110, 36));
}
BENCHMARK(ActionLabel)->Unit(benchmark::kMicrosecond);

void Sparkline60(benchmark::State& state)
{
    // Each paint follows a new sample: the history moves on by one point.
    SparklineView view(NamedColor::Blue, 100);
    QList<double> data = cpuHistory(60);
    view.setData(data);
    paintLoop(state, view, QSize(160, 44), [&] {
        // Moving the oldest point to the end keeps 60 samples while handing `setData` a changed
        // list on every paint.
        data.append(data.takeFirst());
        view.setData(data);
    });
}
BENCHMARK(Sparkline60)->Unit(benchmark::kMicrosecond);

void NetworkSparkline60(benchmark::State& state)
{
    NetworkSparklineView view;
    QList<SystemMonitor::NetworkSample> data;
    for (int i = 0; i < 60; ++i)
        data.append({ 2e5 + 1.5e5 * std::sin(i / 4.0), 8e5 + 6e5 * std::cos(i / 7.0) });
    view.setData(data, 1.4e6);
    paintLoop(state, view, QSize(160, 44), [&] {
        data.append(data.takeFirst());
        view.setData(data, 1.4e6);
    });
}
BENCHMARK(NetworkSparkline60)->Unit(benchmark::kMicrosecond);

void AlertBanner(benchmark::State& state)
{
    SmartAlertBanner::Content content;
    content.title = QStringLiteral("cc1plus is using a lot of CPU");
    content.message = QStringLiteral("It has kept 3 cores busy for the last two minutes.");
    content.systemImage = QStringLiteral("cpu.fill");
    // All three handlers are empty lambdas, so the content carries every callback with nothing
    // behind them.
    content.onStop = [] {};
    content.detailTitle = QStringLiteral("Explain");
    content.onView = [] {};
    content.onDismiss = [] {};
    SmartAlertBanner banner(content);
    paintLoop(state, banner, QSize(372, 60));
}
BENCHMARK(AlertBanner)->Unit(benchmark::kMicrosecond);

void ProcessIcon(benchmark::State& state)
{
    ProcessIconView icon(0, nullptr, &noIcons());
    // Painted at 16 by 16 with the shared lookup that finds no icon.
    paintLoop(state, icon, QSize(16, 16));
}
BENCHMARK(ProcessIcon)->Unit(benchmark::kMicrosecond);

void Loader(benchmark::State& state)
{
    LoaderDots dots(NamedColor::Purple);
    // Elapsed time is pinned at 0.3, so every timed paint draws with the same elapsed value.
    dots.setElapsedForTesting(0.3);
    paintLoop(state, dots, dots.sizeHint());
}
BENCHMARK(Loader)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // An already-set platform is kept; only an empty or unset variable is replaced with offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // A fixed 10-point application font is set before any widget exists, so text measurement does
    // not depend on the machine's default font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    QApplication::setFont(font);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
