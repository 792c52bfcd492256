#include "monitoring/CPUMonitor.h"
#include "platform/linux/ProcStatCpuTicksSource.h"
#include "support/Fixtures.h"

#include <deque>
#include <gtest/gtest.h>

namespace {

using Ticks = std::map<int, CpuTicks>;

// Hands out a scripted series of readings; none stands for a failed read.
class ScriptedTicks final : public CpuTicksSource {
public:
    explicit ScriptedTicks(std::deque<std::optional<Ticks>> readings) : m_readings(std::move(readings)) {}
    std::optional<Ticks> readTicks() override
    {
        if (m_readings.empty())
            return std::nullopt;
        auto next = m_readings.front();
        m_readings.pop_front();
        return next;
    }

private:
    std::deque<std::optional<Ticks>> m_readings;
};

CPUMonitor monitorWith(std::deque<std::optional<Ticks>> readings)
{
    return CPUMonitor(std::make_unique<ScriptedTicks>(std::move(readings)));
}

} // namespace

TEST(CPUMonitor, FirstCallOnlyPrimesThenBusyShareOfTicksBetweenCalls)
{
    // cpu0: 30 user + 10 system + 10 nice of 100; cpu1: 0 busy of 100.
    auto monitor = monitorWith({
        Ticks { { 0, { 100, 100, 100, 100 } }, { 1, { 100, 100, 100, 100 } } },
        Ticks { { 0, { 130, 110, 150, 110 } }, { 1, { 100, 100, 200, 100 } } },
    });
    EXPECT_EQ(monitor.getCPUUsage(), std::nullopt); // no reading, not a 0 % reading
    EXPECT_DOUBLE_EQ(monitor.getCPUUsage().value_or(-1), 25.0);
}

TEST(CPUMonitor, FailedReadReturnsZeroAndMeasuresFromLastGoodSample)
{
    auto monitor = monitorWith({
        Ticks { { 0, { 0, 0, 0, 0 } } },
        std::nullopt,
        Ticks { { 0, { 50, 0, 50, 0 } } },
    });
    EXPECT_EQ(monitor.getCPUUsage(), std::nullopt);
    EXPECT_EQ(monitor.getCPUUsage(), 0.0);
    EXPECT_DOUBLE_EQ(monitor.getCPUUsage().value_or(-1), 50.0);
}

TEST(CPUMonitor, ReadsFailingBeforeTheFirstGoodOneLeaveItUnprimed)
{
    auto monitor = monitorWith({
        std::nullopt,
        Ticks {},
        Ticks { { 0, { 10, 0, 10, 0 } } },
        Ticks { { 0, { 40, 0, 20, 0 } } },
    });
    EXPECT_EQ(monitor.getCPUUsage(), std::nullopt);
    EXPECT_EQ(monitor.getCPUUsage(), std::nullopt); // no processor listed
    EXPECT_EQ(monitor.getCPUUsage(), std::nullopt); // the first good read primes
    EXPECT_DOUBLE_EQ(monitor.getCPUUsage().value_or(-1), 75.0);
}

TEST(CPUMonitor, StalledProcessorsAddNothing)
{
    auto monitor = monitorWith({
        Ticks { { 0, { 10, 10, 10, 10 } }, { 1, { 10, 10, 10, 10 } } },
        Ticks { { 0, { 10, 10, 10, 10 } }, { 1, { 20, 10, 10, 10 } } },
        Ticks { { 0, { 10, 10, 10, 10 } }, { 1, { 20, 10, 10, 10 } } },
    });
    monitor.getCPUUsage();
    EXPECT_DOUBLE_EQ(monitor.getCPUUsage().value_or(-1), 100.0); // only cpu1 moved, all busy
    EXPECT_EQ(monitor.getCPUUsage(), 0.0);          // nothing moved at all
}

TEST(CPUMonitor, CountersGoingBackwardsNeverGiveANegativeOrOverfullLoad)
{
    // cpu0's idle went back (the iowait quirk) while user moved on; cpu1 was
    // reset below its old values altogether.
    auto monitor = monitorWith({
        Ticks { { 0, { 100, 100, 1000, 0 } }, { 1, { 500, 500, 500, 500 } } },
        Ticks { { 0, { 150, 100, 990, 0 } }, { 1, { 10, 10, 10, 10 } } },
        Ticks { { 0, { 150, 100, 1040, 0 } }, { 1, { 20, 10, 20, 10 } } },
    });
    monitor.getCPUUsage();
    const double second = monitor.getCPUUsage().value_or(-1);
    EXPECT_GE(second, 0.0);
    EXPECT_LE(second, 100.0);
    EXPECT_DOUBLE_EQ(second, 100.0); // 50 busy ticks, no idle time counted
    // From the reset values on, rates are normal again: 10 busy of 70.
    EXPECT_NEAR(monitor.getCPUUsage().value_or(-1), 10.0 / 70.0 * 100.0, 1e-9);
}

