#include "monitoring/RAMMonitor.h"
#include "platform/linux/ProcMeminfoStatisticsSource.h"
#include "support/Fixtures.h"

#include <QFile>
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
    EXPECT_EQ(details.active, (3072000 + 512000 + 16384) * kKiB); // Active(anon) + Inactive(anon) + Unevictable
    // Zswap 200 MiB plus zram's 400 000 KiB of compressed data.
    const double compressor = 204800 * kKiB + 409600000.0;
    EXPECT_EQ(details.compressed, compressor);
    const double wired = 16384000 * kKiB - 8192000 * kKiB - 3600384 * kKiB - compressor;
    EXPECT_EQ(details.wired, wired);
    // Used memory (active + wired + compressed) is exactly what is not available.
    EXPECT_EQ(details.active + details.wired + details.compressed, details.total - details.available);
    EXPECT_DOUBLE_EQ(details.estimatedPressurePercentage, (wired + compressor) / details.total * 100.0);
    EXPECT_DOUBLE_EQ(details.estimatedPressurePercentage, (16384000.0 - 8192000 - 3600384) / 16384000 * 100.0);
    EXPECT_EQ(details.estimatedPressureLevel, MemoryPressureLevel::normal);
}

// /proc/meminfo files: programs' memory is the kernel's anonymous and
// unevictable lists, each page once, whatever the kernel's active list says
// and whether a page also sits in the swap cache; the parts sum to what is in
// use. A page in the swap cache is a program's page, never wired memory.
TEST(RAMMonitor, ActiveIsWhatProgramsHoldWithAndWithoutSwap)
{
    const struct {
        const char* file;
        double available, active, wired, swap; // KiB
        double pressure; // percent
    } cases[] = {
        // Kernel 6.18 without swap: Active(anon) reads 384 kB; the lists
        // (1734964 kB) are AnonPages + Shmem (1735188 kB) but for 224 kB.
        { "meminfo/kernel-6.18-without-swap", 21972920, 384 + 1712832 + 21748, 974200, 0, 974200.0 / 24682084 * 100 },
        // Kernel 6.1 with a swap partition in use: Active(anon) 5021388 kB.
        { "meminfo/kernel-6.1-with-swap", 7825640, 5021388 + 2139548 + 64116, 1212032, 4194300 - 2876508,
          1212032.0 / 16262724 * 100 },
        // 600 MB paged out, 558 MB of it in the swap cache and not mapped
        // (read ahead, or on its way out): on the anonymous lists once.
        { "meminfo/kernel-6.1-swap-cache", 1224252, 1410132 + 812148 + 3840, 564160, 1048572 - 434172,
          564160.0 / 4014532 * 100 },
        // Captured on kernel 6.18 before a swap file was switched on: the
        // lists (1602768 kB) are AnonPages + Shmem (1603260 kB) but for 492 kB.
        { "meminfo/kernel-6.18-swap-off", 22577936, 528 + 1581500 + 20740, 501376, 0, 501376.0 / 24682080 * 100 },
        // Captured with 512 MB read back from swap and mapped by the program
        // again: in AnonPages and in SwapCached (524260 kB) at once.
        { "meminfo/kernel-6.18-swap-read-back", 18104304, 920 + 5845596 + 22388, 708872, 524284,
          708872.0 / 24682080 * 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(testsupport::fixturePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto details = RAMMonitor::details(ProcMeminfoStatisticsSource::fromMeminfo(file.readAll(), 0, 4096));
        EXPECT_EQ(details.available, c.available * kKiB);
        EXPECT_EQ(details.active, c.active * kKiB);
        EXPECT_EQ(details.wired, c.wired * kKiB);
        EXPECT_EQ(details.compressed, 0.0);
        EXPECT_EQ(details.swap, c.swap * kKiB);
        EXPECT_EQ(details.active + details.wired + details.compressed, details.total - details.available);
        EXPECT_DOUBLE_EQ(details.estimatedPressurePercentage, c.pressure);
    }
}

// Captured on one machine (kernel 6.18, a swap file of 1 GB) around a program
// that touched 900 MB in a memory cgroup limited to 200 MB, so that 700 MB
// went to swap; then, the limit raised, read all of it back, 512 MB of which
// stayed in the swap cache while the program mapped it; then ended. Its pages
// are programs' memory throughout: wired memory, the kernel's own, stays
// where it was (the machine went on with its own work meanwhile), and so does
// the pressure estimate. Counting the swap cache besides AnonPages took 500 MB
// off wired memory while the pages were read back.
TEST(RAMMonitor, PagesReadBackFromSwapCountOnce)
{
    const auto detailsOf = [](const char* file) {
        QFile meminfo(testsupport::fixturePath(QString::fromLatin1(file)));
        EXPECT_TRUE(meminfo.open(QIODevice::ReadOnly)) << file;
        return RAMMonitor::details(ProcMeminfoStatisticsSource::fromMeminfo(meminfo.readAll(), 0, 4096));
    };
    const auto swappedOut = detailsOf("meminfo/kernel-6.18-swapped-out");
    EXPECT_EQ(swappedOut.swap, 719076 * kKiB);
    constexpr double kSteady = 64 * 1024 * kKiB;
    for (const char* file : { "meminfo/kernel-6.18-swap-read-back", "meminfo/kernel-6.18-swap-process-ended" }) {
        SCOPED_TRACE(file);
        const auto details = detailsOf(file);
        EXPECT_NEAR(details.wired, swappedOut.wired, kSteady);
        EXPECT_NEAR(details.estimatedPressurePercentage, swappedOut.estimatedPressurePercentage,
                    kSteady / details.total * 100);
        EXPECT_EQ(details.active + details.wired + details.compressed, details.total - details.available);
    }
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
    // MemAvailable below MemFree (reserves left out), and programs' memory and
    // a compressor larger than what is used (figures read at different
    // moments): no count wraps around and the parts never pass what is used.
    const struct {
        const char* meminfo;
        quint64 zram;
        quint64 active, compressed; // KiB
    } cases[] = {
        { "MemTotal: 1000 kB\nMemFree: 600 kB\nMemAvailable: 500 kB\nActive(anon): 200 kB\nInactive(anon): 100 kB\n"
          "Unevictable: 100 kB\nZswap: 300 kB\n",
          0, 100, 300 },
        { "MemTotal: 1000 kB\nMemFree: 600 kB\nMemAvailable: 500 kB\nInactive(anon): 500 kB\n", 0, 400, 0 },
        { "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 200 kB\nActive(anon): 500 kB\n", 900 * 1024, 0, 800 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meminfo);
        const auto snapshot = ProcMeminfoStatisticsSource::fromMeminfo(c.meminfo, c.zram, 1024);
        ASSERT_TRUE(snapshot.statistics);
        EXPECT_EQ(snapshot.statistics->wireCount, 0u);
        EXPECT_EQ(snapshot.statistics->activeCount, c.active);
        EXPECT_EQ(snapshot.statistics->compressorPageCount, c.compressed);
        const auto details = RAMMonitor::details(snapshot);
        EXPECT_EQ(details.active + details.wired + details.compressed, details.total - details.available);
        EXPECT_GE(details.estimatedPressurePercentage, 0.0);
    }
    const auto below = ProcMeminfoStatisticsSource::fromMeminfo(cases[0].meminfo, 0, 1024);
    EXPECT_EQ(below.statistics->externalPageCount, 0u);
    EXPECT_EQ(RAMMonitor::details(below).available, 600 * 1024.0);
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
