// Draws the menu-bar title in both styles for several metric sets and keeps
// each picture under <build>/pictures/ to look at.
#include "app/MenuBarTitleComposer.h"
#include "app/MenuBarTitlePainter.h"
#include "common/NamedColor.h"
#include "platform/linux/StatusItemWindow.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

MenuBarTitleInput calmMachine()
{
    MenuBarTitleInput input;
    input.settings.menuBarOrder = AppSettings::defaultMenuBarOrder();
    MenuBarMonitorValues& v = input.values;
    v.cpuUsage = 23;
    v.cpuHistory = { 12, 18, 25, 40, 22, 19, 30, 55, 35, 23 };
    v.ramTotal = 16e9;
    v.ramUsedFraction = 0.48;
    v.ramAvailableFraction = 0.52;
    v.formattedRAM = QStringLiteral("8.3 GB");
    v.displayedMemoryPressureLevel = MemoryPressureLevel::normal;
    v.formattedMemoryPressure = QStringLiteral("Normal");
    v.diskTotal = 512e9;
    v.diskFree = 201e9;
    v.formattedDisk = QStringLiteral("201 GB");
    v.batteryPercentage = 76;
    v.formattedBattery = QStringLiteral("76%");
    v.isBatteryPluggedIn = false;
    v.formattedUpload = QStringLiteral("48.2 KB/s");
    v.formattedDownload = QStringLiteral("1.35 MB/s");
    v.bluetoothDeviceCount = 2;
    return input;
}

struct MetricSet {
    const char* name;
    std::function<void(MenuBarTitleInput&)> change;
};

const MetricSet kSets[] = {
    { "default", [](MenuBarTitleInput&) {} },
    { "busy",
      [](MenuBarTitleInput& in) {
          in.values.cpuUsage = 82;
          in.values.ramUsedFraction = 0.93;
          in.values.ramAvailableFraction = 0.07;
          in.values.formattedRAM = QStringLiteral("1.1 GB");
          in.values.displayedMemoryPressureLevel = MemoryPressureLevel::critical;
          in.values.formattedMemoryPressure = QStringLiteral("Critical");
          in.values.batteryPercentage = 9;
          in.values.formattedBattery = QStringLiteral("9%");
      } },
    { "everything",
      [](MenuBarTitleInput& in) {
          in.settings.showCPUGraph = true;
          in.settings.showDisk = true;
          in.settings.showNetwork = true;
          in.settings.showBluetoothCount = true;
          in.values.isBatteryPluggedIn = true;
          in.values.isBatteryCharging = true;
          in.settings.batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
          in.values.isRecording = true;
          in.values.sessionElapsedString = QStringLiteral("03:27");
      } },
    { "stacked-network",
      [](MenuBarTitleInput& in) {
          in.settings.showNetwork = true;
          in.settings.networkDisplayMode = NetworkDisplayMode::compact;
          in.settings.showMemoryPressure = false;
          in.values.isBatteryPluggedIn = true;
          in.values.isLowPowerModeEnabled = true;
          in.settings.batteryMenuBarVisibility = BatteryMenuBarVisibility::always;
      } },
    { "line-graph-no-icons",
      [](MenuBarTitleInput& in) {
          in.settings.showCPUGraph = true;
          in.settings.graphType = GraphType::line;
          in.settings.showIcons = false;
          in.settings.showMenuBarAppIcon = false;
          in.settings.showDisk = true;
      } },
};

// The status button as the desktop shows it: chrome, then the title.
QImage button(const MenuBarTitle& title, qreal ratio)
{
    // Renders only the title, 24 logical pixels high, at the given device pixel ratio; the chrome
    // is drawn around it afterwards.
    const QImage image = MenuBarTitlePainter::render(title, 24, ratio);
    // Logical button size: the title width plus 8 for the chrome around it, and the same 24 height
    // as the render.
    const QSizeF size(title.width + 8, 24);
    // Device-pixel canvas with one spare pixel each way, so a fractional edge is not cut off. For
    // example, a width of 75.22 + 8 at ratio 2 gives 166.44, which rounds to 166, plus 1 gives
    // 167.
    QImage canvas((size * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    // A bar behind the item, so the rounded chrome shows.
    canvas.fill(title.chrome.background.lightnessF() < 0.5 ? QColor(236, 236, 236) : QColor(40, 40, 40));
    QPainter painter(&canvas);
    // Draws the rounded chrome from title.chrome, then places the pre-rendered title image inside
    // it at title.width.
    StatusItemWindow::paintButton(painter, size, title.chrome, image, title.width);
    return canvas;
}

// Counts pixels whose red, green and blue each lie within 29 of the target; a channel off by 30 or
// more rules the pixel out, and alpha is not compared.
int pixelsNear(const QImage& image, const QColor& target)
{
    int count = 0;
    // Plain ARGB32 is not premultiplied, so a half-transparent edge pixel is judged by its own
    // colour rather than by a colour darkened by its alpha.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            if (std::abs(c.red() - target.red()) < 30 && std::abs(c.green() - target.green()) < 30
                && std::abs(c.blue() - target.blue()) < 30)
                ++count;
        }
    return count;
}

