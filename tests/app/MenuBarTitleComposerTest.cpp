/*
 * Checks MenuBarTitleComposer as a mapping from a MenuBarTitleInput (settings, monitor values, and
 * expanded and dark flags) to a MenuBarTitle. The title carries its string, typed runs with widths
 * and baseline offsets, tooltip, render signature, cache key and cache flag. Each test starts from
 * baseInput, applies one change and composes. shape and pictures reduce a title to comparable
 * forms, with every attachment character written as kPicture. metricColor, metrics,
 * formatCompactSpeed and spacedCompactSpeed are tested on their own, and text widths are checked
 * against the composer's own font metrics rather than fixed numbers.
 */
#include "app/MenuBarTitleComposer.h"
#include "QtPrinters.h"

#include "common/NamedColor.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Separators between segments: the composition cases expect kThin in the signature style and kBar
// in the classic one. kPicture is what shape writes in place of each attachment.
const QString kThin = QStringLiteral("\u2009\u2502\u2009");
const QString kBar = QStringLiteral(" \u2502 ");
const QString kPicture = QStringLiteral("[]");

MenuBarTitleInput baseInput()
{
    // Default order and settings with a full set of values. Composed unchanged, this gives the app
    // icon followed by CPU, RAM and Memory. The battery is plugged in, so it stays hidden under
    // the default visibility, and network, disk and Bluetooth do not show.
    MenuBarTitleInput input;
    input.settings.menuBarOrder = AppSettings::defaultMenuBarOrder();
    MenuBarMonitorValues& v = input.values;
    v.cpuUsage = 37;
    v.cpuHistory = { 10, 40, 80 };
    v.ramTotal = 16e9;
    v.ramUsedFraction = 0.5;
    // 0.456 is not 1 - ramUsedFraction, so the signature and ring checks can tell which fraction
    // was read.
    v.ramAvailableFraction = 0.456;
    v.formattedRAM = QStringLiteral("7.2 GB");
    v.displayedMemoryPressureLevel = MemoryPressureLevel::normal;
    v.formattedMemoryPressure = QStringLiteral("Normal");
    v.diskTotal = 500e9;
    v.diskFree = 200e9;
    v.formattedDisk = QStringLiteral("200 GB");
    v.batteryPercentage = 80;
    v.formattedBattery = QStringLiteral("80%");
    v.isBatteryPluggedIn = true;
    v.formattedUpload = QStringLiteral("1.25 MB/s");
    v.formattedDownload = QStringLiteral("512 B/s");
    v.tooltipText = QStringLiteral("CPU 37%");
    return input;
}

QString shape(const MenuBarTitle& title)
{
    // Works on a copy of the string, so replace leaves the title untouched while turning every
    // attachment character into kPicture.
    QString text = title.string;
    return text.replace(MenuBarTitle::attachmentCharacter, kPicture);
}

QStringList pictures(const MenuBarTitle& title)
{
    // Lists each picture run in order, as its metric key or a fixed label. Text runs add nothing,
    // so a text-only title gives an empty list.
    QStringList kinds;
    for (const auto& run : title.runs) {
        if (const auto* metric = std::get_if<MenuBarTitle::MetricImage>(&run.content))
            kinds << metric->metric;
        else if (std::holds_alternative<MenuBarTitle::AppIcon>(run.content))
            kinds << QStringLiteral("icon");
        else if (std::holds_alternative<MenuBarTitle::BluetoothIcon>(run.content))
            kinds << QStringLiteral("bluetooth");
        else if (std::holds_alternative<MenuBarTitle::StackedNetwork>(run.content))
            kinds << QStringLiteral("network");
    }
    return kinds;
}

const MenuBarTitle::MetricImage* metricImage(const MenuBarTitle& title, const QString& metric)
{
    // Returns the first image run for the metric, or nullptr when no run matches, so callers must
    // check before dereferencing.
    for (const auto& run : title.runs)
        if (const auto* image = std::get_if<MenuBarTitle::MetricImage>(&run.content); image && image->metric == metric)
            return image;
    return nullptr;
}

double runWidth(const MenuBarTitle& title, const QString& metric)
{
    // Same search as metricImage, but returns the run's width, or -1 when no run matches.
    for (const auto& run : title.runs)
        if (const auto* image = std::get_if<MenuBarTitle::MetricImage>(&run.content); image && image->metric == metric)
            return run.width;
    return -1;
}

