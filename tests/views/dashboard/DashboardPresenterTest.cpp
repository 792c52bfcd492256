// The dashboard's decisions, on DashboardState values filled in directly.
#include "views/dashboard/DashboardPresenter.h"

#include "alerts/ProactiveAlertPresentation.h"
#include "alerts/StatusSummaryEngine.h"
#include "monitoring/ProcessControl.h"
#include "platform/ProcessSignaller.h"
#include "views/kit/PremiumGauge.h"

#include "app/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// GiB is binary (2^30), while the byte texts below say "GB".
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

// The baseline every case starts from: CPU at 20, the disk 40 % free, and memory pressure both
// reported and estimated as normal. Each case changes only the fields it tests.
DashboardState calmState()
{
    DashboardState s;
    s.systemName = QStringLiteral("Debian GNU/Linux");
    s.systemNameAndVersion = QStringLiteral("Debian GNU/Linux 12");
    s.machineNoun = QStringLiteral("computer");
    s.cpuModel = QStringLiteral("ThinkPad X1, Intel Core i7");
    s.cpuUsage = 20;
    s.diskTotal = 500e9;
    s.diskFree = 200e9;
    s.memoryPressureLevel = MemoryPressureLevel::normal;
    s.estimatedMemoryPressureLevel = MemoryPressureLevel::normal;
    s.statusSummary = QStringLiteral("Everything looks calm.");
    return s;
}

// A process with the given id, name, CPU and resident bytes; its kind is always "User".
ProcessDetail process(qint64 id, const QString& name, double cpu, std::uint64_t resident = 0)
{
    ProcessDetail p;
    p.id = id;
    p.name = name;
    p.cpuUsage = cpu;
    p.residentBytes = resident;
    p.kind = QStringLiteral("User");
    return p;
}

} // namespace

TEST(DashboardPresenterTest, HealthVerdictAndItsReasonFollowTheRulesInOrder)
{
    struct Case {
        const char* what;
        std::function<void(DashboardState&)> change;
        DashboardHealth health;
        QString reason;
    };
    // Most cases set two conditions at once, to show which rule wins: critical heat over a failing
    // disk, a failing disk over serious heat, and fair heat over a 99 % CPU. The pressure estimate
    // counts only when the reported level is unavailable. CPU must exceed 85, and 85.1 still reads
    // "85%" in the text. With 500e9 total, 25e9 free is exactly 95 % used and stays nominal, while
    // 24e9 free (95.2 %) is not. A zero-size disk is nominal. A battery below 20 counts only when
    // unplugged.
    const Case cases[] = {
        { "calm", [](DashboardState&) {}, DashboardHealth::nominal, "Nothing needs attention." },
        { "thermal critical beats a failing disk",
          [](DashboardState& s) {
              s.thermalState = "Critical";
              s.diskSmartStatus = DiskMonitor::SMARTStatus::failing;
          },
          DashboardHealth::critical, "Thermal state is critical." },
        { "reported critical pressure", [](DashboardState& s) { s.memoryPressureLevel = MemoryPressureLevel::critical; },
          DashboardHealth::critical, "Memory pressure is critical." },
        { "failing disk beats serious heat",
          [](DashboardState& s) {
              s.diskSmartStatus = DiskMonitor::SMARTStatus::failing;
              s.thermalState = "Serious";
          },
          DashboardHealth::critical, "The disk is reporting a S.M.A.R.T. failure." },
        { "fair heat beats a busy CPU",
          [](DashboardState& s) {
              s.thermalState = "Fair";
              s.cpuUsage = 99;
          },
          DashboardHealth::attention, "Thermal state is fair." },
        { "reported warning", [](DashboardState& s) { s.memoryPressureLevel = MemoryPressureLevel::warning; },
          DashboardHealth::attention, "Debian GNU/Linux reports elevated memory pressure." },
        { "estimate counts while nothing is reported",
          [](DashboardState& s) {
              s.memoryPressureLevel = MemoryPressureLevel::unavailable;
              s.estimatedMemoryPressureLevel = MemoryPressureLevel::warning;
          },
          DashboardHealth::attention,
          "Memory pressure is elevated on Corvanta' counter estimate, because Debian GNU/Linux has not reported a "
          "pressure event yet." },
        { "estimate ignored once a level is reported",
          [](DashboardState& s) { s.estimatedMemoryPressureLevel = MemoryPressureLevel::critical; },
          DashboardHealth::nominal, "Nothing needs attention." },
        { "CPU at 85 exactly", [](DashboardState& s) { s.cpuUsage = 85; }, DashboardHealth::nominal,
          "Nothing needs attention." },
        { "CPU at 85.1", [](DashboardState& s) { s.cpuUsage = 85.1; }, DashboardHealth::attention,
          "CPU has been above 85%, currently 85%." },
        { "disk 95 % used exactly", [](DashboardState& s) { s.diskFree = 25e9; }, DashboardHealth::nominal,
          "Nothing needs attention." },
        { "disk over 95 % used", [](DashboardState& s) { s.diskFree = 24e9; }, DashboardHealth::attention,
          "The startup disk is over 95% full." },
        { "disk of size 0",
          [](DashboardState& s) {
              s.diskTotal = 0;
              s.diskFree = 0;
          },
          DashboardHealth::nominal, "Nothing needs attention." },
        { "battery 19 unplugged", [](DashboardState& s) { s.batteryPercentage = 19; }, DashboardHealth::attention,
          "Battery is below 20% and not plugged in." },
        { "battery 20 unplugged", [](DashboardState& s) { s.batteryPercentage = 20; }, DashboardHealth::nominal,
          "Nothing needs attention." },
        { "battery 5 plugged in",
          [](DashboardState& s) {
              s.batteryPercentage = 5;
              s.isBatteryPluggedIn = true;
          },
          DashboardHealth::nominal, "Nothing needs attention." },
    };
    // Each case starts from a fresh calm state, so that no change leaks into the next one.
    for (const Case& c : cases) {
        DashboardState state = calmState();
        c.change(state);
        const DashboardPresenter presenter(state);
        EXPECT_EQ(presenter.overallHealth(), c.health) << c.what;
        EXPECT_EQ(presenter.healthReason(), c.reason) << c.what;
    }

    const DashboardPresenter calm(calmState());
    // The accessible name is built from the health word and the reason.
    EXPECT_EQ(calm.healthAccessibleName(), "System status: Nominal. Nothing needs attention.");
    EXPECT_EQ(DashboardPresenter::healthColor(DashboardHealth::nominal), DashboardTint::green());
    EXPECT_EQ(DashboardPresenter::healthSymbol(DashboardHealth::critical), "exclamationmark.triangle.fill");
}