// Writes one picture for each theme, style and metric set; it checks only that every picture could
// be saved, and the pictures themselves are for looking at.
TEST(MenuBarTitlePicturesTest, DrawsBothStylesForSeveralMetricSets)
{
    const QString folder = QStringLiteral(CORVANTA_BINARY_DIR) + QStringLiteral("/pictures");
    // mkpath also succeeds when the folder is already there, so repeated runs reuse it.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (bool dark : { false, true }) {
        for (MenuBarStyle style : MenuBarStyles::allCases) {
            for (const MetricSet& set : kSets) {
                // The trace names only the set; the style and theme show up in the file name
                // printed when saving fails.
                SCOPED_TRACE(set.name);
                MenuBarTitleInput input = calmMachine();
                input.settings.menuBarStyle = style;
                input.dark = dark;
                // The set is applied after style and theme are chosen, so any set may still
                // override either of them.
                set.change(input);
                const MenuBarTitle title = MenuBarTitleComposer::compose(input);
                const QImage picture = button(title, 2.0);
                // The file name reads, for example, pictures/menu-bar-<lower-case
                // style>-dark-busy.png, so each picture lands in a file of its own.
                const QString name = QStringLiteral("%1/menu-bar-%2-%3-%4.png")
                                         .arg(folder, MenuBarStyles::rawValue(style).toLower(),
                                              dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                              QString::fromLatin1(set.name));
                EXPECT_TRUE(picture.save(name)) << name.toStdString();
            }
        }
    }
}

// With only the CPU item shown and the app icon off, any orange pixel must come from the CPU
// reading.
TEST(MenuBarTitlePicturesTest, WarningsAreDrawnInTheirColours)
{
    for (MenuBarStyle style : MenuBarStyles::allCases) {
        MenuBarTitleInput input = calmMachine();
        input.settings.menuBarStyle = style;
        input.settings.menuBarOrder = { "CPU" };
        input.settings.showMenuBarAppIcon = false;
        const QColor orange = NamedColors::resolve(NamedColor::Orange, false);
        // At 23% usage, no pixel may come within reach of the orange.
        EXPECT_EQ(pixelsNear(MenuBarTitlePainter::render(MenuBarTitleComposer::compose(input), 24, 2.0), orange), 0);
        input.values.cpuUsage = 82;
        // At 82% usage, more than 20 orange pixels are required, so a few stray antialiased pixels
        // that happen to match cannot pass on their own.
        EXPECT_GT(pixelsNear(MenuBarTitlePainter::render(MenuBarTitleComposer::compose(input), 24, 2.0), orange), 20);
    }
}

TEST(MenuBarTitlePicturesTest, KeptTextRunsLookAsIfDrawnDirectly)
{
    // Text runs at fractions of a pixel, drawn twice (the second time from
    // what was kept), against the same text drawn straight onto the title.
    using Font = MenuBarTitleComposer::Font;
    // Ascent and descent come from the same base font that draws the text, so both drawings share
    // one baseline.
    const QFontMetricsF& metrics = MenuBarTitleComposer::metrics(Font::base);
    MenuBarTitle title;
    title.ascent = metrics.ascent();
    title.descent = metrics.descent();
    const auto text = [](const char* t, QColor color, double width) {
        MenuBarTitle::Run run;
        run.content = MenuBarTitle::Text { QString::fromUtf8(t), color };
        run.width = width;
        return run;
    };
    // The run widths are fractional, so runs start between pixels: 0, 13.37, 43.97 and 55.22. They
    // sum to 75.22, the title width.
    title.runs = { text("\u25CF ", QColor(255, 59, 48), 13.37), text("12:34", QColor(20, 20, 20, 200), 30.6),
                   text(" \u2502 ", QColor(0, 0, 0, 77), 11.25), text("Wg", QColor(10, 120, 255), 20) };
    title.width = 75.22;
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        // The image is the title rounded up to whole device pixels: 76 × 24 at ratio 1, and 151 ×
        // 48 at ratio 2, since 150.44 rounds up to 151.
        QImage direct(int(std::ceil(title.width * ratio)), int(std::ceil(24 * ratio)),
                      QImage::Format_ARGB32_Premultiplied);
        // 3780 dots per metre is about 96 per inch, which QPainter uses to turn a point-sized font
        // into pixels.
        direct.setDotsPerMeterX(3780);
        direct.setDotsPerMeterY(3780);
        direct.setDevicePixelRatio(ratio);
        direct.fill(Qt::transparent);
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setFont(MenuBarTitleComposer::font(Font::base));
            // Centres the text box in the 24-pixel height; for instance, an ascent of 12 and a
            // descent of 3 put the baseline at (24 − 15) / 2 + 12 = 16.5.
            const double baseline = (24 - (title.ascent + title.descent)) / 2.0 + title.ascent;
            double x = 0;
            for (const MenuBarTitle::Run& run : title.runs) {
                const auto& t = std::get<MenuBarTitle::Text>(run.content);
                painter.setPen(t.color);
                painter.drawText(QPointF(x, baseline), t.text);
                // Advances by the kept run width, not by the measured text, so every run starts
                // exactly where the title says it does.
                x += run.width;
            }
        }
        // QImage equality compares size, format and every pixel, so the rendered title must match
        // the direct drawing exactly.
        EXPECT_EQ(MenuBarTitlePainter::render(title, 24, ratio), direct);
        // The second render must match too, showing that drawing from what the first render kept
        // changes nothing.
        EXPECT_EQ(MenuBarTitlePainter::render(title, 24, ratio), direct);
    }
}

} // namespace