void onlyNetwork(MenuBarTitleInput& in)
{
    // onlyNetwork turns off the icon and the three default metrics and turns network on.
    // nothingShown only turns those four off, leaving any other segment to the case.
    in.settings.showMenuBarAppIcon = false;
    in.settings.showCPU = in.settings.showRAM = in.settings.showMemoryPressure = false;
    in.settings.showNetwork = true;
}

void nothingShown(MenuBarTitleInput& in)
{
    in.settings.showMenuBarAppIcon = false;
    in.settings.showCPU = in.settings.showRAM = in.settings.showMemoryPressure = false;
}

// One composition case: a name, an edit to the base input, and the expected shape and picture
// list.
struct CompositionCase {
    const char* name;
    std::function<void(MenuBarTitleInput&)> change;
    QString shape;
    QStringList pictures;
};

TEST(MenuBarTitleComposerTest, ChoosesOrdersAndSeparatesTheSegments)
{
    const CompositionCase cases[] = {
        { "classic: icon, a space, then the metrics", [](auto&) {},
          kPicture + " " + kPicture + kBar + kPicture + kBar + kPicture, { "icon", "CPU", "RAM", "Memory" } },
        { "signature: icon, separator, then the metrics",
          [](auto& in) { in.settings.menuBarStyle = MenuBarStyle::signature; },
          kPicture + kThin + kPicture + kThin + kPicture + kThin + kPicture, { "icon", "CPU", "RAM", "Memory" } },
        { "order is the setting's order",
          [](auto& in) { in.settings.menuBarOrder = { "Memory", "Nonsense", "CPU", "Disk" }; },
          kPicture + " " + kPicture + kBar + kPicture, { "icon", "Memory", "CPU" } },
        { "a repeated metric shows once, at its first place",
          [](auto& in) {
              in.settings.showDisk = true;
              // GPU, the empty key and the markup string add no segment, and the second CPU and
              // RAM are dropped. Memory is missing from the order, so it is not shown; Disk
              // appears because showDisk is on.
              in.settings.menuBarOrder = { "GPU", "RAM", "CPU", "CPU", "", "RAM", "<b>x</b>", "Disk" };
          },
          kPicture + " " + kPicture + kBar + kPicture + kBar + kPicture, { "icon", "RAM", "CPU", "Disk" } },
        { "an order of a million repeats",
          [](auto& in) {
              in.settings.showMenuBarAppIcon = false;
              // A million RAM entries still yield RAM exactly once, followed by CPU.
              in.settings.menuBarOrder = QStringList(1000000, QStringLiteral("RAM")) + QStringList { "CPU" };
          },
          kPicture + kBar + kPicture, { "RAM", "CPU" } },
        { "collapsed: disabled primary gives the first enabled key of the order",
          [](auto& in) {
              in.settings.collapseMenuBarMetrics = true;
              in.settings.primaryMenuBarMetric = "Disk";
              // Disk is primary but disabled, so the collapsed title falls back to RAM, the first
              // enabled key in this order, and shows only that after the icon.
              in.settings.menuBarOrder = { "RAM", "CPU", "Memory", "Disk" };
          },
          kPicture + " " + kPicture, { "icon", "RAM" } },
        { "collapsed but expanded: every metric",
          [](auto& in) {
              in.settings.collapseMenuBarMetrics = true;
              in.expanded = true;
          },
          kPicture + " " + kPicture + kBar + kPicture + kBar + kPicture, { "icon", "CPU", "RAM", "Memory" } },
        { "collapsed on Bluetooth devices alone: singled out, but nothing to show",
          [](auto& in) {
              in.settings.collapseMenuBarMetrics = true;
              in.settings.primaryMenuBarMetric = "Bluetooth";
              in.settings.showBluetoothDevices = true;
              // Bluetooth as primary is picked as the single metric but draws no picture, leaving
              // the icon and its trailing space.
              in.values.bluetoothDeviceCount = 3;
          },
          kPicture + " ", { "icon" } },
        { "battery shows while unplugged", [](auto& in) { in.values.isBatteryPluggedIn = false; },
          kPicture + " " + kPicture + kBar + kPicture + kBar + kPicture + kBar + kPicture,
          { "icon", "CPU", "RAM", "Memory", "Battery" } },
        { "no battery: never unplugged",
          [](auto& in) {
              in.values.isBatteryPluggedIn = false;
              // With the percentage reset there is no battery, and being unplugged no longer shows
              // one.
              in.values.batteryPercentage.reset();
          },
          kPicture + " " + kPicture + kBar + kPicture + kBar + kPicture, { "icon", "CPU", "RAM", "Memory" } },
        { "no battery, always: shown",
          [](auto& in) {
              in.values.isBatteryPluggedIn = false;
              in.values.batteryPercentage.reset();
              // always shows the battery picture even with no battery present.
              in.settings.batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
          },
          kPicture + " " + kPicture + kBar + kPicture + kBar + kPicture + kBar + kPicture,
          { "icon", "CPU", "RAM", "Memory", "Battery" } },
        { "battery hidden never shows",
          [](auto& in) {
              in.values.isBatteryPluggedIn = false;
              // hidden wins over being unplugged, which shows the battery in the case above.
              in.settings.batteryMenuBarVisibility = BatteryMenuBarVisibility::hidden;
          },
          kPicture + " " + kPicture + kBar + kPicture + kBar + kPicture, { "icon", "CPU", "RAM", "Memory" } },
        { "network inline, both directions", onlyNetwork, QStringLiteral("\u21911.25MB \u2193512B"), {} },
        { "network compact, upload only: inline text",
          [](auto& in) {
              onlyNetwork(in);
              in.settings.networkDisplayMode = NetworkDisplayMode::compact;
              // In compact mode a single direction stays inline text; both directions become one
              // stacked network picture, as in the next case.
              in.settings.networkDirection = NetworkDirection::upload;
          },
          QStringLiteral("\u21911.25MB"), {} },
        { "network compact, both: the stacked picture",
          [](auto& in) {
              onlyNetwork(in);
              in.settings.networkDisplayMode = NetworkDisplayMode::compact;
          },
          kPicture, { "network" } },
        { "Bluetooth count with no device: nothing",
          [](auto& in) {
              nothingShown(in);
              in.settings.showBluetoothCount = true;
          },
          QString(), {} },
        { "Bluetooth count with icons",
          [](auto& in) {
              nothingShown(in);
              in.settings.showBluetoothCount = true;
              // With two devices the count follows a Bluetooth picture as text; with none the
              // segment vanishes, as the case before shows.
              in.values.bluetoothDeviceCount = 2;
          },
          kPicture + " 2", { "bluetooth" } },
        { "recording alone: no separator",
          [](auto& in) {
              nothingShown(in);
              in.values.isRecording = true;
              // Recording gives a text run of a marker, a space and the elapsed string. Alone it
              // has no separator before it, while after a metric it takes kBar.
              in.values.sessionElapsedString = "01:05";
          },
          QStringLiteral("\u25CF 01:05"), {} },
        { "recording after a metric: separated",
          [](auto& in) {
              in.settings.showMenuBarAppIcon = false;
              in.settings.showRAM = in.settings.showMemoryPressure = false;
              in.values.isRecording = true;
              in.values.sessionElapsedString = "00:09";
          },
          kPicture + kBar + QStringLiteral("\u25CF 00:09"), { "CPU" } },
        { "nothing at all", nothingShown, QString(), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarTitleInput input = baseInput();
        c.change(input);
        const MenuBarTitle title = MenuBarTitleComposer::compose(input);
        EXPECT_EQ(shape(title), c.shape);
        EXPECT_EQ(pictures(title), c.pictures);
        // Every composed title must also have a width equal to the sum of its run widths, and it
        // must pass the tooltip through unchanged.
        double width = 0;
        for (const auto& run : title.runs)
            width += run.width;
        EXPECT_DOUBLE_EQ(title.width, width);
        EXPECT_EQ(title.toolTip, input.values.tooltipText);
    }
}

TEST(MenuBarTitleComposerTest, RenderSignatureAndCacheKey)
{
    MenuBarTitleInput input = baseInput();
    const MenuBarTitle title = MenuBarTitleComposer::compose(input);
    // The signature lists each shown metric as a |-prefixed record of colon-separated fields. CPU
    // and Memory record their label colour as '-', and RAM's record ends with 45, taken from the
    // available fraction 0.456.
    EXPECT_EQ(title.renderSignature,
              QStringLiteral("|CPU:37%:CPU:cpu.fill:-::0:1"
                             "|RAM:7.2 GB:RAM:memorychip.fill:-::0:1:45"
                             "|Memory:Normal:Mem:memorychip:-::0:1"));
    // The string follows '#', so two titles with equal signatures but different strings still get
    // different keys.
    EXPECT_EQ(title.cacheKey, title.renderSignature + "#" + title.string);

    // A battery records its colour even in the label colour, and its states.
    input.values.isBatteryPluggedIn = false;
    input.settings.batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
    input.settings.menuBarOrder = { "Battery" };
    input.values.isLowPowerModeEnabled = true;
    // Unplugged at 80% in low-power mode gives orange, recorded as its hex, with the leaf.fill
    // state symbol.
    const MenuBarTitle battery = MenuBarTitleComposer::compose(input);
    const QString orange = NamedColors::resolve(NamedColor::Orange, false).name(QColor::HexArgb);
    EXPECT_EQ(battery.renderSignature,
              QStringLiteral("|Battery:80%:Battery:battery.100:") + orange + QStringLiteral(":leaf.fill:0:1"));

    // The used fraction when the gauge shows usage; nothing without memory size.
    input = baseInput();
    // In usage mode, RAM's last field becomes 50, from ramUsedFraction 0.5. With ramTotal 0 that
    // field is dropped, so the record ends at the field before it.
    input.settings.gaugeValueMode = GaugeValueMode::usage;
    EXPECT_TRUE(MenuBarTitleComposer::compose(input).renderSignature.contains("memorychip.fill:-::0:1:50|"));
    input.values.ramTotal = 0;
    EXPECT_TRUE(MenuBarTitleComposer::compose(input).renderSignature.contains("memorychip.fill:-::0:1|"));
}

TEST(MenuBarTitleComposerTest, RenderCacheIsOffForTheGraphAndTheStackedNetwork)
{
    // cacheActive is off when the setting disables it, when the CPU graph is shown, or when
    // compact network stacks both directions. Compact network in one direction keeps it on.
    struct Case {
        const char* name;
        std::function<void(MenuBarTitleInput&)> change;
        bool active;
    } cases[] = {
        { "defaults", [](auto&) {}, true },
        { "cache off", [](auto& in) { in.settings.enableRenderCache = false; }, false },
        { "CPU graph", [](auto& in) { in.settings.showCPUGraph = true; }, false },
        { "stacked network",
          [](auto& in) {
              in.settings.showNetwork = true;
              in.settings.networkDisplayMode = NetworkDisplayMode::compact;
          },
          false },
        { "compact network in one direction",
          [](auto& in) {
              in.settings.showNetwork = true;
              in.settings.networkDisplayMode = NetworkDisplayMode::compact;
              in.settings.networkDirection = NetworkDirection::download;
          },
          true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarTitleInput input = baseInput();
        c.change(input);
        EXPECT_EQ(MenuBarTitleComposer::compose(input).cacheActive, c.active);
    }
}

TEST(MenuBarTitleComposerTest, ValueColours)
{
    const QColor red = NamedColors::resolve(NamedColor::Red, false);
    const QColor orange = NamedColors::resolve(NamedColor::Orange, false);
    const QColor green = NamedColors::resolve(NamedColor::Green, false);
    const QColor label = NamedColors::resolve(NamedColor::Primary, false);
    // Fixed RGB colours that the signature-style cases expect: neutral for CPU, sage for RAM and
    // the graph, and amber for a disk of no size.
    const QColor neutral = QColor::fromRgbF(0.88, 0.88, 0.88);
    const QColor sage = QColor::fromRgbF(0.52, 0.8, 0.63);
    const QColor amber = QColor::fromRgbF(0.9, 0.6, 0.2);
    // The cases trace thresholds. CPU at 90.5 is red, 90 and 80 are orange, and 75 takes the label
    // colour. A disk with 480 of 500 GB used (96%) is red, and 460 (92%) is orange. A battery at
    // 10% unplugged is red even while charging, low-power mode wins over charging, 20% unplugged
    // is orange and 20% plugged in takes the label colour.
    struct Case {
        const char* name;
        const char* key;
        std::function<void(MenuBarTitleInput&)> change;
        QColor color;
        bool recordedAsDash;
    } cases[] = {
        { "CPU above 90", "CPU", [](auto& in) { in.values.cpuUsage = 90.5; }, red, false },
        { "CPU at 90", "CPU", [](auto& in) { in.values.cpuUsage = 90; }, orange, false },
        { "CPU at 75", "CPU", [](auto& in) { in.values.cpuUsage = 75; }, label, true },
        { "CPU, signature", "CPU", [](auto& in) { in.settings.menuBarStyle = MenuBarStyle::signature; }, neutral, false },
        { "CPU warning even without smart colours", "CPU",
          [](auto& in) {
              in.values.cpuUsage = 80;
              // 80% CPU is still orange with smart colours off, so CPU warnings do not depend on
              // that setting.
              in.settings.enableSmartColors = false;
          },
          orange, false },
        { "RAM follows the used fraction in any gauge mode", "RAM",
          [](auto& in) {
              in.values.ramUsedFraction = 0.91;
              // A used fraction of 0.91 is red even when the gauge shows what remains.
              in.settings.gaugeValueMode = GaugeValueMode::remaining;
          },
          red, false },
        { "RAM, signature", "RAM", [](auto& in) { in.settings.menuBarStyle = MenuBarStyle::signature; }, sage, false },
        { "memory warning", "Memory",
          [](auto& in) { in.values.displayedMemoryPressureLevel = MemoryPressureLevel::warning; }, orange, false },
        { "memory critical", "Memory",
          [](auto& in) { in.values.displayedMemoryPressureLevel = MemoryPressureLevel::critical; }, red, false },
        { "disk 96 % used", "Disk", [](auto& in) { in.values.diskFree = 20e9; }, red, false },
        { "disk 92 % used", "Disk", [](auto& in) { in.values.diskFree = 40e9; }, orange, false },
        { "disk of no size", "Disk",
          [](auto& in) {
              in.values.diskTotal = 0;
              // A disk of zero size in the signature style gets amber rather than a threshold
              // colour.
              in.settings.menuBarStyle = MenuBarStyle::signature;
          },
          amber, false },
        { "battery 10 % unplugged, even charging", "Battery",
          [](auto& in) {
              in.values.isBatteryPluggedIn = false;
              in.values.batteryPercentage = 10;
              in.values.isBatteryCharging = true;
          },
          red, false },
        { "battery low-power mode before charging", "Battery",
          [](auto& in) {
              in.values.isLowPowerModeEnabled = true;
              in.values.isBatteryCharging = true;
          },
          orange, false },
        { "battery charging", "Battery", [](auto& in) { in.values.isBatteryCharging = true; }, green, false },
        { "battery 20 % unplugged", "Battery",
          [](auto& in) {
              in.values.isBatteryPluggedIn = false;
              in.values.batteryPercentage = 20;
          },
          orange, false },
        { "battery 20 % plugged in", "Battery", [](auto& in) { in.values.batteryPercentage = 20; }, label, false },
        { "battery without a battery", "Battery",
          [](auto& in) {
              in.values.isBatteryPluggedIn = false;
              in.values.batteryPercentage.reset();
          },
          label, false },
        { "graph: smart colours off keep the theme colour", "CPU_GRAPH",
          [](auto& in) {
              in.values.cpuUsage = 95;
              in.settings.enableSmartColors = false;
              // With smart colours off the graph keeps its theme colour even at 95%; with them on,
              // the next case shows 95% as red.
              in.settings.graphTheme = GraphTheme::cyan;
          },
          GraphThemes::color(GraphTheme::cyan, false), false },
        { "graph: smart colours on", "CPU_GRAPH", [](auto& in) { in.values.cpuUsage = 95; }, red, false },
        { "graph, signature", "CPU_GRAPH", [](auto& in) { in.settings.menuBarStyle = MenuBarStyle::signature; }, sage,
          false },
        { "unknown key", "Fan", [](auto& in) { in.settings.menuBarStyle = MenuBarStyle::signature; }, label, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarTitleInput input = baseInput();
        c.change(input);
        // record is '-' only in the CPU-at-75 case. Every other case, including the battery and
        // the unknown key in the label colour, records the colour as #AARRGGBB.
        const auto color = MenuBarTitleComposer::metricColor(QString::fromLatin1(c.key), input);
        EXPECT_EQ(color.color.rgba(), c.color.rgba());
        EXPECT_EQ(color.record, c.recordedAsDash ? QStringLiteral("-") : c.color.name(QColor::HexArgb));
    }
}

TEST(MenuBarTitleComposerTest, BatterySymbolAndStateSymbols)
{
    // Charging picks the bolt symbol. A plugged-in battery that is not charging adds
    // powerplug.fill, and low-power mode adds leaf.fill even while charging. On battery there is
    // no state symbol.
    struct Case {
        const char* name;
        bool charging, pluggedIn, lowPower;
        QString symbol;
        QStringList states;
    } cases[] = {
        { "charging in low-power mode", true, true, true, "battery.100.bolt", { "leaf.fill" } },
        { "charging", true, true, false, "battery.100.bolt", {} },
        { "plugged in, not charging", false, true, false, "battery.100", { "powerplug.fill" } },
        { "on battery", false, false, false, "battery.100", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarTitleInput input = baseInput();
        input.settings.menuBarOrder = { "Battery" };
        input.settings.batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
        input.values.isBatteryCharging = c.charging;
        input.values.isBatteryPluggedIn = c.pluggedIn;
        input.values.isLowPowerModeEnabled = c.lowPower;
        const MenuBarTitle title = MenuBarTitleComposer::compose(input);
        const auto* battery = metricImage(title, "Battery");
        ASSERT_NE(battery, nullptr);
        EXPECT_EQ(battery->symbol, c.symbol);
        EXPECT_EQ(battery->stateSymbols, c.states);
        // The battery always has its symbol; a state symbol adds 8.
        EXPECT_TRUE(battery->includeIcon);
        EXPECT_EQ(battery->leadWidth, 24);
        // Trace for a case with one state symbol: 6 of padding on each side, the 24-wide lead and
        // the text, plus 8, giving 12 + 24 + textWidth + 8.
        EXPECT_EQ(runWidth(title, "Battery"), 2 * 6 + 24 + battery->textWidth + (c.states.isEmpty() ? 0 : 8));
    }
}

TEST(MenuBarTitleComposerTest, MetricImageGeometry)
{
    const QFontMetricsF& values = MenuBarTitleComposer::metrics(MenuBarTitleComposer::Font::value);
    // hundred is the rounded-up width of "100%" in the value font. CPU's text takes this width
    // whatever its value, whether 37% or empty.
    const double hundred = std::ceil(values.horizontalAdvance("100%"));

    // The graph without the value: an empty text still as wide as "100%".
    MenuBarTitleInput input = baseInput();
    input.settings.showCPU = false;
    input.settings.showCPUGraph = true;
    input.settings.showIcons = false;
    MenuBarTitle title = MenuBarTitleComposer::compose(input);
    const auto* cpu = metricImage(title, "CPU");
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->value, QString());
    ASSERT_TRUE(cpu->sparkline.has_value());
    EXPECT_EQ(cpu->sparkline->history, input.values.cpuHistory);
    // 6 of padding on each side, 45 for the sparkline and hundred for the empty text.
    EXPECT_EQ(runWidth(title, "CPU"), 2 * 6 + 45 + hundred);

    // Icons on: a ring for memory, symbols for the others, captions in the
    // signature style only.
    input = baseInput();
    input.settings.showDisk = true;
    title = MenuBarTitleComposer::compose(input);
    EXPECT_TRUE(metricImage(title, "RAM")->ring);
    // Quantised to the steps the ring can show.
    EXPECT_NEAR(metricImage(title, "RAM")->ringFraction, 0.456, 1.0 / 512);
    // With icons on, CPU is 12 of padding, 19 for its symbol and hundred for the text.
    EXPECT_EQ(runWidth(title, "CPU"), 2 * 6 + 19 + hundred);
    EXPECT_EQ(metricImage(title, "Disk")->caption, QString());
    // A short value in a metric without a reference width keeps its own width.
    EXPECT_EQ(metricImage(title, "Disk")->textWidth, std::ceil(values.horizontalAdvance("200 GB")));

    // Signature style without icons gives no ring and uppercase captions for Memory and Disk.
    // Padding drops to 2 a side, so CPU is 4 + hundred, and every metric picture is 20 high.
    input.settings.menuBarStyle = MenuBarStyle::signature;
    input.settings.showIcons = false;
    title = MenuBarTitleComposer::compose(input);
    EXPECT_FALSE(metricImage(title, "RAM")->ring);
    EXPECT_EQ(metricImage(title, "Memory")->caption, QStringLiteral("MEM"));
    EXPECT_EQ(metricImage(title, "Disk")->caption, QStringLiteral("DISK"));
    EXPECT_EQ(runWidth(title, "CPU"), 2 * 2 + hundred);
    for (const auto& run : title.runs) {
        if (std::holds_alternative<MenuBarTitle::MetricImage>(run.content)) {
            EXPECT_EQ(run.height, 20);
        }
    }
}

TEST(MenuBarTitleComposerTest, StackedNetworkKeepsItsMinimumWidth)
{
    // Tiny speeds in compact mode: in every style the stacked picture keeps a width of 2 * padding
    // + 44, and its two lines hold the spaced compact forms.
    MenuBarTitleInput input = baseInput();
    onlyNetwork(input);
    input.settings.networkDisplayMode = NetworkDisplayMode::compact;
    input.values.formattedUpload = "0 B/s";
    input.values.formattedDownload = "1 B/s";
    for (MenuBarStyle style : MenuBarStyles::allCases) {
        input.settings.menuBarStyle = style;
        const MenuBarTitle title = MenuBarTitleComposer::compose(input);
        ASSERT_EQ(title.runs.size(), 1u);
        const auto& net = std::get<MenuBarTitle::StackedNetwork>(title.runs[0].content);
        EXPECT_EQ(net.up, QStringLiteral("0 B"));
        EXPECT_EQ(net.down, QStringLiteral("1 B"));
        EXPECT_EQ(title.runs[0].width, 2 * net.padding + 44);
    }
}

TEST(MenuBarTitleComposerTest, CompactSpeeds)
{
    // Each pair gives the unspaced and spaced compact form. The /s or bps suffix is dropped, bit
    // rates keep only an uppercase K, M or G, byte units keep their B, and a bare number passes
    // through unchanged.
    const std::pair<QString, std::pair<QString, QString>> cases[] = {
        { "12.5 Mbps", { "12.5M", "12.5 M" } }, { "1.25 MB/s", { "1.25MB", "1.25 MB" } },
        { "512 B/s", { "512B", "512 B" } },     { "3 kbps", { "3K", "3 K" } },
        { "1.5 Gbps", { "1.5G", "1.5 G" } },    { "2.1 GB/s", { "2.1GB", "2.1 GB" } },
        { "80 KB/s", { "80KB", "80 KB" } },     { "7", { "7", "7" } },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(MenuBarTitleComposer::formatCompactSpeed(text), expected.first) << text.toStdString();
        EXPECT_EQ(MenuBarTitleComposer::spacedCompactSpeed(text), expected.second) << text.toStdString();
    }
}

TEST(MenuBarTitleComposerTest, PicturesSitOnTheBaselineAroundTheCapitals)
{
    const MenuBarTitle title = MenuBarTitleComposer::compose(baseInput());
    const double capHeight = MenuBarTitleComposer::metrics(MenuBarTitleComposer::Font::base).capHeight();
    for (const auto& run : title.runs) {
        if (!run.isImage())
            continue;
        EXPECT_EQ(run.y, std::round(run.y));
        // The picture's middle is within half a unit of the capitals' middle.
        EXPECT_LE(std::abs((run.y + run.height / 2) - capHeight / 2), 0.5);
        // y is measured upward from the baseline and must be a whole number. The title's ascent
        // must cover each run's top (y + height), and its descent any part below the baseline
        // (-y).
        EXPECT_GE(title.ascent, run.y + run.height);
        EXPECT_GE(title.descent, -run.y);
    }
}

} // namespace

namespace {

TEST(MenuBarTitleComposerTest, SignaturePlainTextStaysLightOnItsDarkChrome)
{
    // On a light bar (dark false) with only recording shown, the title has two text runs: the
    // marker and the elapsed time. The elapsed text is light (lightness above 128) in the
    // signature style only, while the marker stays the named red in every style.
    for (MenuBarStyle style : MenuBarStyles::allCases) {
        MenuBarTitleInput input = baseInput();
        nothingShown(input);
        input.dark = false;
        input.settings.menuBarStyle = style;
        input.values.isRecording = true;
        input.values.sessionElapsedString = "00:01";
        const MenuBarTitle title = MenuBarTitleComposer::compose(input);
        ASSERT_EQ(title.runs.size(), 2u);
        const QColor elapsed = std::get<MenuBarTitle::Text>(title.runs[1].content).color;
        EXPECT_EQ(elapsed.lightness() > 128, style == MenuBarStyle::signature);
        EXPECT_EQ(std::get<MenuBarTitle::Text>(title.runs[0].content).color, NamedColors::resolve(NamedColor::Red, false));
    }
}

} // namespace
