// Picture sheets of the dashboard's painting pieces, light and dark, under <build>/pictures/.
#include "support/ViewPictures.h"
#include "views/kit/DashboardActionLabel.h"
#include "views/kit/MemoryStatView.h"
#include "views/kit/MetricCard.h"
#include "views/kit/PremiumGauge.h"
#include "views/kit/PressureIndicator.h"
#include "views/kit/ProcessIconView.h"
#include "views/kit/ProcessRow.h"
#include "views/kit/SmartAlertBanner.h"
#include "views/kit/SparklineView.h"
#include "views/kit/VisualEffectView.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A NaN reading, passed to the gauge, the pressure indicator and the sparklines to picture how
// each one paints a value that is not finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The gauge is shown with WA_DontShowOnScreen, so it opens no window, and finishAnimation is
// called only after show(). LineRasterTest prepares its gauges in the same order before rendering
// them.
PremiumGauge* gauge(double progress, NamedColor color, const QString& title, const QString& subtitle,
                    std::optional<QString> unit, std::optional<QString> detail)
{
    auto* g = new PremiumGauge(progress, color, title, subtitle, unit, detail);
    g->setAttribute(Qt::WA_DontShowOnScreen);
    g->show();
    g->finishAnimation();
    return g;
}

MetricCard* card(const MetricCard::Content& content)
{
    return new MetricCard(content);
}

// The system level is given as is. The estimate level comes from
// MemoryPressureLevels::fromEstimate on the same percentage that is passed as the reading, so 140
// and NaN reach both of these arguments.
PressureIndicator* pressure(MemoryPressureLevel system, double percentage)
{
    auto* p = new PressureIndicator;
    p->setReadings(system, MemoryPressureLevels::fromEstimate(percentage), percentage);
    return p;
}

// Rows that need no machine: processes that do not exist show the gear.
class NoApplications final : public RunningApplicationSource {
public:
    // Every pid maps to no program and every program to no icon. Rows and icon views built on this
    // source are expected to fall back to the gear, which the last test checks with showsGear.
    std::optional<QString> programOf(std::int64_t) const override { return std::nullopt; }
    std::optional<QString> iconOf(const QString&) const override { return std::nullopt; }
};

ProcessIcons& noIcons()
{
    // A function-local static, built on the first call and shared by every test in the binary. The
    // pointer handed to each ProcessRow and ProcessIconView therefore stays valid for the whole
    // run.
    static ProcessIcons icons(std::make_shared<NoApplications>());
    return icons;
}

// Zero margins mean the size given to addRow covers only the widgets and the gaps between them.
// For example, four 72-pixel indicators with a spacing of 8 need 4*72+3*8 = 312. The layout
// reparents each widget to the host.
QWidget* column(const QList<QWidget*>& widgets, int spacing = 0)
{
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return host;
}

// Same as column, but the layout is horizontal.
QWidget* row(const QList<QWidget*>& widgets, int spacing = 0)
{
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return host;
}

// 35 + 25·sin(i/6) plus a sawtooth of 0 to 18 keeps every value between 10 and 78, inside a 100
// scale. For example, i = 0 gives 35, and i = 6 gives about 35 + 21.0 + 18 = 74.0.
QList<double> cpuWave(int n)
{
    QList<double> data;
    for (int i = 0; i < n; ++i)
        data << 35 + 25 * std::sin(i / 6.0) + (i % 7) * 3;
    return data;
}

} // namespace

// The five cases cover a normal value, a value with a unit and detail, zero, progress past 1, and
// NaN. The last one has an em dash as its title.
TEST(KitPiecesPicturesTest, PremiumGauge)
{
    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("CPU 70 % free, RAM with unit, empty, over scale, NaN"),
                 { gauge(0.7, NamedColor::Blue, "70", "CPU", QStringLiteral("%"), QStringLiteral("Free \u00B7 Nominal")),
                   gauge(0.48, NamedColor::Purple, "8.3", "RAM", QStringLiteral("GB"), QStringLiteral("Used \u00B7 Normal")),
                   gauge(0, NamedColor::Green, "0%", "CPU", std::nullopt, std::nullopt),
                   gauge(1.6, NamedColor::Red, "160%", "CPU", std::nullopt, QStringLiteral("Critical")),
                   gauge(kNaN, NamedColor::Orange, "\u2014", "RAM", std::nullopt, std::nullopt) });
    sheet.render(QStringLiteral("kit-premium-gauge"));
}

