/*
 * Tests the Bluetooth profiler report reader at three levels: the percent-text parser, the parser
 * that turns an XML report into connected devices, and the query that runs the profiler and parses
 * its answer. A fake profiler records the arguments and watchdog of its last call and returns
 * whatever output the test set. This lets the query be checked without the real tool. Report
 * fixtures are read from the samplers-b/bluetooth sample tree.
 */
#include "monitoring/BluetoothProfilerReport.h"

#include "platform/SystemProfiler.h"
#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A missing fixture fails the current test with its name, but an empty array is still returned, so
// the test runs on with no data instead of stopping.
QByteArray fixture(const char* name)
{
    QFile file(testsupport::fixturePath(QStringLiteral("samplers-b/bluetooth/") + QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Stands in for the profiler tool so the query's arguments and watchdog can be checked and its
// answer scripted.
class FakeProfiler final : public SystemProfiler {
public:
    std::optional<QByteArray> report(const QStringList& arguments, std::chrono::milliseconds watchdog) override
    {
        lastArguments = arguments;
        lastWatchdog = watchdog;
        return output;
    }
    // Returned on every call. An empty optional stands for a run that failed, timed out or found
    // no tool.
    std::optional<QByteArray> output;
    QStringList lastArguments;
    std::chrono::milliseconds lastWatchdog { 0 };
};

} // namespace

// Accepted forms are decimal digits with one optional sign, surrounded by spaces and percent signs
// ("%%12%%" gives 12). Fractions, inner spaces, tabs, doubled signs, non-ASCII digits and values
// too large for 64 bits all give -1, as does text with no digits.
TEST(BluetoothProfilerReport, LevelFromText)
{
    const struct {
        const char* text;
        std::int64_t level;
    } cases[] = {
        { "85%", 85 },  { " 7 % ", 7 },  { "+40%", 40 }, { "-5%", -5 },  { "%%12%%", 12 }, { "0", 0 },
        { "N/A", -1 },  { "", -1 },      { "85.5%", -1 }, { "  % ", -1 }, { "+", -1 },     { "+-5", -1 },
        { "--5", -1 },  { "8 5", -1 },   { "\t85", -1 },  { "99999999999999999999", -1 },   { "٣٠", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BluetoothProfilerReport::levelFromText(QString::fromUtf8(c.text)), c.level) << c.text;
}

TEST(BluetoothProfilerReport, ReadsConnectedPeripheralsAndSkipsOddEntries)
{
    const QList<BluetoothDevice> devices = BluetoothProfilerReport::parse(fixture("report-mixed.xml"));
    // The nested integer wins over the text; a nested text falls back to the
    // text beside it; the first entry of a name wins; stray values are skipped.
    const QList<BluetoothDevice> expected {
        { QStringLiteral("Desk Keyboard"), 40, true },
        { QStringLiteral("Studio Speaker"), -1, true },
        { QStringLiteral("Travel Mouse"), 90, true },
        { QStringLiteral("Game Pad"), 7, true },
    };
    EXPECT_EQ(devices, expected);
}

TEST(BluetoothProfilerReport, UnusableReportsGiveNothing)
{
    EXPECT_TRUE(BluetoothProfilerReport::parse(fixture("report-nothing-connected.xml")).isEmpty());
    // An empty report, non-XML text and an empty _items list each give no devices.
    const QByteArray cases[] = {
        "",
        "garbage",
        "<plist><dict><key>_items</key><array/></dict></plist>",
        // One top-level value that is no dictionary spoils the whole report.
        "<plist><array><string>x</string><dict><key>_items</key><array><dict><key>device_connected</key>"
        "<array><dict><key>Mouse</key><dict/></dict></array></dict></array></dict></array></plist>",
    };
    for (const QByteArray& report : cases)
        EXPECT_TRUE(BluetoothProfilerReport::parse(report).isEmpty()) << report.constData();
}

TEST(BluetoothProfilerReport, QueriesTheProfilerWithItsWatchdog)
{
    FakeProfiler profiler;
    profiler.output = fixture("report-mixed.xml");
    // The four devices are the ones the mixed fixture yields in the parse test above.
    EXPECT_EQ(BluetoothProfilerReport::connectedDevices(profiler).size(), 4);
    EXPECT_EQ(profiler.lastArguments, (QStringList { QStringLiteral("SPBluetoothDataType"), QStringLiteral("-xml") }));
    // The query passes a fixed 12-second watchdog to the profiler.
    EXPECT_EQ(profiler.lastWatchdog, std::chrono::seconds(12));

    profiler.output.reset(); // failed, timed out or no tool
    EXPECT_TRUE(BluetoothProfilerReport::connectedDevices(profiler).isEmpty());

    // This system has no profiler tool: the query answers at once, empty.
    EXPECT_TRUE(BluetoothProfilerReport::connectedDevices(SystemProfiler::shared()).isEmpty());
}
