/*
 * Picks one sentence describing the machine's state from a snapshot of the monitor's published
 * values. stateOf copies those values into a MonitorState, and summarize tests fixed rules in
 * priority order, returning the first that matches. Several rules name the leading process only
 * when its figure would print as non-zero. Swap and resident memory are divided by 2^30 but
 * labelled "GB", while free disk space uses 10^9.
 */
#include "alerts/StatusSummaryEngine.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "common/ProcessNameText.h"
#include "monitoring/SystemMonitor.h"
#include "platform/RunningSystem.h"

namespace StatusSummaryEngine {

namespace {

constexpr double kGibibyte = 1073741824.0;
constexpr double kGigabyte = 1000000000.0;

QString yourMachine()
{
    return QStringLiteral("Your ") + RunningSystem::machineNoun();
}

// The busiest process, when it has a share to name in the sentence: before
// the second look at the processes every share reads zero, and "is using
// 0.0% CPU" would blame a process that is doing nothing. The share counts
// when the sentence, with its number of decimals, writes it as more than zero.
const ProcessDetail* leader(const QList<ProcessDetail>& top, int decimals)
{
    // With 0 decimals, a share written as "0" yields no leader and the generic sentence is used
    // instead. The returned pointer is only valid while `top` lives.
    if (top.isEmpty() || !(NumberFormat::fixed(top.first().cpuUsage, decimals).toDouble() > 0))
        return nullptr;
    return &top.first();
}

} // namespace

MonitorState stateOf(const SystemMonitor& monitor)
{
    // A copy of each published value, so the rules read one consistent set of values.
    MonitorState state;
    state.thermalState = monitor.thermalState.get();
    state.memoryPressureLevel = monitor.memoryPressureLevel.get();
    state.ramSwap = monitor.ramSwap.get();
    state.cpuUsage = monitor.cpuUsage.get();
    state.topCPU = monitor.topCPU.get();
    state.topRAM = monitor.topRAM.get();
    state.batteryPercentage = monitor.batteryPercentage.get();
    state.isBatteryCharging = monitor.isBatteryCharging.get();
    state.batteryTimeRemaining = monitor.batteryTimeRemaining.get();
    state.batteryHealth = monitor.batteryHealth.get();
    state.batteryCycleCount = monitor.batteryCycleCount.get();
    state.diskFree = monitor.diskFree.get();
    state.diskTotal = monitor.diskTotal.get();
    return state;
}

QString summarize(const SystemMonitor& monitor)
{
    return summarize(stateOf(monitor));
}

QString summarize(const MonitorState& m)
{
    // The swap figure is formatted once up front because both memory rules use it.
    const QString swap = NumberFormat::fixed(m.ramSwap / kGibibyte, 1);

    // 1 Heat
    if (m.thermalState == QStringLiteral("Serious") || m.thermalState == QStringLiteral("Critical")) {
        // Zero decimals, matching the "% CPU" figure written in the sentence.
        if (const ProcessDetail* top = leader(m.topCPU, 0)) {
            return yourMachine() + QStringLiteral(" is running warm \u2014 ") + ProcessNameText::isolated(top->name)
                + QStringLiteral(" is using ")
                + NumberFormat::fixed(top->cpuUsage, 0) + QStringLiteral("% CPU.");
        }
        return yourMachine() + QStringLiteral(" is running warm. Close unused apps to help it cool down.");
    }

    // 2 Critical memory
    if (m.memoryPressureLevel == MemoryPressureLevel::critical) {
        // A leader with zero resident bytes is skipped in favour of the swap-only sentence.
        if (!m.topRAM.isEmpty() && m.topRAM.first().residentBytes != 0) {
            const ProcessDetail& top = m.topRAM.first();
            return QStringLiteral("Memory pressure critical \u2014 ") + ProcessNameText::isolated(top.name)
                + QStringLiteral(" using ")
                + NumberFormat::fixed(static_cast<double>(top.residentBytes) / kGibibyte, 1) + QStringLiteral(" GB. ")
                + swap + QStringLiteral(" GB swapped.");
        }
        return QStringLiteral("Memory pressure critical. ") + swap + QStringLiteral(" GB swapped to disk.");
    }

    // 3 Elevated memory
    if (m.memoryPressureLevel == MemoryPressureLevel::warning) {
        // Swap is mentioned only above 0.05 GiB (about 51 MiB).
        if (m.ramSwap / kGibibyte > 0.05)
            return QStringLiteral("Memory pressure elevated. ") + swap + QStringLiteral(" GB swapped to disk.");
        return QStringLiteral("Memory pressure elevated.");
    }

    // 4 High CPU
    if (m.cpuUsage > 85) {
        if (const ProcessDetail* top = leader(m.topCPU, 1)) {
            return ProcessNameText::sentence(ProcessNameText::isolated(top->name) + QStringLiteral(" is using ")
                                             + top->cpuUsageString() + QStringLiteral(" CPU, keeping your ")
                                             + RunningSystem::machineNoun() + QStringLiteral(" busy."));
        }
        return QStringLiteral("CPU usage is high at ") + NumberFormat::fixed(m.cpuUsage, 0) + QStringLiteral("%. ")
            + yourMachine() + QStringLiteral(" is working hard.");
    }

    // 5 Low battery
    if (m.batteryPercentage && *m.batteryPercentage < 20 && !m.isBatteryCharging) {
        const QString percent = QString::number(*m.batteryPercentage);
        // A remaining time of 0 minutes, or none at all, gives the "Plug in soon" line instead.
        if (m.batteryTimeRemaining && *m.batteryTimeRemaining >= 1) {
            return percent + QStringLiteral("% battery \u2014 about ") + NumberFormat::counted(*m.batteryTimeRemaining, u"minute", u"minutes")
                + QStringLiteral(" remaining.");
        }
        return percent + QStringLiteral("% battery remaining. Plug in soon.");
    }

    // 6 Worn battery
    if (m.batteryHealth && *m.batteryHealth <= 84) {
        const QString health = QStringLiteral("Battery health at ") + QString::number(*m.batteryHealth);
        if (m.batteryCycleCount) {
            return health + QStringLiteral("% (") + NumberFormat::counted(*m.batteryCycleCount, u"cycle", u"cycles")
                + QStringLiteral("). Consider service.");
        }
        return health + QStringLiteral("%. Consider service.");
    }

    // 7 Full disk
    if (m.diskTotal > 0 && (m.diskTotal - m.diskFree) / m.diskTotal > 0.95) {
        return QStringLiteral("Only ") + NumberFormat::fixed(m.diskFree / kGigabyte, 1)
            + QStringLiteral(" GB free on disk. Consider cleaning up.");
    }

    // 8 Calm
    const int minute = Clock::shared().now().toLocalTime().time().minute();
    // Even minutes give the first line and odd minutes the second, so the calm text changes from
    // minute to minute.
    return minute % 2 == 0 ? QStringLiteral("All systems running smoothly") : QStringLiteral("Running normally");
}

} // namespace StatusSummaryEngine
