/*
 * Tests ProcessMonitor. Each scan lists identifiers from a ProcessSource and reads every listed
 * process's name and task information. It then derives the CPU share from how far the CPU time
 * moved since the previous scan, measured against the clock. FakeProcessSource serves a table held
 * in memory; Harness keeps a raw pointer into it, so tests can edit the table between scans after
 * the monitor has taken ownership. Other tests drive LinuxProcessSource on proc trees written to
 * disk, or the real machine. The tests also check the ten-second rescan gate and that a failed or
 * empty listing leaves the previous list in place.
 */
#include "monitoring/ProcessMonitor.h"

#include "platform/ProcessSource.h"
#include "platform/linux/LinuxProcessSource.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// A process table held in memory.
class FakeProcessSource final : public ProcessSource {
public:
    // A task of nullopt plays a process whose task information cannot be read; the monitor still
    // lists it, with zero counts.
    struct Entry {
        std::string name;
        std::optional<TaskInfo> task;
    };

    // Clears the output first, so a failed listing hands back an empty vector. Table identifiers
    // come out in ascending order because the table is a std::map, followed by the vanishing ones.
    bool listPids(std::vector<std::int64_t>& pids) override
    {
        // Counted before the listable check, so the gate tests see failed attempts too.
        ++listings;
        pids.clear();
        if (!listable)
            return false;
        for (const auto& [pid, entry] : table)
            pids.push_back(pid);
        for (std::int64_t pid : vanishing)
            pids.push_back(pid);
        return true;
    }

    // Any identifier missing from the table reads as nullopt; this is how the vanishing
    // identifiers disappear between listing and reading.
    std::optional<Reading> read(std::int64_t pid) override
    {
        const auto it = table.find(pid);
        if (it == table.end())
            return std::nullopt;
        return Reading { it->second.name, it->second.task };
    }

    double physicalMemory() override { return memory; }

    // The parameter order differs from TaskInfo's field order (cpuTime, threads, resident, start),
    // so tests can set the CPU time and start alone. A change of start between scans marks a
    // reused identifier.
    static TaskInfo task(double cpuTime, std::uint64_t start = 1, std::uint64_t resident = 4096, std::int64_t threads = 1)
    {
        return TaskInfo { cpuTime, threads, resident, start };
    }

    std::map<std::int64_t, Entry> table;
    std::vector<std::int64_t> vanishing; // listed, gone when read
    bool listable = true;
    double memory = 1024.0 * 1024.0;
    // Lets a test tell a scan that was served from cache from one that reached the source.
    int listings = 0;
};

// The clock is declared before the monitor, so it is destroyed after the monitor that holds its
// address.
struct Harness {
    testsupport::FakeClock clock;
    FakeProcessSource* source;
    std::unique_ptr<ProcessMonitor> monitor;

    Harness()
    {
        auto owned = std::make_unique<FakeProcessSource>();
        // The pointer is taken before the move; afterwards it stays valid exactly as long as the
        // monitor that owns the source.
        source = owned.get();
        monitor = std::make_unique<ProcessMonitor>(std::move(owned), &clock);
    }

    // Forced by default so the ten-second gate never returns a cached list, with the fake clock's
    // uptime as the time of the call.
    QList<ProcessDetail> scan(bool force = true) { return monitor->getAllProcesses(force, clock.uptime()); }
};

// Points into the given list, so the result is valid only while that list lives; null when the
// identifier is absent.
const ProcessDetail* find(const QList<ProcessDetail>& list, std::int64_t pid)
{
    for (const auto& p : list) {
        if (p.id == pid)
            return &p;
    }
    return nullptr;
}

// Builds a line in the proc stat layout: utime and stime as fields 14 and 15, a thread count of 3
// as field 20, the start as field 22 and the resident pages as field 24.
QByteArray statLine(std::int64_t pid, const char* comm, unsigned long long utime, unsigned long long stime,
                    unsigned long long start, unsigned long long rss)
{
    return QByteArray::number(pid) + " (" + comm + ") S 1 1 1 0 -1 4194560 0 0 0 0 " + QByteArray::number(utime) + " "
        + QByteArray::number(stime) + " 0 0 20 0 3 0 " + QByteArray::number(start) + " 1000000 "
        + QByteArray::number(rss) + " 18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n";
}

} // namespace

