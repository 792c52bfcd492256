// Samples this machine through the real backends.
#include "monitoring/CPUMonitor.h"
#include "monitoring/DiskMonitor.h"
#include "monitoring/NetworkMonitor.h"
#include "monitoring/RAMMonitor.h"
#include "platform/ThermalStateSource.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Reads MemTotal from /proc/meminfo and turns kibibytes into bytes, so "MemTotal: 16000000 kB"
// gives 16384000000. It returns -1 when the file won't open or no line matches, and -1 then fails
// the equality check in the memory test.
double memTotalBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    // MultilineOption lets ^ and $ anchor at each line of the whole file instead of only at its
    // start and end.
    const auto match = QRegularExpression(QStringLiteral("^MemTotal:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption)
                           .match(QString::fromLatin1(meminfo.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() * 1024.0 : -1;
}

} // namespace

TEST(SamplersSmoke, CpuLoadIsAPercentage)
{
    CPUMonitor monitor;
    EXPECT_EQ(monitor.getCPUUsage(), std::nullopt); // the first read only primes
    // The volatile sink keeps the busy loop from being optimised away, so real CPU time passes
    // between the priming read and the measured one.
    volatile double sink = 0;
    for (int i = 0; i < 2'000'000; ++i)
        sink = sink + i * 0.5; // let a few ticks pass
    const std::optional<double> reading = monitor.getCPUUsage();
    ASSERT_TRUE(reading);
    const double load = *reading;
    EXPECT_GE(load, 0.0);
    EXPECT_LE(load, 100.0);
}

TEST(SamplersSmoke, MemoryTotalIsMemTotal)
{
    const auto details = RAMMonitor().getRAMUsage();
    EXPECT_EQ(details.total, memTotalBytes());
    EXPECT_GT(details.available, 0.0);
    EXPECT_LE(details.available, details.total);
    EXPECT_NE(details.estimatedPressureLevel, MemoryPressureLevel::unavailable);
}

TEST(SamplersSmoke, DiskTotalIsPositive)
{
    // No drive-health query here: only the volume.
    DiskMonitor monitor(VolumeCapacitySource::createDefault(), nullptr, [](std::function<void()>) {});
    // The null second argument and a callback that drops every function it is given keep this
    // monitor to the volume query. Capturing stdout checks that the read prints nothing.
    testing::internal::CaptureStdout();
    const auto usage = monitor.getDiskUsage(1.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_GT(usage.total, 0.0);
    EXPECT_GE(usage.free, 0.0);
    EXPECT_LE(usage.free, usage.total);
}

TEST(SamplersSmoke, NetworkAndThermalReadWithoutFailing)
{
    NetworkMonitor network;
    // The first read is expected to equal a default-constructed speed. Only the second read is
    // checked for sign.
    EXPECT_EQ(network.getNetworkSpeed(), NetworkMonitor::NetworkSpeed {});
    const auto speed = network.getNetworkSpeed();
    EXPECT_GE(speed.upload, 0.0);
    EXPECT_GE(speed.download, 0.0);
    // The thermal state is expected to be an integer from 0 to 3.
    const int thermal = ThermalStateSource::createDefault()->thermalState();
    EXPECT_GE(thermal, 0);
    EXPECT_LE(thermal, 3);
}