TEST(DashboardPresenterTest, StatusMessageSpeaksOfTheEstimateOnlyWhileNothingIsReported)
{
    DashboardState state = calmState();
    EXPECT_EQ(DashboardPresenter(state).statusMessage(), "Everything looks calm.");
    // An unavailable reported level with a normal estimate leaves the summary text as it is.
    state.memoryPressureLevel = MemoryPressureLevel::unavailable;
    EXPECT_EQ(DashboardPresenter(state).statusMessage(), "Everything looks calm.");
    // A warning estimate reads "elevated" and a critical one reads "high", each credited to the
    // estimate.
    state.estimatedMemoryPressureLevel = MemoryPressureLevel::warning;
    EXPECT_EQ(DashboardPresenter(state).statusMessage(), "Memory use is elevated by Corvanta\u2019 counter estimate.");
    state.estimatedMemoryPressureLevel = MemoryPressureLevel::critical;
    EXPECT_EQ(DashboardPresenter(state).statusMessage(), "Memory use is high by Corvanta\u2019 counter estimate.");
    // Once a level is reported again, the estimate is no longer mentioned.
    state.memoryPressureLevel = MemoryPressureLevel::normal;
    EXPECT_EQ(DashboardPresenter(state).statusMessage(), "Everything looks calm.");
}

TEST(DashboardPresenterTest, CpuGaugeInUsedAndRemainingModes)
{
    struct Case {
        GaugeValueMode mode;
        double cpu;
        double progress;
        NamedColor color;
        QString title;
        QString detail;
    };
    // Remaining mode shows 100 − CPU, so 30 % used gives 70 % and progress 0.7. The colour follows
    // the used share in both modes: blue at 30 and 75, orange at 90, red at 95 and 130. Values are
    // held within 0..100, so 130 shows 100 % and −5 in remaining mode shows 100 % free.
    const Case cases[] = {
        { GaugeValueMode::remaining, 30, 0.7, NamedColor::Blue, "70%", "Free \u00B7 Nominal" },
        { GaugeValueMode::remaining, 95, 0.05, NamedColor::Red, "5%", "Free \u00B7 Critical" },
        { GaugeValueMode::usage, 90, 0.9, NamedColor::Orange, "90%", "Elevated" },
        { GaugeValueMode::usage, 75, 0.75, NamedColor::Blue, "75%", "Nominal" },
        { GaugeValueMode::usage, 130, 1.0, NamedColor::Red, "100%", "Critical" },
        { GaugeValueMode::remaining, -5, 1.0, NamedColor::Blue, "100%", "Free \u00B7 Nominal" },
    };
    for (const Case& c : cases) {
        DashboardState state = calmState();
        state.gaugeValueMode = c.mode;
        state.cpuUsage = c.cpu;
        const GaugeModel gauge = DashboardPresenter(state).cpuGauge();
        EXPECT_DOUBLE_EQ(gauge.progress, c.progress) << c.cpu;
        EXPECT_EQ(gauge.color, DashboardTint::of(c.color)) << c.cpu;
        EXPECT_EQ(gauge.title, c.title) << c.cpu;
        EXPECT_EQ(gauge.detail, c.detail) << c.cpu;
        EXPECT_EQ(gauge.subtitle, "CPU");
        // The CPU figure has no separate unit text.
        EXPECT_FALSE(gauge.unit);
    }
    DashboardState notANumber = calmState();
    notANumber.cpuUsage = std::nan("");
    // A CPU value that is not a number shows an em dash instead of a figure.
    EXPECT_EQ(DashboardPresenter(notANumber).cpuGauge().title, "\u2014");
}

