/*
 * Turns each sampling cycle's readings into at most one dashboard banner, plus notifications.
 * checkSystemState tracks how long CPU load and critical memory pressure have each lasted, and
 * every 30th call it may start an anomaly check on a one-thread pool. That check's result returns
 * through finishTrendCheck on this object's thread. Every banner path first checks that no banner
 * is up, and dismissAlert clears the message that blocks them.
 */
#include "alerts/SmartAlertMonitor.h"

#include "alerts/AnomalyDetector.h"
#include "alerts/NotificationManager.h"
#include "alerts/ProactiveAlertPresentation.h"
#include "common/Clock.h"

#include <QCoreApplication>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    // Negative when `to` is earlier than `from`, so a clock that steps back cannot satisfy the
    // 60-second test.
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

// The anomaly with the highest score; the earlier one on equal scores.
std::optional<Anomaly> strongest(const std::vector<Anomaly>& anomalies)
{
    // An empty list gives no anomaly; the strict `>` keeps the first of equal scores.
    std::optional<Anomaly> best;
    for (const Anomaly& anomaly : anomalies) {
        if (!best || anomaly.score > best->score)
            best = anomaly;
    }
    return best;
}

} // namespace

SmartAlertMonitor& SmartAlertMonitor::shared()
{
    // The lambda reaches the detector only when a check runs, not when the monitor is built.
    static SmartAlertMonitor monitor(NotificationManager::shared(), [] { return AnomalyDetector::shared().check(); });
    return monitor;
}

SmartAlertMonitor::SmartAlertMonitor(NotificationManager& notifications, AnomalyCheck anomalyCheck, QObject* parent)
    : ObservableObject(parent),
      m_notifications(notifications),
      m_anomalyCheck(std::move(anomalyCheck)),
      m_lastTrendAlertTime(QDate(1, 1, 1).startOfDay(Qt::UTC))
{
    // One low-priority thread: an anomaly check reads a week of history and is never urgent.
    m_trendPool.setMaxThreadCount(1);
    m_trendPool.setThreadPriority(QThread::LowPriority);
    // A check in flight ends before the shared services go away at exit.
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { m_trendPool.waitForDone(); });
}

void SmartAlertMonitor::checkSystemState(double cpuUsage, MemoryPressureLevel memoryPressure,
                                         const std::optional<ProcessDetail>& topCpuProcess,
                                         const std::optional<ProcessDetail>& topRamProcess,
                                         const QList<ProcessDetail>& allProcesses)
{
    const QDateTime now = Clock::shared().now();
    const bool cpuHigh = cpuUsage >= cpuThreshold;
    const bool ramCritical = memoryPressure == MemoryPressureLevel::critical;

    // The timers reset before the banner early return, so a dip in load while a banner shows still
    // restarts the 60-second window.
    if (!cpuHigh)
        m_highCpuStartTime.reset();
    if (!ramCritical)
        m_highRamStartTime.reset();
    // While a banner shows, the trend counter does not advance and no new alert is started.
    if (activeAlertMessage.get())
        return;

    // The counter resets on the 30th call even when checkHistoricalTrends then declines to run.
    if (++m_trendCheckCounter >= trendCheckInterval) {
        m_trendCheckCounter = 0;
        checkHistoricalTrends();
    }

    if (cpuHigh) {
        // The first high sample only records its time. A later sample at least 60 s after it
        // publishes, so samples at 0 s and 60 s alert on the second.
        if (!m_highCpuStartTime)
            m_highCpuStartTime = now;
        else if (secondsBetween(*m_highCpuStartTime, now) >= sustainedTimeThreshold)
            publishPerformanceAlert(topCpuProcess, allProcesses, QStringLiteral("CPU"), cpuUsage);
    }

    // If the CPU branch has just published, both timers were reset, so this branch only restarts
    // its own timer and cannot replace the CPU banner in the same call.
    if (ramCritical) {
        if (!m_highRamStartTime)
            m_highRamStartTime = now;
        else if (secondsBetween(*m_highRamStartTime, now) >= sustainedTimeThreshold)
            publishPerformanceAlert(topRamProcess, allProcesses, QStringLiteral("RAM"), cpuUsage);
    }
}

void SmartAlertMonitor::publishPerformanceAlert(const std::optional<ProcessDetail>& process,
                                                const QList<ProcessDetail>& allProcesses, const QString& reason,
                                                double systemCPU)
{
    // Without a leading process, the timers are kept and publishing is retried on every call while
    // the load lasts.
    if (!process)
        return;
    m_highCpuStartTime.reset();
    m_highRamStartTime.reset();

    const QString name = process->name;
    const auto count = static_cast<std::int64_t>(
        std::count_if(allProcesses.begin(), allProcesses.end(), [&](const ProcessDetail& p) { return p.name == name; }));
    // Names are matched exactly. The floor of 1 covers a leader that is missing from
    // `allProcesses`.
    const std::int64_t processCount = std::max<std::int64_t>(count, 1);
    // The leader's share of CPU or of memory, matching the form chosen by `reason`.
    const double topUsage = reason == QStringLiteral("CPU") ? process->cpuUsage : process->ramUsage;
    const auto presentation
        = ProactiveAlertPresentation::performance(name, processCount, reason, systemCPU, topUsage);

    activeAlertTitle = presentation.title;
    activeAlertMessage = presentation.message;
    activeAlertIcon = presentation.systemImage;
    activeAlertColor = reason == QStringLiteral("CPU") ? NamedColor::Orange : NamedColor::Purple;
    activeAlertProcess = name;
    activeAlertDestination = presentation.destination;
    activeAlertAIContext = presentation.aiContext;

    // Notified as the name, followed by " (×N)" for more than one process.
    m_notifications.notifyProactiveAlert(name, reason, presentation.message, count <= 1 ? 1 : processCount);
}