TEST(ProcessMonitor, ReadsAFixtureProcTree)
{
    testsupport::FakeClock clock;
    testsupport::FixtureRoot root(QStringLiteral("samplers-b/proc-basic"));
    ProcessMonitor monitor(std::make_unique<LinuxProcessSource>(root.path(), 4096, 100), &clock);

    const QList<ProcessDetail> list = monitor.getAllProcesses();
    // 600 has a comm but no stat: it vanished while being read. acpi is no process.
    QList<std::int64_t> ids;
    for (const auto& p : list)
        ids.append(p.id);
    std::sort(ids.begin(), ids.end());
    // Sorted so the check does not depend on the order in which the source walks the directories.
    EXPECT_EQ(ids, (QList<std::int64_t> { 100, 200, 300, 400, 500, 701 }));

    const double physical = 16000000.0 * 1024.0;
    const ProcessDetail* bash = find(list, 100);
    ASSERT_TRUE(bash);
    EXPECT_EQ(bash->name, QStringLiteral("bash"));
    EXPECT_DOUBLE_EQ(bash->cpuTime, 3.0);
    EXPECT_EQ(bash->threads, 1);
    // Resident pages times the 4096-byte page size the source was built with.
    EXPECT_EQ(bash->residentBytes, 1000u * 4096u);
    EXPECT_DOUBLE_EQ(bash->ramUsage, 4096000.0 / physical * 100.0);
    EXPECT_EQ(bash->startTime, 12345u);
    EXPECT_EQ(bash->kind, QStringLiteral("User"));
    // A single scan has no earlier reading to compare against.
    EXPECT_EQ(bash->cpuUsage, 0.0);

    // A name holding spaces and parentheses does not shift the fields.
    const ProcessDetail* tricky = find(list, 200);
    ASSERT_TRUE(tricky);
    EXPECT_EQ(tricky->name, QStringLiteral("Web (Co) ) x"));
    EXPECT_DOUBLE_EQ(tricky->cpuTime, 15.0);
    EXPECT_EQ(tricky->threads, 7);
    EXPECT_EQ(tricky->residentBytes, 25000u * 4096u);
    EXPECT_EQ(tricky->startTime, 22222u);

    // Truncated, garbage and out-of-range stat files: listed by name, with zeros.
    for (std::int64_t pid : { 300, 400, 701 }) {
        const ProcessDetail* p = find(list, pid);
        ASSERT_TRUE(p) << pid;
        EXPECT_FALSE(p->name.isEmpty());
        EXPECT_EQ(p->cpuTime, 0.0);
        EXPECT_EQ(p->threads, 0);
        EXPECT_EQ(p->residentBytes, 0u);
        EXPECT_EQ(p->ramUsage, 0.0);
    }
    EXPECT_EQ(find(list, 300)->name, QStringLiteral("trunc"));

    // An empty name falls back to the identifier.
    EXPECT_EQ(find(list, 500)->name, QStringLiteral("pid-500"));
}

TEST(ProcessMonitor, CpuShareFromTheDifferenceBetweenScans)
{
    testsupport::FakeClock clock;
    testsupport::FixtureRoot root;
    root.write("proc/meminfo", "MemTotal: 1000 kB\n");
    root.write("proc/42/comm", "worker\n");
    root.write("proc/42/stat", statLine(42, "worker", 100, 100, 77, 10));
    ProcessMonitor monitor(std::make_unique<LinuxProcessSource>(root.path(), 4096, 100), &clock);

    // The first scan has no baseline, so the share is 0.
    EXPECT_EQ(find(monitor.getAllProcesses(true), 42)->cpuUsage, 0.0);

    // 1.5 s of CPU time in 2 s: 75 % of one core.
    clock.advance(2.0);
    root.write("proc/42/stat", statLine(42, "worker", 200, 150, 77, 10));
    EXPECT_DOUBLE_EQ(find(monitor.getAllProcesses(true), 42)->cpuUsage, 75.0);

    // Several busy cores pass 100 %.
    clock.advance(1.0);
    root.write("proc/42/stat", statLine(42, "worker", 400, 250, 77, 10));
    // utime+stime rises from 350 to 650 ticks, which is 3 s of CPU in 1 s of clock: 300.
    EXPECT_DOUBLE_EQ(find(monitor.getAllProcesses(true), 42)->cpuUsage, 300.0);
}

TEST(ProcessMonitor, CpuShareIsNeverNegativeNorInfinite)
{
    Harness h;
    h.source->table[7] = { "a", FakeProcessSource::task(10.0, 5) };
    // Baseline: 10 s of CPU time for a process started at 5.
    h.scan();

    struct Step {
        const char* what;
        double advance;
        double cpuTime;
        std::uint64_t start;
    };
    const Step steps[] = {
        { "counter went backwards", 1.0, 4.0, 5 },
        { "clock stood still", 0.0, 9.0, 5 },
        { "clock went backwards", -3.0, 20.0, 5 },
        { "identifier reused by a newer process", 1.0, 50.0, 6 },
    };
    for (const Step& step : steps) {
        h.clock.advance(step.advance);
        h.source->table[7].task = FakeProcessSource::task(step.cpuTime, step.start);
        const ProcessDetail* p = find(h.scan(), 7);
        ASSERT_TRUE(p) << step.what;
        // A zero share still replaces the baseline.
        EXPECT_EQ(p->cpuUsage, 0.0) << step.what;
    }
    // After all that, an honest step measures again.
    h.clock.advance(2.0);
    h.source->table[7].task = FakeProcessSource::task(51.0, 6);
    // The baseline is the 50 s recorded at start 6 in the last step: 1 s more over 2 s gives 50.
    EXPECT_DOUBLE_EQ(find(h.scan(), 7)->cpuUsage, 50.0);
}