TEST(DashboardPresenterTest, RamGaugeSplitsTheByteTextAndColoursByTheUsedShare)
{
    struct Case {
        GaugeValueMode mode;
        double usedFraction;
        NamedColor color;
        double progress;
        QString title;
        QString unit;
        QString detail;
    };
    // With 16 GiB, 0.9 used in remaining mode leaves 1.6 GiB, shown as "1.6" and "GB". The colour
    // follows the used share even in remaining mode: orange at 0.9, purple at 0.75, red at 0.95.
    const Case cases[] = {
        { GaugeValueMode::remaining, 0.9, NamedColor::Orange, 0.1, "1.6", "GB", "Free" },
        { GaugeValueMode::usage, 0.75, NamedColor::Purple, 0.75, "12", "GB", "Used" },
        { GaugeValueMode::usage, 0.95, NamedColor::Red, 0.95, "15.2", "GB", "Used" },
    };
    for (const Case& c : cases) {
        DashboardState state = calmState();
        state.gaugeValueMode = c.mode;
        state.ramTotal = 16 * GiB;
        state.ramUsedFraction = c.usedFraction;
        state.ramAvailableFraction = 1 - c.usedFraction;
        state.ramUsedBytes = c.usedFraction * 16 * GiB;
        state.ramAvailableBytes = (1 - c.usedFraction) * 16 * GiB;
        const GaugeModel gauge = DashboardPresenter(state).ramGauge();
        EXPECT_EQ(gauge.color, DashboardTint::of(c.color)) << c.usedFraction;
        EXPECT_NEAR(gauge.progress, c.progress, 1e-9) << c.usedFraction;
        EXPECT_EQ(gauge.title, c.title) << c.usedFraction;
        EXPECT_EQ(gauge.unit, c.unit) << c.usedFraction;
        EXPECT_EQ(gauge.detail, c.detail) << c.usedFraction;
        // Every case uses calmState's style, which gives a 94 px ring; compact gives 80.
        EXPECT_EQ(gauge.diameter, 94);
    }
    DashboardState compact = calmState();
    compact.style = DashboardStyle::compact;
    EXPECT_EQ(DashboardPresenter(compact).ramGauge().diameter, 80);
}

// The longest figures each value mode gives, in every style's ring and the
// font the program installs (the test main's DejaVu Sans): each is drawn
// whole, shrunk to no less than 70 %, and never wider than the ring.
TEST(DashboardPresenterTest, GaugeFiguresFitTheirRingWhole)
{
    constexpr double MiB = 1024.0 * 1024.0;
    // Bytes whose texts are the widest of their unit: "1,023.9 MB",
    // "999.99 GB", "1,023.99 GB", "888.88 GB".
    const double amounts[] = { 1023.94 * MiB, 999.99 * GiB, 1023.99 * GiB, 888.88 * GiB, 0 };
    // Every style and value mode is crossed, so each ring size is checked with both the used and
    // the free texts.
    for (const DashboardStyle style : { DashboardStyle::minimal, DashboardStyle::compact, DashboardStyle::detailed }) {
        for (const GaugeValueMode mode : { GaugeValueMode::usage, GaugeValueMode::remaining }) {
            DashboardState state = calmState();
            state.style = style;
            state.gaugeValueMode = mode;
            std::vector<GaugeModel> gauges;
            // CPU 0, 100 and 88 give the CPU figures to check; 100 % is the longest of them.
            for (const double cpu : { 0.0, 100.0, 88.0 }) {
                state.cpuUsage = cpu;
                gauges.push_back(DashboardPresenter(state).cpuGauge());
            }
            // The same bytes go into used and available, so both modes render the same text. 0 is
            // included as the shortest case.
            for (const double bytes : amounts) {
                state.ramTotal = 1024 * GiB;
                state.ramUsedBytes = bytes;
                state.ramAvailableBytes = bytes;
                gauges.push_back(DashboardPresenter(state).ramGauge());
            }
            for (const GaugeModel& gauge : gauges) {
                SCOPED_TRACE((gauge.title + QLatin1Char(' ') + gauge.unit.value_or(QString()) + QStringLiteral(" at ")
                              + QString::number(gauge.diameter))
                                 .toStdString());
                // figureRoom depends on the ring's diameter and on whether a detail line sits
                // under the figure.
                const qreal room = PremiumGauge::figureRoom(gauge.diameter, gauge.detail.has_value());
                const PremiumGauge::FigureFit fit = PremiumGauge::fitFigure(gauge.title, gauge.unit, room);
                // The figure must be neither cut nor reworded, must not shrink below
                // kFigureMinimumScale, and must fit the room.
                EXPECT_FALSE(fit.truncated);
                EXPECT_EQ(fit.title, gauge.title);
                EXPECT_GE(fit.scale, PremiumGauge::kFigureMinimumScale);
                EXPECT_LE(fit.width, room);
            }
        }
    }
    // The widest of them really is shrunk in the small rings.
    DashboardState compact = calmState();
    compact.style = DashboardStyle::compact;
    compact.gaugeValueMode = GaugeValueMode::usage;
    compact.ramUsedBytes = 1023.99 * GiB;
    const GaugeModel widest = DashboardPresenter(compact).ramGauge();
    ASSERT_EQ(widest.title + QLatin1Char(' ') + *widest.unit, QStringLiteral("1,023.99 GB"));
    // In the 80 px ring with a detail line, "1,023.99 GB" needs a scale below 1, so the shrinking
    // path is really exercised.
    EXPECT_LT(PremiumGauge::fitFigure(widest.title, widest.unit, PremiumGauge::figureRoom(80, true)).scale, 1.0);
}

