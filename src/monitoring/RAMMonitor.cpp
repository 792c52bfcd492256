/*
 * Turns one memory snapshot into byte counts and a pressure estimate: getRAMUsage() reads the
 * statistics source and passes the snapshot to the static details(), which does all the
 * arithmetic.
 */
#include "monitoring/RAMMonitor.h"

#include <algorithm>

RAMMonitor::RAMMonitor()
    : RAMMonitor(MemoryStatisticsSource::createDefault())
{
}

RAMMonitor::RAMMonitor(std::unique_ptr<MemoryStatisticsSource> source)
    : m_source(std::move(source))
{
}

RAMMonitor::RAMDetails RAMMonitor::getRAMUsage()
{
    // Without a source an empty snapshot is used in place of a reading.
    return details(m_source ? m_source->read() : MemorySnapshot {});
}

RAMMonitor::RAMDetails RAMMonitor::details(const MemorySnapshot& snapshot)
{
    RAMDetails details;
    details.total = static_cast<double>(snapshot.physicalMemory);
    details.swap = static_cast<double>(snapshot.swapUsed);
    if (!snapshot.statistics)
        return details; // zeros and an unavailable level

    const VmStatistics& stats = *snapshot.statistics;
    const double page = static_cast<double>(snapshot.pageSize);
    details.wired = page * static_cast<double>(stats.wireCount);
    details.compressed = page * static_cast<double>(stats.compressorPageCount);
    details.active = page * static_cast<double>(stats.activeCount);
    details.available = page * static_cast<double>(stats.freeCount) + page * static_cast<double>(stats.externalPageCount)
        + page * static_cast<double>(stats.purgeableCount);
    // Pressure is wired plus compressed over physical memory, capped at 100: 2 GiB wired and 1 GiB
    // compressed of 8 GiB gives 37.5; zero physical memory gives 0 instead of a division by zero.
    details.estimatedPressurePercentage = snapshot.physicalMemory != 0
        ? std::min((details.wired + details.compressed) / details.total * 100.0, 100.0)
        : 0.0;
    details.estimatedPressureLevel = MemoryPressureLevels::fromEstimate(details.estimatedPressurePercentage);
    return details;
}
