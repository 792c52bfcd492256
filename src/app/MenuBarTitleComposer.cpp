/*
 * Turns one MenuBarTitleInput into a MenuBarTitle. A Composition walks the menu-bar order and
 * appends, for each shown metric, a text run or an attached picture, with a separator before every
 * segment but the first. It then fills in the line metrics, the cache key, the chrome and the tool
 * tip. Every run adds its width to the title and a piece to its string, and metric pictures also
 * add a record to the render signature. The static helpers choose the singled-out metric, pick
 * value colours, compact network speeds and measure text in four fixed fonts on a 96-dpi reference
 * image.
 */
#include "app/MenuBarTitleComposer.h"

#include "views/kit/SymbolCatalog.h"
#include "common/NamedColor.h"
#include "common/NumberFormat.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>

namespace {

using Font = MenuBarTitleComposer::Font;

// Everything the title measures is measured on a 96-dpi device, so a point
// of the title is one logical pixel wherever it is drawn.
const QPaintDevice& referenceDevice()
{
    // Built once on first call, because a function-local static is initialised once even across
    // threads, so every metrics object below measures on this same image.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

QFont makeFont(double pixels, QFont::Weight weight)
{
    // Digits of equal width keep the title from jittering as values change.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Converts logical pixels to points at 96 dpi: 12 pixels becomes 9 points, which the 96-dpi
    // reference device measures back as 12 pixels. With kerning off, a glyph's advance does not
    // depend on its neighbour.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(weight);
    font.setKerning(false);
    return font;
}

QColor gray(double white, double alpha = 1.0)
{
    return QColor::fromRgbF(white, white, white, alpha);
}

QColor rgb(double r, double g, double b, double alpha = 1.0)
{
    return QColor::fromRgbF(r, g, b, alpha);
}

// Fixed colours of the signature style, the same in light and dark: metricColor uses neutral, sage
// and amber, and the Composition uses mint for network text and azure for Bluetooth.
struct Palette {
    QColor neutral = gray(0.88);
    QColor sage = rgb(0.52, 0.8, 0.63);
    QColor amber = rgb(0.9, 0.6, 0.2);
    QColor mint = rgb(0.4, 0.85, 0.65);
    QColor azure = rgb(0.35, 0.65, 1.0);
};

// The hex ARGB name is the colour's record in the render signature, so two colours that differ
// only in alpha record differently.
QString describe(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

// The metrics the title can show, by the texts the order names them with.
constexpr std::array<QLatin1StringView, 7> kMetricKeys { QLatin1StringView("CPU"), QLatin1StringView("RAM"),
    QLatin1StringView("Memory"), QLatin1StringView("Disk"), QLatin1StringView("Battery"), QLatin1StringView("Network"),
    QLatin1StringView("Bluetooth") };

// Centres a picture on the base font's cap height, rounded to whole units. With a cap height of,
// say, 9 and a picture 18 high, y = round(-4.5) = -5, since std::round goes away from zero, so the
// picture reaches 13 above the baseline and 5 below it.
double attachmentY(double imageHeight)
{
    const double capHeight = MenuBarTitleComposer::metrics(Font::base).capHeight();
    return std::round((capHeight - imageHeight) * 0.5);
}

// Builds one title, run by run.
class Composition {
public:
    // Keeps references into input, so the input must outlive the Composition. compose builds one
    // for a single make call.
    explicit Composition(const MenuBarTitleInput& input)
        : m_input(input)
        , m_settings(input.settings)
        , m_values(input.values)
        , m_isSignature(input.settings.menuBarStyle == MenuBarStyle::signature)
        , m_dark(input.dark)
    {
    }

    // Builds the title in one pass and moves it out, so make is called once per Composition. The
    // order is the optional app icon, the metrics in menuBarOrder, and the recording marker. Last
    // come the fields that depend on all runs.
    MenuBarTitle make()
    {
        // When a metric is singled out, the loop below skips every other known key.
        const std::optional<QString> singled = MenuBarTitleComposer::singledOutMetric(m_input);

        if (m_settings.showMenuBarAppIcon) {
            // An 18-by-18 icon with a faint secondary track. In the classic style a space follows
            // and m_isFirst stays true, so the first metric gets no separator. In the signature
            // style the first metric is preceded by a separator instead.
            attach(MenuBarTitle::AppIcon { withAlpha(named(NamedColor::Secondary), 0.22) }, 18, 18);
            if (m_isSignature)
                m_isFirst = false;
            else
                appendText(QStringLiteral(" "), label());
        }

        // Each metric shows once, at its first place in the order; other
        // texts show nothing.
        std::bitset<kMetricKeys.size()> visited;
        // Example: the order CPU, RAM, CPU, Foo gives CPU then RAM. The second CPU is skipped by
        // the bitset and Foo by the key lookup. A key is marked visited even when appendSegment
        // adds nothing for it, and once all seven keys are seen the loop stops.
        for (const QString& key : m_settings.menuBarOrder) {
            if (visited.all())
                break;
            const auto known = std::find(kMetricKeys.begin(), kMetricKeys.end(), key);
            if (known == kMetricKeys.end() || (singled && key != *singled))
                continue;
            const auto index = static_cast<std::size_t>(known - kMetricKeys.begin());
            if (visited.test(index))
                continue;
            visited.set(index);
            appendSegment(key);
        }

        // The recording marker goes after every metric: a red dot and the elapsed time, with a
        // separator unless nothing came before.
        if (m_values.isRecording) {
            if (!m_isFirst)
                appendSeparator();
            m_isFirst = false;
            appendText(QStringLiteral("\u25CF "), named(NamedColor::Red));
            appendText(m_values.sessionElapsedString, plainText());
        }

        const MenuBarTitleComposer::Font base = Font::base;
        // Text runs use the base font's line metrics, while attach may already have raised ascent
        // or descent for a picture, so the larger of each is kept.
        m_title.ascent = std::max(m_title.ascent, MenuBarTitleComposer::metrics(base).ascent());
        m_title.descent = std::max(m_title.descent, MenuBarTitleComposer::metrics(base).descent());

        // The cache is off while a CPU graph or the stacked network picture shows, because the
        // history and the speeds they draw are not part of the cache key.
        m_title.cacheActive = m_settings.enableRenderCache && !m_settings.showCPUGraph && !usesStackedNetwork();
        // The key changes whenever either the metric records or the visible string changes.
        m_title.cacheKey = m_title.renderSignature + QLatin1Char('#') + m_title.string;
        m_title.chrome = MenuBarTitleComposer::chrome(m_settings.menuBarStyle, m_dark);
        m_title.toolTip = m_values.tooltipText;
        return std::move(m_title);
    }

private:
    QColor named(NamedColor color) const { return NamedColors::resolve(color, m_dark); }
    QColor label() const { return named(NamedColor::Primary); }
    // Text without a colour of its own. The signature chrome is dark in
    // either appearance, so its plain text takes the label colour of a dark bar.
    QColor plainText() const { return m_isSignature ? NamedColors::resolve(NamedColor::Primary, true) : label(); }
    // Sets the alpha outright rather than scaling the colour's own alpha.
    static QColor withAlpha(QColor color, double alpha)
    {
        color.setAlphaF(alpha);
        return color;
    }

    // True only for compact mode with both directions. The network segment is then a two-line
    // picture instead of text, and make turns the render cache off.
    bool usesStackedNetwork() const
    {
        return m_settings.showNetwork && m_settings.networkDisplayMode == NetworkDisplayMode::compact
            && m_settings.networkDirection == NetworkDirection::both;
    }

    // An empty text adds no run, so it costs nothing in width or string. The width comes from the
    // per-thread table in advance.
    void appendText(const QString& text, const QColor& color)
    {
        if (text.isEmpty())
            return;
        MenuBarTitle::Run run;
        run.content = MenuBarTitle::Text { text, color };
        run.width = MenuBarTitleComposer::advance(Font::base, text);
        m_title.width += run.width;
        m_title.string += text;
        m_title.runs.push_back(std::move(run));
    }

    // A picture adds a single attachment character to the string, so its content reaches the cache
    // key only through renderSignature. Ascent and descent grow to cover the picture's reach above
    // and below the baseline.
    void attach(MenuBarTitle::Content content, double width, double height)
    {
        MenuBarTitle::Run run;
        run.content = std::move(content);
        run.width = width;
        run.height = height;
        run.y = attachmentY(height);
        m_title.width += width;
        m_title.ascent = std::max(m_title.ascent, height + run.y);
        m_title.descent = std::max(m_title.descent, -run.y);
        m_title.string += MenuBarTitle::attachmentCharacter;
        m_title.runs.push_back(std::move(run));
    }

    // The signature separator is a box-drawing bar between thin spaces in translucent white. The
    // classic one uses full spaces and the named separator colour.
    void appendSeparator()
    {
        if (m_isSignature)
            appendText(QStringLiteral("\u2009\u2502\u2009"), gray(1.0, 0.3));
        else
            appendText(QStringLiteral(" \u2502 "), named(NamedColor::Separator));
    }

    // Each branch checks its own setting. Battery goes through metricIsEnabled, so it follows the
    // visibility mode. CPU with only the graph on passes an empty value text, so its picture shows
    // the sparkline without a figure. Memory and Disk pass forceIcon false, so they show an icon
    // only when showIcons is set.
    void appendSegment(const QString& key)
    {
        const MenuBarSettings& s = m_settings;
        const MenuBarMonitorValues& v = m_values;
        if (key == QLatin1String("CPU")) {
            if (s.showCPU || s.showCPUGraph)
                appendMetric(QStringLiteral("cpu.fill"), s.showCPU ? NumberFormat::fixed(v.cpuUsage, 0) + QLatin1Char('%') : QString(),
                             QStringLiteral("CPU"), key, false, {}, s.showIcons);
        } else if (key == QLatin1String("RAM")) {
            if (s.showRAM)
                appendMetric(QStringLiteral("memorychip.fill"), v.formattedRAM, QStringLiteral("RAM"), key, false, {},
                             s.showIcons);
        } else if (key == QLatin1String("Memory")) {
            if (s.showMemoryPressure)
                appendMetric(MemoryPressureLevels::sfSymbol(v.displayedMemoryPressureLevel), v.formattedMemoryPressure,
                             QStringLiteral("Mem"), key, false, {}, false);
        } else if (key == QLatin1String("Disk")) {
            if (s.showDisk)
                appendMetric(QStringLiteral("internaldrive"), v.formattedDisk, QStringLiteral("Disk"), key, false, {},
                             false);
        } else if (key == QLatin1String("Battery")) {
            if (MenuBarTitleComposer::metricIsEnabled(key, m_input))
                appendBattery();
        } else if (key == QLatin1String("Network")) {
            if (s.showNetwork) {
                beginSegment();
                appendNetwork();
            }
        } else if (key == QLatin1String("Bluetooth")) {
            // Here the segment needs showBluetoothCount and a count above zero.
            if (s.showBluetoothCount && v.bluetoothDeviceCount > 0) {
                beginSegment();
                appendBluetooth();
            }
        }
    }

    // Adds a separator unless nothing has been shown yet, then marks that something has.
    void beginSegment()
    {
        if (!m_isFirst)
            appendSeparator();
        m_isFirst = false;
    }

    // Tries two bolt-in-battery symbol names in turn. Only when neither is in the catalogue does a
    // separate bolt state symbol show. For the state symbol, low power mode wins over charging,
    // and charging over plugged in. forceIcon is true, so the battery always shows its icon.
    void appendBattery()
    {
        const MenuBarMonitorValues& v = m_values;
        QString symbol = QStringLiteral("battery.100");
        bool foundChargingSymbol = false;
        if (v.isBatteryCharging) {
            for (const QString& name : { QStringLiteral("battery.100percent.bolt"), QStringLiteral("battery.100.bolt") }) {
                if (SymbolCatalog::contains(name)) {
                    symbol = name;
                    foundChargingSymbol = true;
                    break;
                }
            }
        }
        QStringList states;
        if (v.isLowPowerModeEnabled)
            states = { QStringLiteral("leaf.fill") };
        else if (v.isBatteryCharging)
            states = foundChargingSymbol ? QStringList() : QStringList { QStringLiteral("bolt.fill") };
        else if (v.isBatteryPluggedIn)
            states = { QStringLiteral("powerplug.fill") };
        appendMetric(symbol, v.formattedBattery, QStringLiteral("Battery"), QStringLiteral("Battery"),
                     v.isBatteryCharging, states, true);
    }

    // Adds a separator, then records every input that changes the picture as one '|'-led,
    // ':'-separated piece of renderSignature, then attaches the picture. Example: CPU at 42% with
    // icons in classic calm colour records "|CPU:42%:CPU:cpu.fill:-::0:1".
    void appendMetric(const QString& symbol, const QString& text, const QString& label, const QString& metric,
                      bool isCharging, const QStringList& stateSymbols, bool forceIcon)
    {
        if (!m_isFirst)
            appendSeparator();
        m_isFirst = false;

        const bool includeIcon = forceIcon || m_settings.showIcons;
        const MenuBarTitleComposer::ValueColor color = MenuBarTitleComposer::metricColor(metric, m_input);
        QString piece = QLatin1Char('|') + metric + QLatin1Char(':') + text + QLatin1Char(':') + label + QLatin1Char(':')
            + symbol + QLatin1Char(':') + color.record + QLatin1Char(':') + stateSymbols.join(QLatin1Char(','))
            + QLatin1Char(':') + (isCharging ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(':')
            + (includeIcon ? QLatin1Char('1') : QLatin1Char('0'));
        // RAM also records its fraction as a truncated whole percentage, so 0.637 records 63.
        if (metric == QLatin1String("RAM") && m_values.ramTotal > 0)
            piece += QLatin1Char(':') + QString::number(static_cast<long long>(ringFraction() * 100.0));
        m_title.renderSignature += piece;

        attachMetricImage(symbol, text, label, metric, stateSymbols, includeIcon, color.color);
    }

    // Rounds to steps of 1/256: 0.5 stays 0.5, and 0.3 becomes 77/256 ≈ 0.3008. NaN or infinity
    // gives 0, an empty ring.
    static double quantisedRingFraction(double fraction)
    {
        constexpr double kSteps = 256.0;
        return std::isfinite(fraction) ? std::round(fraction * kSteps) / kSteps : 0.0;
    }

    // Remaining mode shows the available fraction, otherwise the used one. The colour thresholds
    // in metricColor always use the used fraction.
    double ringFraction() const
    {
        return m_settings.gaugeValueMode == GaugeValueMode::remaining ? m_values.ramAvailableFraction
                                                                      : m_values.ramUsedFraction;
    }

    void attachMetricImage(const QString& symbol, const QString& text, const QString& label, const QString& metric,
                           const QStringList& stateSymbols, bool includeIcon, const QColor& valueColor)
    {
        MenuBarTitle::MetricImage image;
        image.metric = metric;
        image.symbol = symbol;
        image.isClassic = !m_isSignature;
        image.valueColor = valueColor;
        // Classic pictures have no caption. Signature ones show the label upper-cased, or the
        // metric key when the label is empty.
        image.captionColor = image.isClassic ? named(NamedColor::Secondary) : gray(0.72);
        image.caption = image.isClassic ? QString() : (label.isEmpty() ? metric : label).toUpper();
        image.value = text;
        // The sparkline colour comes from the CPU_GRAPH key, the only key whose warning colours
        // depend on enableSmartColors.
        if (metric == QLatin1String("CPU") && m_settings.showCPUGraph)
            image.sparkline = MenuBarTitle::Sparkline {
                m_values.cpuHistory,
                MenuBarTitleComposer::metricColor(QStringLiteral("CPU_GRAPH"), m_input).color,
                m_settings.graphType,
            };
        image.ring = includeIcon && metric == QLatin1String("RAM");
        // Only the ring shows the fraction, and only to the nearest step its
        // arc can show (a fraction of a pixel even at twice the scale): other
        // pictures keep their cache key while memory moves.
        if (image.ring)
            image.ringFraction = quantisedRingFraction(ringFraction());
        image.includeIcon = includeIcon;
        image.stateSymbols = stateSymbols;

        // Reserves room before the text: 45 for the sparkline, 24 for the battery icon, and 19 for
        // other icons, the RAM ring included.
        if (image.sparkline)
            image.leadWidth = 45;
        else if (metric == QLatin1String("Battery") && includeIcon)
            image.leadWidth = 24;
        else if (includeIcon)
            image.leadWidth = 19;

        // CPU, RAM and Battery keep at least the width of "100%" in the value font, so their
        // picture does not change width as the figure goes from 9% to 100%.
        const bool hasReference = metric == QLatin1String("CPU") || metric == QLatin1String("RAM")
            || metric == QLatin1String("Battery");
        const double reference = hasReference ? MenuBarTitleComposer::advance(Font::value, QStringLiteral("100%")) : 0.0;
        image.captionWidth = image.caption.isEmpty() ? 0.0 : MenuBarTitleComposer::advance(Font::caption, image.caption);
        image.valueWidth = text.isEmpty() ? 0.0 : MenuBarTitleComposer::advance(Font::value, text);
        image.textWidth = std::ceil(std::max({ image.captionWidth, image.valueWidth, reference }));
        image.padding = image.isClassic ? 6 : 2;
        const double stateWidth = stateSymbols.isEmpty() ? 0 : 8;
        // Example: a classic RAM picture with an icon, a text width of 30 and no state symbols is
        // 2·6 + 0 + 19 + 30 = 61 wide.
        const double width = 2 * image.padding + stateWidth + image.leadWidth + image.textWidth;
        attach(std::move(image), width, MenuBarTitle::metricImageHeight);
    }

    // Stacked mode attaches a two-line picture. Otherwise the segment is plain text with an arrow
    // before each shown direction: "12.5 Mbps" up and "800 Kbps" down give "↑12.5M ↓800K".
    void appendNetwork()
    {
        const MenuBarSettings& s = m_settings;
        const MenuBarMonitorValues& v = m_values;
        if (usesStackedNetwork()) {
            MenuBarTitle::StackedNetwork net;
            net.up = MenuBarTitleComposer::spacedCompactSpeed(v.formattedUpload);
            net.down = MenuBarTitleComposer::spacedCompactSpeed(v.formattedDownload);
            net.upArrow = m_isSignature ? named(NamedColor::Green) : named(NamedColor::Secondary);
            net.downArrow = m_isSignature ? named(NamedColor::Blue) : named(NamedColor::Secondary);
            net.text = m_isSignature ? gray(0.76) : named(NamedColor::Secondary);
            net.padding = m_isSignature ? 0 : 6;
            net.upWidth = MenuBarTitleComposer::advance(Font::network, QStringLiteral("\u2191") + net.up);
            net.downWidth = MenuBarTitleComposer::advance(Font::network, QStringLiteral("\u2193") + net.down);
            const double m = std::max(net.upWidth, net.downWidth);
            // At least 44 plus padding, wider if a speed needs it. Widths 30.2 and 38.7 with
            // classic padding 6 give max(12 + 39, 12 + 44) = 56.
            const double width = std::max(2 * net.padding + std::ceil(m), 2 * net.padding + 44);
            attach(std::move(net), width, MenuBarTitle::metricImageHeight);
            return;
        }
        QStringList parts;
        if (s.networkDirection == NetworkDirection::both || s.networkDirection == NetworkDirection::upload)
            parts << QStringLiteral("\u2191") + MenuBarTitleComposer::formatCompactSpeed(v.formattedUpload);
        if (s.networkDirection == NetworkDirection::both || s.networkDirection == NetworkDirection::download)
            parts << QStringLiteral("\u2193") + MenuBarTitleComposer::formatCompactSpeed(v.formattedDownload);
        appendText(parts.join(QLatin1Char(' ')), m_isSignature ? m_palette.mint : label());
    }

    // With icons, a 14-square Bluetooth picture and a space come before the count, all in one
    // colour.
    void appendBluetooth()
    {
        const QColor color = m_isSignature ? m_palette.azure : label();
        if (m_settings.showIcons) {
            attach(MenuBarTitle::BluetoothIcon { color }, 14, 14);
            appendText(QStringLiteral(" "), color);
        }
        appendText(QString::number(m_values.bluetoothDeviceCount), color);
    }

    const MenuBarTitleInput& m_input;
    const MenuBarSettings& m_settings;
    const MenuBarMonitorValues& m_values;
    const bool m_isSignature;
    const bool m_dark;
    const Palette m_palette;
    // Decides whether a separator goes first. It stays true until the first metric, the signature
    // app icon or the recording marker.
    bool m_isFirst = true;
    MenuBarTitle m_title;
};

} // namespace

// A fresh Composition per call, so nothing carries from one title to the next except the width
// tables and the static fonts.
MenuBarTitle MenuBarTitleComposer::compose(const MenuBarTitleInput& input)
{
    return Composition(input).make();
}

// A plain per-key check of the settings, where unknown keys give false. singledOutMetric uses it,
// and so does the battery segment.
bool MenuBarTitleComposer::metricIsEnabled(const QString& key, const MenuBarTitleInput& input)
{
    const MenuBarSettings& s = input.settings;
    if (key == QLatin1String("CPU"))
        return s.showCPU || s.showCPUGraph;
    if (key == QLatin1String("RAM"))
        return s.showRAM;
    if (key == QLatin1String("Memory"))
        return s.showMemoryPressure;
    if (key == QLatin1String("Disk"))
        return s.showDisk;
    if (key == QLatin1String("Network"))
        return s.showNetwork;
    if (key == QLatin1String("Bluetooth"))
        return s.showBluetoothDevices || s.showBluetoothCount;
    if (key == QLatin1String("Battery")) {
        // A value outside these cases falls through to the final false.
        switch (s.batteryMenuBarVisibility) {
        case BatteryMenuBarVisibility::always: return true;
        // A machine without a battery always runs on external power.
        case BatteryMenuBarVisibility::unpluggedOnly:
            return !input.values.isBatteryPluggedIn && input.values.batteryPercentage.has_value();
        case BatteryMenuBarVisibility::hidden: return false;
        }
    }
    return false;
}

// The primary metric wins when enabled, otherwise the first enabled key in the order. Example:
// with primary Disk and showDisk off, and the order CPU, RAM with CPU on, the result is CPU.
std::optional<QString> MenuBarTitleComposer::singledOutMetric(const MenuBarTitleInput& input)
{
    if (!input.settings.collapseMenuBarMetrics || input.expanded)
        return std::nullopt;
    if (metricIsEnabled(input.settings.primaryMenuBarMetric, input))
        return input.settings.primaryMenuBarMetric;
    for (const QString& key : input.settings.menuBarOrder)
        if (metricIsEnabled(key, input))
            return key;
    return std::nullopt;
}

// Red and orange apply in both styles, and only the calm colour depends on the style. Thresholds
// are strict, so CPU at 90 is orange and at 90.1 red. CPU is not gated by enableSmartColors,
// unlike CPU_GRAPH.
MenuBarTitleComposer::ValueColor MenuBarTitleComposer::metricColor(const QString& key, const MenuBarTitleInput& input)
{
    const MenuBarSettings& s = input.settings;
    const MenuBarMonitorValues& v = input.values;
    const bool dark = input.dark;
    const bool signature = s.menuBarStyle == MenuBarStyle::signature;
    const Palette palette;
    auto named = [dark](NamedColor color) { return NamedColors::resolve(color, dark); };
    auto recorded = [](const QColor& color) { return ValueColor { color, describe(color) }; };
    const QColor red = named(NamedColor::Red);
    const QColor orange = named(NamedColor::Orange);
    const QColor label = named(NamedColor::Primary);
    // The classic label colour of these four is recorded as "-".
    auto otherwise = [&](const QColor& signatureColor) {
        return signature ? recorded(signatureColor) : ValueColor { label, QStringLiteral("-") };
    };

    if (key == QLatin1String("CPU")) {
        if (v.cpuUsage > 90)
            return recorded(red);
        if (v.cpuUsage > 75)
            return recorded(orange);
        return otherwise(palette.neutral);
    }
    if (key == QLatin1String("RAM")) {
        if (v.ramUsedFraction > 0.9)
            return recorded(red);
        if (v.ramUsedFraction > 0.75)
            return recorded(orange);
        return otherwise(palette.sage);
    }
    if (key == QLatin1String("Memory")) {
        if (v.displayedMemoryPressureLevel == MemoryPressureLevel::critical)
            return recorded(red);
        if (v.displayedMemoryPressureLevel == MemoryPressureLevel::warning)
            return recorded(orange);
        return otherwise(palette.sage);
    }
    if (key == QLatin1String("Disk")) {
        // A zero total counts as empty, avoiding a division by zero. With 500 total and 20 free,
        // used is 0.96, which is red.
        const double used = v.diskTotal > 0 ? (v.diskTotal - v.diskFree) / v.diskTotal : 0.0;
        if (used > 0.95)
            return recorded(red);
        if (used > 0.9)
            return recorded(orange);
        return otherwise(palette.amber);
    }
    if (key == QLatin1String("Battery")) {
        const bool unplugged = !v.isBatteryPluggedIn;
        // Checked in priority order: 8% unplugged is red even in low power mode, while 15%
        // unplugged with neither low power nor charging is orange.
        if (v.batteryPercentage && unplugged && *v.batteryPercentage <= 10)
            return recorded(red);
        if (v.isLowPowerModeEnabled)
            return recorded(orange);
        if (v.isBatteryCharging)
            return recorded(named(NamedColor::Green));
        if (v.batteryPercentage && unplugged && *v.batteryPercentage <= 20)
            return recorded(orange);
        return recorded(signature ? palette.sage : label);
    }
    if (key == QLatin1String("CPU_GRAPH")) {
        if (s.enableSmartColors && v.cpuUsage > 90)
            return recorded(red);
        if (s.enableSmartColors && v.cpuUsage > 75)
            return recorded(orange);
        return recorded(signature ? palette.sage : GraphThemes::color(s.graphTheme, dark));
    }
    // Any other key gets the label colour, recorded by its hex name.
    return recorded(label);
}

// Every space is removed, not only the one before the unit. Matching ignores case, so "Mbps" and
// "MBPS" both become "M".
QString MenuBarTitleComposer::formatCompactSpeed(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    static const std::pair<QLatin1String, QLatin1String> replacements[] = {
        { QLatin1String("mbps"), QLatin1String("M") }, { QLatin1String("kbps"), QLatin1String("K") },
        { QLatin1String("gbps"), QLatin1String("G") }, { QLatin1String("MB/s"), QLatin1String("MB") },
        { QLatin1String("KB/s"), QLatin1String("KB") }, { QLatin1String("GB/s"), QLatin1String("GB") },
        { QLatin1String("B/s"), QLatin1String("B") },
    };
    for (const auto& [from, to] : replacements)
        compact.replace(from, to, Qt::CaseInsensitive);
    return compact;
}

// Suffixes are tried longest first, so "1.25MB" splits as "1.25 MB" rather than "1.25M B". A text
// with none of them comes back compact.
QString MenuBarTitleComposer::spacedCompactSpeed(const QString& text)
{
    const QString compact = formatCompactSpeed(text);
    for (const char* suffix : { "GB", "MB", "KB", "G", "M", "K", "B" }) {
        const QLatin1String s(suffix);
        if (compact.endsWith(s))
            return compact.chopped(s.size()) + QLatin1Char(' ') + s;
    }
    return compact;
}

// The signature chrome is the same dark panel in either appearance. Only the classic chrome
// switches on dark.
StatusItem::Chrome MenuBarTitleComposer::chrome(MenuBarStyle style, bool dark)
{
    if (style == MenuBarStyle::signature)
        return { rgb(0.018, 0.04, 0.065, 0.94), gray(1.0, 0.16), 0.6, 6 };
    if (dark)
        return { gray(0.04, 0.8), gray(1.0, 0.14), 1, 7 };
    return { gray(1.0, 0.88), gray(0.0, 0.12), 1, 7 };
}

// Each font is built once on first use. The final return covers only values outside the enum.
const QFont& MenuBarTitleComposer::font(Font which)
{
    static const QFont base = makeFont(12, QFont::Medium);
    static const QFont caption = makeFont(7, QFont::DemiBold);
    static const QFont value = makeFont(10.5, QFont::Medium);
    static const QFont network = makeFont(8.5, QFont::Medium);
    switch (which) {
    case Font::base: return base;
    case Font::caption: return caption;
    case Font::value: return value;
    case Font::network: return network;
    }
    return base;
}

// A hit returns the stored width. On a miss with 512 entries, the table is emptied before the
// insert, so it never holds more than 512. Masking with 3 maps the four enum values onto the four
// tables.
double MenuBarTitleComposer::advance(Font which, const QString& text)
{
    // Per thread, so titles composed anywhere never share a table.
    constexpr qsizetype kLimit = 512;
    thread_local QHash<QString, double> widths[4];
    QHash<QString, double>& table = widths[static_cast<int>(which) & 3];
    if (const auto known = table.constFind(text); known != table.cend())
        return *known;
    if (table.size() >= kLimit)
        table.clear(); // values that came and went; start again
    const double width = metrics(which).horizontalAdvance(text);
    table.insert(text, width);
    return width;
}

// Measured on the 96-dpi reference image, so widths do not depend on the screen the title is drawn
// on. Each object is built once and shared by every caller.
const QFontMetricsF& MenuBarTitleComposer::metrics(Font which)
{
    static const QFontMetricsF base(font(Font::base), &referenceDevice());
    static const QFontMetricsF caption(font(Font::caption), &referenceDevice());
    static const QFontMetricsF value(font(Font::value), &referenceDevice());
    static const QFontMetricsF network(font(Font::network), &referenceDevice());
    switch (which) {
    case Font::base: return base;
    case Font::caption: return caption;
    case Font::value: return value;
    case Font::network: return network;
    }
    return base;
}