TEST(DashboardPresenterTest, DiskCardFractionsAndColours)
{
    struct Case {
        double total, free;
        NamedColor icon;
        NamedColor bar;
        double progress;
        QString detailStart;
    };
    // Progress is the free share. The icon turns red only above 90 % used; the bar is red at 10 %
    // free and below, and blue at 13 %. A zero total gives progress 1.0 with "0% of".
    const Case cases[] = {
        { 500e9, 200e9, NamedColor::Orange, NamedColor::Blue, 0.4, "40% of " },
        { 1000e9, 100e9, NamedColor::Orange, NamedColor::Red, 0.1, "10% of " }, // used 0.9 exactly keeps orange
        { 1000e9, 50e9, NamedColor::Red, NamedColor::Red, 0.05, "5% of " },
        { 1000e9, 125e9 + 5e9, NamedColor::Orange, NamedColor::Blue, 0.13, "13% of " },
        { 0, 0, NamedColor::Orange, NamedColor::Blue, 1.0, "0% of " },
    };
    for (const Case& c : cases) {
        DashboardState state = calmState();
        state.diskTotal = c.total;
        state.diskFree = c.free;
        const MetricCardModel card = DashboardPresenter(state).diskCard();
        EXPECT_EQ(card.iconColor, DashboardTint::of(c.icon)) << c.free;
        EXPECT_EQ(card.progressColor, DashboardTint::of(c.bar)) << c.free;
        ASSERT_TRUE(card.progress);
        EXPECT_NEAR(*card.progress, c.progress, 1e-9) << c.free;
        EXPECT_TRUE(card.detail->startsWith(c.detailStart)) << card.detail->toStdString();
        EXPECT_EQ(card.label, "Disk Available");
    }
    DashboardState halves = calmState();
    halves.diskTotal = 1000;
    halves.diskFree = 385; // 38.5 % reads 39 (halves away from zero)
    EXPECT_TRUE(DashboardPresenter(halves).diskCard().detail->startsWith("39% of "));

    // A verified S.M.A.R.T. status shows the verified mark and not the failing one.
    DashboardState verified = calmState();
    verified.diskSmartStatus = DiskMonitor::SMARTStatus::verified;
    EXPECT_TRUE(DashboardPresenter(verified).diskCard().showSmartVerified);
    EXPECT_FALSE(DashboardPresenter(verified).diskCard().showSmartFailing);
}

TEST(DashboardPresenterTest, BatteryCardRules)
{
    // batteryCard asks this callback whether a symbol name exists; shipsBolt has only the charging
    // icon, and shipsNothing has none.
    auto shipsBolt = [](const QString& name) { return name == "battery.100.bolt"; };
    auto shipsNothing = [](const QString&) { return false; };
    struct Case {
        const char* what;
        std::optional<int> percentage;
        bool charging, plugged, lowPower;
        std::optional<int> minutes;
        std::function<bool(const QString&)> symbols;
        QString icon;
        QStringList status;
        std::optional<QString> accent;
        std::optional<QString> detail;
    };
    // When charging, the bolt icon is used if it exists; otherwise the plain icon is used with a
    // "bolt.fill" status symbol. Low power adds "leaf.fill" and replaces the time with "Low Power
    // Mode". Plugged in but not charging shows "powerplug.fill" and no time. 130 minutes on
    // battery reads "2h 10m remaining", while 0 minutes and no battery give no detail.
    const Case cases[] = {
        { "charging, icon found", 50, true, true, false, 45, shipsBolt, "battery.100.bolt", {}, "Charging",
          "45m to full" },
        { "charging in low power, no icons", 50, true, true, true, 45, shipsNothing, "battery.100",
          { "bolt.fill", "leaf.fill" }, "Charging", "Low Power Mode" },
        { "plugged in, not charging", 100, false, true, false, 130, shipsBolt, "battery.100", { "powerplug.fill" },
          "Plugged In", std::nullopt },
        { "on battery", 82, false, false, false, 130, shipsBolt, "battery.100", {}, std::nullopt, "2h 10m remaining" },
        { "on battery, less than a minute", 82, false, false, false, 0, shipsBolt, "battery.100", {}, std::nullopt,
          std::nullopt },
        { "no battery", std::nullopt, false, false, false, std::nullopt, shipsBolt, "battery.100", {}, std::nullopt,
          std::nullopt },
    };
    for (const Case& c : cases) {
        DashboardState state = calmState();
        state.batteryPercentage = c.percentage;
        state.isBatteryCharging = c.charging;
        state.isBatteryPluggedIn = c.plugged;
        state.isLowPowerModeEnabled = c.lowPower;
        state.batteryTimeRemaining = c.minutes;
        const MetricCardModel card = DashboardPresenter(state).batteryCard(c.symbols);
        EXPECT_EQ(card.icon, c.icon) << c.what;
        EXPECT_EQ(card.statusSymbols, c.status) << c.what;
        EXPECT_EQ(card.accent, c.accent) << c.what;
        EXPECT_EQ(card.detail, c.detail) << c.what;
        // The value is the percentage with "%", or "N/A" when there is no battery.
        EXPECT_EQ(card.value, c.percentage ? QString::number(*c.percentage) + "%" : QString("N/A")) << c.what;
        // The icon is green whenever plugged in and orange otherwise. The detail is orange only in
        // low power mode.
        EXPECT_EQ(card.iconColor, c.plugged ? DashboardTint::green() : DashboardTint::of(NamedColor::Orange)) << c.what;
        EXPECT_EQ(card.detailColor, DashboardTint::of(c.lowPower ? NamedColor::Orange : NamedColor::Secondary));
    }
}