TEST(CPUMonitor, ProcessorsAreMatchedByNumberWhenTheSetChanges)
{
    auto monitor = monitorWith({
        Ticks { { 0, { 0, 0, 0, 0 } }, { 2, { 0, 0, 0, 0 } } },
        // cpu2 went offline, cpu1 came online with large counters.
        Ticks { { 0, { 10, 0, 30, 0 } }, { 1, { 9000, 0, 0, 0 } } },
    });
    monitor.getCPUUsage();
    EXPECT_DOUBLE_EQ(monitor.getCPUUsage().value_or(-1), 25.0);
}

TEST(ProcStatCpuTicksSource, ReadsProcessorLinesWithTheirGroupedFields)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    ProcStatCpuTicksSource source(root.path());
    const auto ticks = source.readTicks();
    ASSERT_TRUE(ticks);
    ASSERT_EQ(ticks->size(), 4u); // the aggregate "cpu" line is no processor
    const CpuTicks& cpu2 = ticks->at(2);
    EXPECT_EQ(cpu2.user, 10000u);              // guest is already inside user
    EXPECT_EQ(cpu2.system, 3000u + 25 + 75 + 15); // system + irq + softirq + steal
    EXPECT_EQ(cpu2.idle, 75000u + 500);        // idle + iowait
    EXPECT_EQ(cpu2.nice, 150u);
}

TEST(ProcStatCpuTicksSource, SkipsGarbledLinesAndFailsWithoutAnyProcessor)
{
    const auto partial = ProcStatCpuTicksSource::parse("cpu  1 2 3 4\n"
                                                       "cpu0 10 0 5 100 0 0 0 0\n"
                                                       "cpu1 10 abc 5 100\n"
                                                       "cpu2 10 0\n"
                                                       "cpu3 -4 0 5 100\n"
                                                       "cpuX 1 1 1 1\n"
                                                       "cpu4 99999999999999999999999 0 0 0\n"
                                                       "cpu5 7 0 1 2");
    ASSERT_TRUE(partial);
    ASSERT_EQ(partial->size(), 2u);
    EXPECT_EQ(partial->at(0).idle, 100u);
    EXPECT_EQ(partial->at(5).user, 7u); // the last line without a newline, four fields: old kernels
    EXPECT_FALSE(ProcStatCpuTicksSource::parse("cpu  1 2 3 4\nintr 5\n"));
    EXPECT_FALSE(ProcStatCpuTicksSource::parse(QByteArray("\x00\xff garbage", 10)));
    EXPECT_FALSE(ProcStatCpuTicksSource::parse(""));

    testsupport::FixtureRoot empty;
    EXPECT_FALSE(ProcStatCpuTicksSource(empty.path()).readTicks());
}

TEST(ProcStatCpuTicksSource, MonitorOnAFixtureTreeFollowsTheFile)
{
    testsupport::FixtureRoot root;
    root.write(QStringLiteral("proc/stat"), "cpu0 100 0 100 800 0 0 0 0 0 0\ncpu1 100 0 100 800 0 0 0 0 0 0\n");
    CPUMonitor monitor(std::make_unique<ProcStatCpuTicksSource>(root.path()));
    EXPECT_EQ(monitor.getCPUUsage(), std::nullopt);
    root.write(QStringLiteral("proc/stat"), "cpu0 160 0 120 820 0 0 0 0 0 0\ncpu1 100 0 100 900 0 0 0 0 0 0\n");
    EXPECT_DOUBLE_EQ(monitor.getCPUUsage().value_or(-1), 40.0); // 80 busy of 200
    root.write(QStringLiteral("proc/stat"), "truncat");
    EXPECT_EQ(monitor.getCPUUsage(), 0.0);
    root.write(QStringLiteral("proc/stat"), "cpu0 160 0 120 920 0 0 0 0 0 0\ncpu1 200 0 100 900 0 0 0 0 0 0\n");
    EXPECT_DOUBLE_EQ(monitor.getCPUUsage().value_or(-1), 50.0); // measured from the last good sample
}