TEST(KitPiecesPicturesTest, MetricCard)
{
    MetricCard::Content disk;
    disk.icon = QStringLiteral("internaldrive");
    disk.iconColor = NamedColor::Blue;
    disk.value = QStringLiteral("201 GB");
    disk.label = QStringLiteral("Disk");
    disk.detail = QStringLiteral("61% used");
    disk.progress = 0.61;
    disk.showSmartVerified = true;

    MetricCard::Content battery;
    battery.icon = QStringLiteral("battery.100.bolt");
    battery.iconColor = NamedColor::Green;
    battery.value = QStringLiteral("76%");
    battery.label = QStringLiteral("Battery");
    battery.statusSymbols = { QStringLiteral("bolt.fill"), QStringLiteral("leaf.fill") };
    battery.accent = QStringLiteral("Charging");
    battery.detail = QStringLiteral("45m to full");
    battery.progress = 0.76;
    battery.progressColor = NamedColor::Green;

    MetricCard::Content network;
    network.icon = QStringLiteral("arrow.triangle.2.circlepath");
    network.iconColor = NamedColor::Cyan;
    network.label = QStringLiteral("Network");
    // The plain value keeps two lines for valueLineLimit. The styled value set below is what the
    // card is given as attributedValue.
    network.value = QStringLiteral("\u21911.25MB\n\u219312.5M");
    network.valueLineLimit = 2;
    StyledText styled;
    // This builds five runs: "↑1.25", " MB", "\n", "↓12.5", " Mbps". Numbers are 11 pt bold
    // primary, and units are 8.5 pt demibold secondary.
    for (const auto& [arrow, number, unit] : { std::tuple { "\u2191", "1.25", "MB" }, std::tuple { "\u2193", "12.5", "Mbps" } }) {
        // The newline run is added only once a run exists, so it separates the two entries without
        // opening the text with a blank line.
        if (!styled.isEmpty())
            styled.append({ QStringLiteral("\n"), ViewTheme::font(11, QFont::Bold), NamedColor::Primary });
        styled.append({ QString::fromUtf8(arrow) + QString::fromUtf8(number), ViewTheme::font(11, QFont::Bold), NamedColor::Primary });
        styled.append({ QStringLiteral(" ") + QString::fromUtf8(unit), ViewTheme::font(8.5, QFont::DemiBold), NamedColor::Secondary });
    }
    network.attributedValue = styled;

    // Copied from disk, so the icon, label and detail carry over. Progress 1.4 is over full, and
    // the value is long enough to test how it fits.
    MetricCard::Content failing = disk;
    failing.showSmartVerified = false;
    failing.showSmartFailing = true;
    failing.value = QStringLiteral("1,201.55 GB of 2,000 GB");
    failing.progress = 1.4;
    failing.progressColor = NamedColor::Red;
    failing.iconColor = NamedColor::Orange;

    // Only icon, value and label are set. Every other field keeps its default, which is what the
    // row label calls the required arguments.
    MetricCard::Content bare;
    bare.icon = QStringLiteral("memorychip");
    bare.value = QStringLiteral("N/A");
    bare.label = QStringLiteral("Battery");

    testsupport::PictureSheet sheet;
    // The three cards sit in one row with 8 pixels between them, inside 380 by 124.
    sheet.addRow(QStringLiteral("Disk, battery, network (styled) in a row"),
                 { row({ card(disk), card(battery), card(network) }, 8) }, QSize(380, 124));
    sheet.addRow(QStringLiteral("Failing drive with a long value and over-full bar; only the required arguments"),
                 { card(failing), card(bare) }, QSize(122, 124));
    sheet.render(QStringLiteral("kit-metric-card"));
}

TEST(KitPiecesPicturesTest, PressureIndicator)
{
    testsupport::PictureSheet sheet;
    // The system levels pair an unavailable reading with an estimate, a critical system level with
    // a low estimate, over-scale, and NaN.
    sheet.addRow(QStringLiteral("Estimate only (62.5 %), macOS critical with estimate 30 %, over scale, NaN"),
                 { column({ pressure(MemoryPressureLevel::unavailable, 62.5), pressure(MemoryPressureLevel::critical, 30),
                            pressure(MemoryPressureLevel::normal, 140), pressure(MemoryPressureLevel::unavailable, kNaN) },
                          8) },
                 QSize(354, 4 * 72 + 3 * 8));
    sheet.render(QStringLiteral("kit-pressure-indicator"));
}

TEST(KitPiecesPicturesTest, MemoryLineProcessRowsAndActionLabels)
{
    QList<QWidget*> rows;
    const std::tuple<const char*, const char*> processes[] = {
        { "cc1plus", "96.2%" }, { "Web Content", "41.0%" }, { "<img src=x>", "12.5%" },
        { "com.example.VeryLongHelperProcessName.Renderer", "3.1%" }, { "pipewire", "0.4%" },
    };
    // rank is also used for the pid, giving 100001 to 100005, and rank 3 picks the row to hover.
    int rank = 1;
    for (const auto& [name, usage] : processes) {
        auto* r = new ProcessRow(rank, 100000 + rank, QString::fromUtf8(name), QString::fromUtf8(usage), nullptr, &noIcons());
        if (rank == 3) {
            // The enter event is sent straight to the row, so the hovered look appears without a
            // real pointer. All three positions are inside the row.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(r, &enter); // hovered
        }
        rows << r;
        ++rank;
    }
    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("Memory line"),
                 { row({ new MemoryStatView("Active", "6.2 GB", NamedColor::Blue), new MemoryStatView("Wired", "2.1 GB", NamedColor::Orange),
                         new MemoryStatView("Compressed", "1,024.75 MB", NamedColor::Purple),
                         new MemoryStatView("Swap", "0 B", NamedColor::Gray) }) },
                 QSize(340, 34));
    // 5*20+8 = 108 fits five 20-pixel rows with four gaps of 2.
    sheet.addRow(QStringLiteral("Process rows: stripes on 2 and 4, the third hovered"), { column(rows, 2) }, QSize(190, 5 * 20 + 8));
    sheet.addRow(QStringLiteral("Action labels"),
                 { row({ new DashboardActionLabel("gearshape", NamedColor::Gray, "Settings"),
                         new DashboardActionLabel("waveform.path.ecg.rectangle", NamedColor::Purple, "Diagnose", QStringLiteral("1 of 5 left")),
                         new DashboardActionLabel("power", NamedColor::Red, "Quit") }) },
                 QSize(340, 36));
    sheet.render(QStringLiteral("kit-rows"));
}