TEST(DashboardPresenterTest, BatteryAndMemoryPressureInsights)
{
    DashboardState state = calmState();
    // Without a battery percentage there is no battery insight.
    EXPECT_FALSE(DashboardPresenter(state).batteryInsight());

    state.batteryPercentage = 82;
    state.batteryCycleCount = 311;
    state.batteryHealth = 91;
    const auto battery = DashboardPresenter(state).batteryInsight();
    ASSERT_TRUE(battery);
    // The insight carries the power state, the level, the cycle count and the health as they are
    // given.
    EXPECT_EQ(battery->type(), InsightMetricType::systemBattery("On Battery", 82, 311, 91));
    EXPECT_EQ(battery->usageString(), "82% (On Battery)");
    EXPECT_EQ(battery->contextMode(), InsightContextMode::live);
    state.isBatteryCharging = true;
    EXPECT_EQ(DashboardPresenter(state).batteryInsight()->usageString(), "82% (Charging)");

    // 42.4 is rounded to "42%" in the usage text, next to the reported level.
    state.memoryPressurePercentage = 42.4;
    const SelectedInsight pressure = DashboardPresenter(state).memoryPressureInsight();
    EXPECT_EQ(pressure.type(), InsightMetricType::systemMemoryPressure("Normal"));
    EXPECT_EQ(pressure.usageString(), "Debian GNU/Linux: Normal; estimate: 42%");
    EXPECT_FALSE(pressure.displayString());
}

TEST(DashboardPresenterTest, NetworkCompactAndStyledTexts)
{
    struct Case {
        NetworkDirection direction;
        QString upload, download;
        QString compact;
        std::vector<NetworkValueRun> runs;
    };
    using S = NetworkValueRun::Style;
    // The compact text keeps the arrow and the figure and shortens the unit: "MB/s" becomes "MB",
    // "Mbps" becomes "M", "kbps" becomes "K", "B/s" becomes "B". The styled runs keep the full
    // unit after a space. A text without a unit gives only a figure run. "both" puts upload and
    // download on two lines, while a single direction shows only its own side.
    const Case cases[] = {
        { NetworkDirection::both, "1.25 MB/s", "12.5 Mbps", "\u21911.25MB\n\u219312.5M",
          { { S::figure, "\u21911.25" }, { S::unit, " MB" }, { S::lineBreak, "\n" }, { S::figure, "\u219312.5" },
            { S::unit, " Mbps" } } },
        { NetworkDirection::download, "1 KB/s", "980 B/s", "\u2193980B",
          { { S::figure, "\u2193980" }, { S::unit, " B" } } },
        { NetworkDirection::upload, "3.1 GB/s", "0 KB/s", "\u21913.1GB",
          { { S::figure, "\u21913.1" }, { S::unit, " GB" } } },
        { NetworkDirection::upload, "7 kbps", "", "\u21917K", { { S::figure, "\u21917" }, { S::unit, " kbps" } } },
        { NetworkDirection::upload, "42", "", "\u219142", { { S::figure, "\u219142" } } },
    };
    for (const Case& c : cases) {
        DashboardState state = calmState();
        state.networkDirection = c.direction;
        state.formattedUpload = c.upload;
        state.formattedDownload = c.download;
        const DashboardPresenter presenter(state);
        EXPECT_EQ(presenter.compactNetworkText(), c.compact);
        EXPECT_EQ(presenter.networkAttributedValue(), c.runs) << c.compact.toStdString();
        const MetricCardModel card = presenter.networkCard();
        // The network card allows two value lines, room for both directions.
        EXPECT_EQ(card.valueLineLimit, 2);
        EXPECT_EQ(card.detail, "Live Activity");
    }
}

