#include "monitoring/RAMMonitor.h"
#include "platform/linux/ProcMeminfoStatisticsSource.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr double kKiB = 1024.0;

class FixedMemory final : public MemoryStatisticsSource {
public:
    explicit FixedMemory(MemorySnapshot snapshot) : m_snapshot(snapshot) {}
    MemorySnapshot read() override { return m_snapshot; }

private:
    MemorySnapshot m_snapshot;
};

} // namespace

TEST(RAMMonitor, LaptopMeminfoMapsToPagesAndBytes)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    RAMMonitor monitor(std::make_unique<ProcMeminfoStatisticsSource>(root.path(), 4096));
    const RAMMonitor::RAMDetails details = monitor.getRAMUsage();

    EXPECT_EQ(details.total, 16384000 * kKiB);
    EXPECT_EQ(details.swap, (8388608 - 7340032) * kKiB);
    EXPECT_EQ(details.available, 8192000 * kKiB); // MemAvailable
    EXPECT_EQ(details.active, 3072000 * kKiB);    // Active(anon)
    // Zswap 200 MiB plus zram's 400 000 KiB of compressed data.
    const double compressor = 204800 * kKiB + 409600000.0;
    EXPECT_EQ(details.compressed, compressor);
    const double wired = 16384000 * kKiB - 8192000 * kKiB - 3072000 * kKiB - compressor;
    EXPECT_EQ(details.wired, wired);
    // Used memory (active + wired + compressed) is exactly what is not available.
    EXPECT_EQ(details.active + details.wired + details.compressed, details.total - details.available);
    EXPECT_DOUBLE_EQ(details.estimatedPressurePercentage, (wired + compressor) / details.total * 100.0);
    EXPECT_DOUBLE_EQ(details.estimatedPressurePercentage, 31.25);
    EXPECT_EQ(details.estimatedPressureLevel, MemoryPressureLevel::normal);
}

TEST(RAMMonitor, UnreadableStatisticsGiveZerosButKeepSwapAndTotal)
{
    const std::vector<QByteArray> broken = {
        "MemTotal:       16384000 kB\nSwapTotal: 1000 kB\nSwapFree: 400 kB\n", // no MemFree/MemAvailable
        "MemTotal:       16384000 kB\nMemFree: 12 kB\nMemAvailable: lots kB\nSwapTotal: 1000 kB\nSwapFree: 400 kB\n",
        "MemTotal:       16384000 kB\nMemFree:  20480 kB\nMemAvail", // cut short
        "MemTotal:       16384000 kB\n\x01\x02\xff\xfe\nSwapTotal: 1000 kB\nSwapFree: 400 kB",
    };
    for (const QByteArray& text : broken) {
        const auto snapshot = ProcMeminfoStatisticsSource::fromMeminfo(text, 0, 4096);
        const auto details = RAMMonitor::details(snapshot);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(details.total, 16384000 * kKiB);
        EXPECT_EQ(details.available, 0.0);
        EXPECT_EQ(details.wired, 0.0);
        EXPECT_EQ(details.estimatedPressurePercentage, 0.0);
        EXPECT_EQ(details.estimatedPressureLevel, MemoryPressureLevel::unavailable);
    }
    const auto cut = RAMMonitor::details(ProcMeminfoStatisticsSource::fromMeminfo(broken[0], 0, 4096));
    EXPECT_EQ(cut.swap, 600 * kKiB);

    testsupport::FixtureRoot empty;
    const auto missing = RAMMonitor(std::make_unique<ProcMeminfoStatisticsSource>(empty.path(), 4096)).getRAMUsage();
    EXPECT_EQ(missing, RAMMonitor::RAMDetails {});
}

TEST(RAMMonitor, CountsNeverGoBelowZero)
{
    // MemAvailable below MemFree (reserves left out), and a compressor larger
    // than what is used: no count wraps around.
    const auto snapshot = ProcMeminfoStatisticsSource::fromMeminfo(
        "MemTotal: 1000 kB\nMemFree: 600 kB\nMemAvailable: 500 kB\nActive(anon): 400 kB\nZswap: 300 kB\n", 0, 1024);
    ASSERT_TRUE(snapshot.statistics);
    EXPECT_EQ(snapshot.statistics->externalPageCount, 0u);
    EXPECT_EQ(snapshot.statistics->wireCount, 0u);
    const auto details = RAMMonitor::details(snapshot);
    EXPECT_EQ(details.available, 600 * 1024.0);
    EXPECT_GE(details.estimatedPressurePercentage, 0.0);
}

TEST(RAMMonitor, EstimateIsCappedAndZeroWithoutPhysicalMemory)
{
    MemorySnapshot over;
    over.pageSize = 4096;
    over.physicalMemory = 4096 * 100;
    over.statistics = VmStatistics { 0, 0, 90, 0, 30, 0 }; // wired + compressed = 120 pages of 100
    EXPECT_EQ(RAMMonitor(std::make_unique<FixedMemory>(over)).getRAMUsage().estimatedPressurePercentage, 100.0);

    MemorySnapshot noTotal = over;
    noTotal.physicalMemory = 0;
    const auto details = RAMMonitor::details(noTotal);
    EXPECT_EQ(details.estimatedPressurePercentage, 0.0);
    EXPECT_EQ(details.estimatedPressureLevel, MemoryPressureLevel::normal);
}
