/*
 * Copies the monitor's published values into a plain AILiveContext. Each process detail is reduced
 * to its name, CPU usage and resident bytes. The leader list is cut to the monitor's leader count,
 * and the history, thermal and memory values are copied as they stand.
 */
#include "services/AILiveContextBuilder.h"

#include "monitoring/SystemMonitor.h"

#include <algorithm>

namespace AILiveContextBuilder {

namespace {

AILiveContext::Process entry(const ProcessDetail& process)
{
    return { process.name, process.cpuUsage, process.residentBytes };
}

} // namespace

AILiveContext build(const SystemMonitor& monitor)
{
    AILiveContext context;
    const QList<ProcessDetail>& leaders = monitor.topCPU.get();
    // With three published leaders only three are copied; with more than
    // SystemMonitor::kLeaderCount, the first kLeaderCount are kept in the published order.
    const qsizetype leaderCount = std::min<qsizetype>(leaders.size(), SystemMonitor::kLeaderCount);
    context.topCPU.reserve(leaderCount);
    for (qsizetype i = 0; i < leaderCount; ++i)
        context.topCPU.push_back(entry(leaders[i]));

    const QList<ProcessDetail>& all = monitor.allProcesses.get();
    context.allProcesses.reserve(all.size());
    for (const ProcessDetail& process : all)
        context.allProcesses.push_back(entry(process));

    const QList<double>& history = monitor.cpuHistory.get();
    context.cpuHistory.assign(history.begin(), history.end());
    context.thermalState = monitor.thermalState.get();
    context.memoryPressureLevel = monitor.memoryPressureLevel.get();
    context.memoryPressurePercentage = monitor.memoryPressurePercentage.get();
    context.ramFree = monitor.ramFree.get();
    context.ramSwap = monitor.ramSwap.get();
    return context;
}

} // namespace AILiveContextBuilder