TEST(ProcessMonitor, NewAndUnreadableProcessesStartAtZero)
{
    Harness h;
    h.source->table[1] = { "one", FakeProcessSource::task(1.0) };
    h.scan();
    h.clock.advance(1.0);
    h.source->table[1].task = FakeProcessSource::task(1.5);
    h.source->table[2] = { "two", FakeProcessSource::task(100.0) };
    h.source->table[3] = { "", std::nullopt };
    h.source->vanishing = { 99 };
    const auto list = h.scan();
    ASSERT_EQ(list.size(), 3);
    // 1.0 to 1.5 s of CPU over 1 s of clock: 50.
    EXPECT_DOUBLE_EQ(find(list, 1)->cpuUsage, 50.0);
    EXPECT_EQ(find(list, 2)->cpuUsage, 0.0);
    EXPECT_EQ(find(list, 3)->name, QStringLiteral("pid-3"));
    EXPECT_EQ(find(list, 3)->threads, 0);
    // 99 was listed but could not be read, so it is left out entirely.
    EXPECT_FALSE(find(list, 99));

    // A process whose task information became unreadable is forgotten: when
    // it can be read again it starts over at zero.
    h.clock.advance(1.0);
    h.source->table[1].task.reset();
    h.scan();
    h.clock.advance(1.0);
    h.source->table[1].task = FakeProcessSource::task(2.0);
    // Had the 1.5 s baseline been kept, 0.5 s over 2 s would have given 25; 0 shows it was
    // dropped.
    EXPECT_EQ(find(h.scan(), 1)->cpuUsage, 0.0);
}

TEST(ProcessMonitor, KeepsTheListOrderAndKind)
{
    Harness h;
    // Identifier 0 with an empty name is labelled Kernel with a fixed name instead of the pid-N
    // fallback.
    h.source->table[0] = { "", FakeProcessSource::task(0) };
    h.source->table[5] = { "five", FakeProcessSource::task(0) };
    const auto list = h.scan();
    ASSERT_EQ(list.size(), 2);
    // The list keeps the source's order, which is ascending here.
    EXPECT_EQ(list[0].id, 0);
    EXPECT_EQ(list[0].kind, QStringLiteral("Kernel"));
    EXPECT_EQ(list[0].name, QStringLiteral("kernel_task"));
    EXPECT_EQ(list[1].kind, QStringLiteral("User"));
}

TEST(ProcessMonitor, RescansAtMostEveryTenSeconds)
{
    Harness h;
    h.source->table[1] = { "one", FakeProcessSource::task(1.0) };
    const auto first = h.monitor->getAllProcesses(false, 100.0);
    EXPECT_EQ(h.source->listings, 1);

    h.source->table[2] = { "two", FakeProcessSource::task(1.0) };
    // 9.9 s after the last real scan: the cached list comes back and the source is untouched.
    EXPECT_EQ(h.monitor->getAllProcesses(false, 109.9), first);
    EXPECT_EQ(h.source->listings, 1);

    // A forced scan runs but leaves the window where it was.
    EXPECT_EQ(h.monitor->getAllProcesses(true, 105.0).size(), 2);
    EXPECT_EQ(h.source->listings, 2);
    h.source->table[3] = { "three", FakeProcessSource::task(1.0) };
    // Still gated from 100, yet the cache now holds the forced scan's two entries.
    EXPECT_EQ(h.monitor->getAllProcesses(false, 109.0).size(), 2);
    EXPECT_EQ(h.monitor->getAllProcesses(false, 110.0).size(), 3);
    EXPECT_EQ(h.source->listings, 3);
}

TEST(ProcessMonitor, AFailedListingKeepsThePreviousList)
{
    Harness h;
    h.source->listable = false;
    EXPECT_TRUE(h.monitor->getAllProcesses(false, 100.0).isEmpty());

    // The failed attempt still counted for the gate.
    h.source->listable = true;
    h.source->table[1] = { "one", FakeProcessSource::task(1.0) };
    // Within 10 s of the failed attempt, the empty result is served from cache.
    EXPECT_TRUE(h.monitor->getAllProcesses(false, 105.0).isEmpty());
    const auto listed = h.monitor->getAllProcesses(false, 110.0);
    EXPECT_EQ(listed.size(), 1);

    h.source->listable = false;
    EXPECT_EQ(h.scan(), listed);
    h.source->listable = true;
    h.source->table.clear();
    EXPECT_EQ(h.scan(), listed); // an empty listing is no answer either
}

// A default monitor reads the live system, so only lower bounds are checked.
TEST(ProcessMonitor, FindsItselfOnThisMachine)
{
    ProcessMonitor monitor;
    const auto list = monitor.getAllProcesses();
    const ProcessDetail* self = find(list, ::getpid());
    ASSERT_TRUE(self);
    EXPECT_GT(self->residentBytes, 0u);
    EXPECT_GT(self->threads, 0);
    EXPECT_GT(self->ramUsage, 0.0);
    EXPECT_GT(self->startTime, 0u);
    EXPECT_FALSE(self->name.isEmpty());
}
