/*
 * Scans all processes through a ProcessSource and derives each one's CPU share from its CPU-time
 * growth since the previous scan. The mutex serializes scans. Unless forced, the refresh gate
 * allows one scan per kMinimumInterval and returns the cached list in between. Each scan replaces
 * the per-identifier samples, the poll time and the cache.
 */
#include "monitoring/ProcessMonitor.h"

#include "common/Clock.h"
#include "platform/ProcessSource.h"

ProcessMonitor::ProcessMonitor()
    : ProcessMonitor(ProcessSource::makeSystem())
{
}

ProcessMonitor::ProcessMonitor(std::unique_ptr<ProcessSource> source, Clock* clock)
    : m_source(std::move(source))
    , m_clock(clock)
    , physicalRAM(m_source->physicalMemory())
{
}

ProcessMonitor::~ProcessMonitor() = default;

Clock& ProcessMonitor::clock() const
{
    return m_clock ? *m_clock : Clock::shared();
}

QList<ProcessDetail> ProcessMonitor::getAllProcesses(bool forceRefresh, std::optional<double> nowUptime)
{
    std::lock_guard lock(sampleLock);

    // A forced scan skips the gate and leaves the gate's last refresh time unchanged.
    if (!forceRefresh && !refreshGate.shouldRefresh(nowUptime ? *nowUptime : clock().uptime()))
        return cachedProcesses;

    // A failed or empty listing returns the previous list and keeps the old samples and poll time.
    if (!m_source->listPids(m_pids) || m_pids.empty())
        return cachedProcesses;

    // elapsed is always measured with the clock, even when the caller passed its own nowUptime to
    // the gate.
    const double now = clock().uptime();
    // The 1.0 on the first scan is never used, because CPU shares also require lastPollTime.
    const double elapsed = lastPollTime ? now - *lastPollTime : 1.0;

    static const QString kernelName = QStringLiteral("kernel_task");
    static const QString kernelKind = QStringLiteral("Kernel");
    static const QString userKind = QStringLiteral("User");

    std::unordered_map<std::int64_t, Sample> newSamples;
    newSamples.reserve(m_pids.size());
    QList<ProcessDetail> result;
    result.reserve(static_cast<qsizetype>(m_pids.size()));

    for (const std::int64_t pid : m_pids) {
        const auto reading = m_source->read(pid);
        if (!reading)
            continue; // gone since it was listed

        ProcessDetail detail;
        detail.id = pid;
        detail.name = pid == 0 ? kernelName : ProcessSource::listedName(pid, reading->name);
        detail.kind = pid == 0 ? kernelKind : userKind;
        if (reading->task) {
            const ProcessSource::TaskInfo& task = *reading->task;
            detail.cpuTime = task.cpuTime;
            detail.threads = task.threads;
            detail.residentBytes = task.residentBytes;
            detail.startTime = task.startTime;
            // Example: 512 MiB resident out of 16 GiB physical gives 3.125 percent.
            detail.ramUsage = physicalRAM > 0 ? static_cast<double>(task.residentBytes) / physicalRAM * 100.0 : 0.0;
            newSamples[pid] = Sample { task.cpuTime, task.startTime };

            if (lastPollTime && elapsed > 0) {
                const auto previous = previousSamples.find(pid);
                // A reused identifier with a different start time gets no share until its next
                // scan.
                if (previous != previousSamples.end() && previous->second.startTime == task.startTime) {
                    const double delta = task.cpuTime - previous->second.cpuTime;
                    // Example: 0.5 s more CPU time over 2 s gives 25 percent; CPU time that fell
                    // gives 0.
                    detail.cpuUsage = delta > 0 ? delta / elapsed * 100.0 : 0.0;
                }
            }
        }
        result.append(std::move(detail));
    }

    // Processes read without task info leave no sample, so their shares start again from the next
    // scan that has one.
    previousSamples = std::move(newSamples);
    lastPollTime = now;
    cachedProcesses = result;
    return result;
}