void SmartAlertMonitor::checkThermalState(const QString& state)
{
    // Only changes notify: Serious then Critical notifies twice, and Serious again after Nominal
    // notifies again.
    if (state == m_lastThermalState)
        return;
    m_lastThermalState = state;
    if (state == QStringLiteral("Serious") || state == QStringLiteral("Critical"))
        m_notifications.notifyThermalThrottling(state);
}

void SmartAlertMonitor::checkHistoricalTrends()
{
    // `m_isTrendChecking` stops a second check from starting while one is in flight.
    if (activeAlertMessage.get() || m_isTrendChecking)
        return;
    if (secondsBetween(m_lastTrendAlertTime, Clock::shared().now()) < trendAlertInterval)
        return;

    m_isTrendChecking = true;
    // The result comes back on this object's thread, and not at all once
    // this object is gone.
    QtConcurrent::run(&m_trendPool, [check = m_anomalyCheck]() -> std::optional<Anomaly> {
        return check ? strongest(check()) : std::nullopt;
    }).then(this, [this](const std::optional<Anomaly>& anomaly) { finishTrendCheck(anomaly); });
}

void SmartAlertMonitor::finishTrendCheck(const std::optional<Anomaly>& anomaly)
{
    // The flag clears first, so an empty result still allows the next check.
    m_isTrendChecking = false;
    // A banner raised while the check ran wins, and the hour gate is then left unchanged.
    if (!anomaly || activeAlertMessage.get())
        return;

    m_lastTrendAlertTime = Clock::shared().now();
    const QString detail = anomaly->detail();
    activeAlertTitle = QStringLiteral("Unusual activity");
    activeAlertMessage = detail;
    activeAlertIcon = QStringLiteral("waveform.path.ecg");
    // A score of exactly 6 stays orange.
    activeAlertColor = anomaly->score > severeAnomalyScore ? NamedColor::Red : NamedColor::Orange;
    activeAlertDestination = SmartAlertDestination::history;
    activeAlertAIContext = std::nullopt;
    m_notifications.notifyAnomaly(AnomalyMetrics::displayName(anomaly->metric), detail);
}

void SmartAlertMonitor::checkBatteryLifecycle(std::optional<int> cycles, std::optional<int> health)
{
    if (activeAlertMessage.get())
        return;

    // Cycle count takes precedence over health. Each bucket spans 50 cycles: 800–849 share
    // "cycles:16", and 850 starts "cycles:17".
    if (cycles && *cycles >= 800) {
        const QString signature = QStringLiteral("cycles:") + QString::number(*cycles / 50);
        if (signature == m_lastBatteryLifecycleSignature)
            return;
        m_lastBatteryLifecycleSignature = signature;
        raiseBatteryBanner(QStringLiteral("Cycle count is high at ") + QString::number(*cycles)
                           + QStringLiteral(". Consider having the battery inspected."));
    } else if (health && *health <= 79) {
        // Health buckets span 5 points: 75–79 share "health:15", and 74 gives "health:14".
        const QString signature = QStringLiteral("health:") + QString::number(*health / 5);
        if (signature == m_lastBatteryLifecycleSignature)
            return;
        m_lastBatteryLifecycleSignature = signature;
        raiseBatteryBanner(QStringLiteral("Maximum capacity has declined to ") + QString::number(*health)
                           + QStringLiteral("%. Consider having the battery inspected."));
    } else {
        // Forgetting the signature lets the same bucket raise a banner again if the battery later
        // qualifies.
        m_lastBatteryLifecycleSignature.reset();
    }
}

// The banner is set without any notification, and activeAlertProcess is left as it was.
void SmartAlertMonitor::raiseBatteryBanner(const QString& message)
{
    activeAlertTitle = QStringLiteral("Battery needs attention");
    activeAlertMessage = message;
    activeAlertIcon = QStringLiteral("battery.100.exclamationmark");
    activeAlertColor = NamedColor::Orange;
    activeAlertDestination = SmartAlertDestination::none;
    activeAlertAIContext = std::nullopt;
}

// Clearing the message is what hides the banner and unblocks every check. The icon and colour
// stay, since each banner sets its own.
void SmartAlertMonitor::dismissAlert()
{
    activeAlertTitle = std::nullopt;
    activeAlertMessage = std::nullopt;
    activeAlertProcess = std::nullopt;
    activeAlertDestination = SmartAlertDestination::none;
    activeAlertAIContext = std::nullopt;
}