TEST(DashboardPresenterTest, SectionsWidthsAndProcessLimitByStyle)
{
    using D = DashboardSection;
    DashboardState state = calmState();
    state.style = DashboardStyle::minimal;
    // Minimal shows only the header, gauges, memory pressure, the recording bar and the footer.
    EXPECT_EQ(DashboardPresenter(state).sections(),
              (std::vector<D> { D::header, D::gauges, D::memoryPressure, D::recordingBar, D::footer }));
    state.alertMessage = QStringLiteral("Busy");
    // An alert message inserts the banner right after the header.
    EXPECT_EQ(DashboardPresenter(state).sections()[1], D::alertBanner);

    state.alertMessage.reset();
    state.style = DashboardStyle::compact;
    EXPECT_EQ(DashboardPresenter(state).sections(),
              (std::vector<D> { D::header, D::statusStrip, D::gauges, D::memoryPressure, D::metricCards,
                                D::recordingBar, D::footer }));
    EXPECT_EQ(DashboardPresenter(state).contentSpacing(), 9);
    EXPECT_EQ(DashboardPresenter(state).width(), 390);

    state.style = DashboardStyle::detailed;
    state.showBluetoothDevices = true;
    state.bluetoothDevices = { BluetoothDevice { "Keyboard", 80, true }, BluetoothDevice { "Mouse", -1, true } };
    // Detailed with Bluetooth shown adds the breakdown, Bluetooth, charts, processes and a
    // footnote.
    EXPECT_EQ(DashboardPresenter(state).sections(),
              (std::vector<D> { D::header, D::statusStrip, D::gauges, D::memoryPressure, D::memoryBreakdown,
                                D::metricCards, D::bluetooth, D::activityCharts, D::processCards, D::recordingBar,
                                D::footer, D::footnote }));
    for (int i = 0; i < 5; ++i)
        state.topCPU << process(100 + i, QStringLiteral("p%1").arg(i), 50 - i);
    // With the Bluetooth card shown, detailed lists 4 process rows; without it, all 5. Ranks start
    // at 1, and usage has one decimal: the fifth process at 50 − 4 reads "46.0%".
    EXPECT_EQ(DashboardPresenter(state).processRows(true).size(), 4u);
    EXPECT_EQ(DashboardPresenter(state).processRows(true).front().rank, 1);
    state.showBluetoothDevices = false;
    EXPECT_EQ(DashboardPresenter(state).processRows(true).size(), 5u);
    EXPECT_EQ(DashboardPresenter(state).processRows(true).back().usage, "46.0%");
    // With the argument false, the row list is empty.
    EXPECT_TRUE(DashboardPresenter(state).processRows(false).empty());
}

TEST(DashboardPresenterTest, BluetoothChartsAndCaptions)
{
    DashboardState state = calmState();
    state.bluetoothDevices = { BluetoothDevice { "Keyboard", 21, true }, BluetoothDevice { "Mouse", 20, true },
                               BluetoothDevice { "Speaker", -1, true } };
    const auto items = DashboardPresenter(state).bluetoothItems();
    ASSERT_EQ(items.size(), 3u);
    // The level shows as text with "%". 21 uses the primary colour and 20 is red, so red begins at
    // 20. A level of −1 shows no battery text.
    EXPECT_EQ(items[0].battery, "21%");
    EXPECT_EQ(items[0].batteryColor, NamedColor::Primary);
    EXPECT_EQ(items[0].icon, "keyboard");
    EXPECT_EQ(items[1].batteryColor, NamedColor::Red);
    EXPECT_FALSE(items[2].battery);
    // A device's own name, shown as a stored text: one line, set off.
    EXPECT_EQ(items[0].name, QStringLiteral("\u2068Keyboard\u2069"));
    // The right-to-left override is dropped and the newline is shown as a return-arrow glyph, so
    // the name stays on one line within its isolate marks.
    state.bluetoothDevices = { BluetoothDevice { QStringLiteral("\u202EKey\nboard"), 50, true } };
    EXPECT_EQ(DashboardPresenter(state).bluetoothItems().front().name, QStringLiteral("\u2068Key\u21B5board\u2069"));

    // The span is the real one: entries times the refresh interval.
    for (int i = 0; i < 60; ++i)
        state.cpuHistory << 10;
    state.refreshInterval = 2;
    // 60 entries × 2 s gives 120; an empty network history gives 0.
    EXPECT_EQ(DashboardPresenter(state).cpuChartSeconds(), 120);
    EXPECT_EQ(DashboardPresenter(state).networkChartSeconds(), 0);

    // The scale is the largest value in either direction, here 50000; with no history it is 1.
    state.networkHistory = { { 2000, 100 }, { 10, 50000 } };
    EXPECT_EQ(DashboardPresenter(state).networkChartScale(), 50000);
    state.networkHistory.clear();
    EXPECT_EQ(DashboardPresenter(state).networkChartScale(), 1);

    // The caption holds the value within 0..100 before showing it: 130 used leaves 0 % free, −5
    // leaves 100 % free, and 42.4 reads "42% used".
    state.gaugeValueMode = GaugeValueMode::remaining;
    state.cpuUsage = 130;
    EXPECT_EQ(DashboardPresenter(state).cpuCaption(), "0% free");
    state.cpuUsage = -5;
    EXPECT_EQ(DashboardPresenter(state).cpuCaption(), "100% free");
    state.gaugeValueMode = GaugeValueMode::usage;
    state.cpuUsage = 42.4;
    EXPECT_EQ(DashboardPresenter(state).cpuCaption(), "42% used");
}