TEST(KitPiecesPicturesTest, Sparklines)
{
    auto* cpu = new SparklineView(NamedColor::Blue, 100);
    cpu->setData(cpuWave(60));
    auto* clamped = new SparklineView(NamedColor::Orange, 100);
    // 130 and -5 fall outside the 0 to 100 scale given to the view, and NaN sits between them.
    clamped->setData({ 20, 130, -5, kNaN, 60, 100 });
    auto* single = new SparklineView(NamedColor::Green, 100);
    single->setData({ 60 });
    // No setData call, so this view pictures an empty line.
    auto* empty = new SparklineView(NamedColor::Blue, 100);
    auto* network = new NetworkSparklineView;
    QList<SystemMonitor::NetworkSample> samples;
    for (int i = 0; i < 60; ++i)
        samples.append({ 2e5 + 1.5e5 * std::sin(i / 4.0), 8e5 + 6e5 * std::cos(i / 7.0) });
    // peak starts at 1, so the scale stays positive even if every sample were zero. Here the
    // largest is the down rate, near 8e5 + 6e5 = 1.4e6.
    double peak = 1;
    for (const auto& s : samples)
        peak = std::max({ peak, s.up, s.down });
    network->setData(samples, peak);
    auto* over = new NetworkSparklineView;
    // Against a scale of 1000, the down rate of 2000 is twice the scale. The NaN up rate sits
    // beside a finite down rate.
    over->setData({ { 0, 0 }, { 500, 2000 }, { kNaN, 300 }, { 100, 800 } }, 1000);

    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("CPU 60 samples; 130, -5 and NaN clamped; one entry; none"), { cpu, clamped, single, empty },
                 QSize(160, 44));
    sheet.addRow(QStringLiteral("Network: peak-scaled; a rate above the scale runs past the top"), { network, over },
                 QSize(160, 44));
    sheet.render(QStringLiteral("kit-sparklines"));
}

TEST(KitPiecesPicturesTest, SmartAlertBanner)
{
    SmartAlertBanner::Content full;
    full.title = QStringLiteral("cc1plus is using a lot of CPU");
    full.message = QStringLiteral("It has kept 3 cores busy for the last two minutes. The fans may spin up and the battery drains faster than usual.");
    full.systemImage = QStringLiteral("cpu.fill");
    full.color = NamedColor::Orange;
    // The callbacks are empty and only mark each action as present. full sets stop, view and
    // dismiss, while plain sets only dismiss, as the row label lists.
    full.onStop = [] {};
    full.detailTitle = QStringLiteral("Explain");
    full.onView = [] {};
    full.onDismiss = [] {};

    SmartAlertBanner::Content plain;
    // The bold tags are shown as literal text in the banner, as the row label states.
    plain.title = QStringLiteral("<b>Unusual</b> memory pressure");
    plain.message = QStringLiteral("Memory pressure is above its weekly baseline.");
    plain.systemImage = QStringLiteral("memorychip.fill");
    plain.color = NamedColor::Purple;
    plain.onDismiss = [] {};

    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("Stop, detail and dismiss; dismiss only (markup shown as text)"),
                 { column({ new SmartAlertBanner(full), new SmartAlertBanner(plain) }, 8) }, QSize(372, 130));
    sheet.render(QStringLiteral("kit-alert-banner"));
}

TEST(KitPiecesPicturesTest, ProcessIconAndBackdrop)
{
    // Both views get pid 0 and the shared source that finds no program.
    auto* gear = new ProcessIconView(0, nullptr, &noIcons());
    auto* big = new ProcessIconView(0, nullptr, &noIcons());
    auto* backdrop = new VisualEffectView;
    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("No application icon: the gear at 16 and 32"), { gear, big });
    // The sizes set the two views to 16 and 32 pixels, as the row label names.
    gear->setFixedSize(16, 16);
    big->setFixedSize(32, 32);
    sheet.addRow(QStringLiteral("Popover backdrop"), { backdrop }, QSize(120, 40));
    sheet.render(QStringLiteral("kit-process-icon"));
    // Checked after render, with NoApplications as the source.
    EXPECT_TRUE(gear->showsGear());
}