TEST(DashboardPresenterTest, FooterSubtitlesAndFootnote)
{
    DashboardState state = calmState();
    state.ramTotal = 16 * GiB;
    auto items = DashboardPresenter(state).footerItems();
    ASSERT_EQ(items.size(), 3u);
    // The first item's subtitle depends on whether an alert is active.
    EXPECT_EQ(items[0].subtitle, "No active issues");
    EXPECT_EQ(items[1].subtitle, "View past sessions");
    EXPECT_EQ(items[2].subtitle, "Run checks");
    EXPECT_EQ(items[2].toolTip, "Diagnose My Computer with AI");
    state.alertMessage = QStringLiteral("Busy");
    EXPECT_EQ(DashboardPresenter(state).footerItems()[0].subtitle, "Active issue");
    // Compact style drops every footer subtitle.
    state.style = DashboardStyle::compact;
    for (const FooterItemModel& item : DashboardPresenter(state).footerItems())
        EXPECT_FALSE(item.subtitle) << item.title.toStdString();

    // The footnote joins the CPU model, the RAM total (16 GiB reads "16 GB") and the system name
    // with its version, separated by " | ".
    EXPECT_EQ(DashboardPresenter(state).footnote(), "ThinkPad X1, Intel Core i7 | 16 GB RAM | Debian GNU/Linux 12");
}

TEST(DashboardPresenterTest, AlertBannerAndItsDetail)
{
    DashboardState state = calmState();
    // With no alert message there is no banner at all.
    EXPECT_FALSE(DashboardPresenter(state).alertBanner({}));

    state.alertMessage = QStringLiteral("Compiler is busy");
    state.alertIcon = QStringLiteral("cpu");
    state.alertColor = NamedColor::Orange;
    // An AI-explanation destination titles the action "Explain" and gives the banner a detail.
    // Without a live-process check, no stop button is offered.
    state.alertDestination = SmartAlertDestination::aiExplanation;
    state.alertAIContext = SmartAlertAIContext { "cc1plus", "CPU", "cpu 97% for 60s", "CPU 97% · 1 process" };
    auto banner = DashboardPresenter(state).alertBanner({});
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->title, "Corvanta alert");
    EXPECT_EQ(banner->detailTitle, "Explain");
    EXPECT_EQ(banner->viewHelp, "Explain the recorded incident snapshot with AI");
    EXPECT_TRUE(banner->hasDetail);
    EXPECT_FALSE(banner->stopProcess);

    // The detail builds a historical-snapshot insight from the AI context. The reason "CPU"
    // selects a process CPU insight for the named process.
    DashboardDestination detail = DashboardPresenter(state).alertDetail();
    EXPECT_TRUE(detail.closesPopover);
    ASSERT_EQ(detail.kind, DashboardDestination::Kind::insight);
    EXPECT_EQ(detail.insight->type(), InsightMetricType::processCPU("cc1plus"));
    EXPECT_EQ(detail.insight->usageString(), "cpu 97% for 60s");
    EXPECT_EQ(detail.insight->displayString(), "CPU 97% · 1 process");
    EXPECT_EQ(detail.insight->contextMode(), InsightContextMode::historicalSnapshot);

    state.alertAIContext->reason = QStringLiteral("RAM");
    // The reason "RAM" selects the process RAM insight instead.
    EXPECT_EQ(DashboardPresenter(state).alertDetail().insight->type(), InsightMetricType::processRAM("cc1plus"));
    state.alertAIContext.reset();
    // Without an AI context there is nowhere to go, yet the popover still closes.
    detail = DashboardPresenter(state).alertDetail();
    EXPECT_EQ(detail.kind, DashboardDestination::Kind::nothing);
    EXPECT_TRUE(detail.closesPopover);

    // A set title replaces the default one. The history destination titles the action "View" and
    // opens the "history" centre section.
    state.alertTitle = QStringLiteral("Unusual activity");
    state.alertDestination = SmartAlertDestination::history;
    banner = DashboardPresenter(state).alertBanner({});
    EXPECT_EQ(banner->title, "Unusual activity");
    EXPECT_EQ(banner->detailTitle, "View");
    EXPECT_EQ(banner->viewHelp, "Open system history");
    EXPECT_EQ(DashboardPresenter(state).alertDetail().centerSection, "history");
    // With no destination, the banner keeps no detail.
    state.alertDestination = SmartAlertDestination::none;
    EXPECT_FALSE(DashboardPresenter(state).alertBanner({})->hasDetail);
}

TEST(DashboardPresenterTest, StopOfferPicksTheBusiestLiveSignalableInstance)
{
    DashboardState state = calmState();
    state.alertMessage = QStringLiteral("Busy");
    state.alertProcess = QStringLiteral("worker");
    // The app's own pid is among the candidates, to show that it is never offered for stopping.
    const qint64 own = ProcessSignaller::shared().ownPid();
    // The candidates match the alert's name exactly, so "Worker" (302) is skipped. PID 1 and the
    // own pid are excluded, as are pids the callback does not report as running. The busiest of
    // the rest wins, and the tie between 301 and 303 goes to the earlier one in the list.
    state.allProcesses = { process(300, "worker", 10), process(301, "worker", 80), process(302, "Worker", 99),
                           process(1, "worker", 100), process(own, "worker", 100), process(303, "worker", 80) };
    std::set<qint64> running { 300, 301, 303 };
    auto exists = [&running](std::int64_t pid) { return running.count(pid) > 0; };

    auto banner = DashboardPresenter(state).alertBanner(exists);
    ASSERT_TRUE(banner->stopProcess);
    EXPECT_EQ(banner->stopProcess->id, 301); // equal loads keep the list's order
    EXPECT_EQ(banner->stopHelp, QStringLiteral("Ask \u2068worker\u2069 (PID 301) to quit"));

    running.erase(301);
    // With 301 gone, the other 80 % instance is offered.
    EXPECT_EQ(DashboardPresenter(state).killableAlertProcess(exists)->id, 303);
    running.clear();
    EXPECT_FALSE(DashboardPresenter(state).alertBanner(exists)->stopProcess);

    // A process named "systemd" is not offered, even while it is running.
    state.alertProcess = QStringLiteral("systemd");
    state.allProcesses = { process(400, "systemd", 50) };
    running = { 400 };
    EXPECT_FALSE(DashboardPresenter(state).killableAlertProcess(exists));
}

// The alert's message, as the smart alerts write it, shows the leading
// process's name on one line and set off, so that the name cannot reorder
// the sentence; so does the stop button's help.
TEST(DashboardPresenterTest, AlertBannerShowsTheProcessNameAsAName)
{
    // The name holds a right-to-left override and a newline, so it tests both the reordering and
    // the line break.
    const QString name = QStringLiteral("live\u202Etxt\nx");
    DashboardState state = calmState();
    const ProactiveAlertPresentation alert = ProactiveAlertPresentation::performance(name, 1, "CPU", 97, 97);
    state.alertMessage = alert.message;
    state.alertDestination = alert.destination;
    state.alertAIContext = alert.aiContext;
    state.alertProcess = name;
    state.allProcesses = { process(300, name, 97) };
    const auto banner = DashboardPresenter(state).alertBanner([](std::int64_t) { return true; });
    ASSERT_TRUE(banner);
    // In the displayed texts the override is dropped, the newline becomes a return arrow and the
    // name sits within isolate marks.
    EXPECT_EQ(banner->message, QStringLiteral("System CPU reached 97%. \u2068livetxt\u21B5x\u2069 led the sustained load."));
    EXPECT_EQ(banner->stopHelp, QStringLiteral("Ask \u2068livetxt\u21B5x\u2069 (PID 300) to quit"));
    // What the actions act on keeps the name as the process has it.
    ASSERT_TRUE(banner->stopProcess);
    // The stop target and the insight keep the raw name, so that they act on the process as it is
    // really named.
    EXPECT_EQ(banner->stopProcess->name, name);
    EXPECT_EQ(DashboardPresenter(state).alertDetail().insight->type(), InsightMetricType::processCPU(name));
}

// The status line, as the summary writes it, names the leading CPU or memory
// process as a name.
TEST(DashboardPresenterTest, StatusMessageShowsTheLeadingProcessAsAName)
{
    DashboardState state = calmState();
    StatusSummaryEngine::MonitorState busy;
    busy.cpuUsage = 90;
    busy.topCPU = { process(10, QStringLiteral("live\u202Etxt"), 90) };
    state.statusSummary = StatusSummaryEngine::summarize(busy);
    EXPECT_EQ(DashboardPresenter(state).statusMessage(),
              QStringLiteral("\u200E\u2068livetxt\u2069 is using 90.0% CPU, keeping your computer busy."));
    StatusSummaryEngine::MonitorState critical;
    critical.memoryPressureLevel = MemoryPressureLevel::critical;
    ProcessDetail twoLines = process(11, QStringLiteral("two\nlines"), 5);
    // 3,328,599,654 bytes is about 3.1 GiB, shown as "3.1 GB". Swap is left unset, so it reads
    // "0.0 GB swapped".
    twoLines.residentBytes = 3'328'599'654;
    critical.topRAM = { twoLines };
    state.statusSummary = StatusSummaryEngine::summarize(critical);
    EXPECT_EQ(DashboardPresenter(state).statusMessage(),
              QStringLiteral("Memory pressure critical \u2014 \u2068two\u21B5lines\u2069 using 3.1 GB. 0.0 GB swapped."));
}
