#pragma once

#include "alerts/Anomaly.h"
#include "alerts/SmartAlertAIContext.h"
#include "alerts/SmartAlertDestination.h"
#include "common/NamedColor.h"
#include "common/ObservableObject.h"
#include "common/Published.h"
#include "monitoring/MemoryPressureLevel.h"
#include "monitoring/MonitorSmartAlerts.h"
#include "monitoring/ProcessDetail.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class NotificationManager;

// Keeps the dashboard's single alert banner and decides when it shows:
// - a performance alert after 60 s of CPU load at or above 85 %, or of
//   critical memory pressure, naming the leading process;
// - an anomaly banner when recent CPU or memory pressure lies far above its
//   seven-day norm (tested off the main thread on every 30th check, at most
//   once an hour after an anomaly banner);
// - a battery banner when the cycle count reaches 800 or the health falls to
//   79 % or below, once per 50-cycle or 5-point step.
// Thermal changes to "Serious" or "Critical" only notify. Only one banner
// exists at a time; it stays until dismissAlert().
//
// Main thread only. The publish step calls checkSystemState,
// checkThermalState and checkBatteryLifecycle in that order every cycle
// (it sees the monitor as its MonitorSmartAlerts).
class SmartAlertMonitor final : public ObservableObject, public MonitorSmartAlerts {
    Q_OBJECT
public:
    // Finds the anomalies of the moment; runs off the main thread.
    using AnomalyCheck = std::function<std::vector<Anomaly>()>;

    static constexpr double cpuThreshold = 85.0;
    static constexpr double sustainedTimeThreshold = 60.0;
    static constexpr std::int64_t trendCheckInterval = 30;
    // Seconds after an anomaly banner before the next anomaly check.
    static constexpr double trendAlertInterval = 3600.0;
    // Anomalies scoring above this are shown in red, others in orange.
    static constexpr double severeAnomalyScore = 6.0;

    // On the shared notification manager and anomaly detector.
    static SmartAlertMonitor& shared();

    SmartAlertMonitor(NotificationManager& notifications, AnomalyCheck anomalyCheck, QObject* parent = nullptr);

    // The banner. A banner shows exactly while activeAlertMessage is present.
    Published<std::optional<QString>> activeAlertTitle { this };
    Published<std::optional<QString>> activeAlertMessage { this };
    Published<QString> activeAlertIcon { this, QStringLiteral("exclamationmark.triangle") }; // every banner sets its own
    Published<NamedColor> activeAlertColor { this, NamedColor::Purple };
    Published<std::optional<QString>> activeAlertProcess { this };
    Published<SmartAlertDestination> activeAlertDestination { this, SmartAlertDestination::none };
    Published<std::optional<SmartAlertAIContext>> activeAlertAIContext { this };

    // `memoryPressure` is the level the kernel reports; the top processes are
    // the first entries of the top-five lists, absent when a list is empty.
    void checkSystemState(double cpuUsage, MemoryPressureLevel memoryPressure,
                          const std::optional<ProcessDetail>& topCpuProcess,
                          const std::optional<ProcessDetail>& topRamProcess,
                          const QList<ProcessDetail>& allProcesses) override;
    // "Nominal", "Fair", "Serious", "Critical" or "Unknown".
    void checkThermalState(const QString& state) override;
    void checkBatteryLifecycle(std::optional<int> cycles, std::optional<int> health) override;
    void dismissAlert();

    // What the checks remember.
    std::optional<QDateTime> highCpuStartTime() const { return m_highCpuStartTime; }
    std::optional<QDateTime> highRamStartTime() const { return m_highRamStartTime; }
    std::int64_t trendCheckCounter() const { return m_trendCheckCounter; }
    QString lastThermalState() const { return m_lastThermalState; }
    QDateTime lastTrendAlertTime() const { return m_lastTrendAlertTime; }
    bool isTrendChecking() const { return m_isTrendChecking; }
    std::optional<QString> lastBatteryLifecycleSignature() const { return m_lastBatteryLifecycleSignature; }

private:
    void checkHistoricalTrends();
    void finishTrendCheck(const std::optional<Anomaly>& anomaly);
    void publishPerformanceAlert(const std::optional<ProcessDetail>& process, const QList<ProcessDetail>& allProcesses,
                                 const QString& reason, double systemCPU);
    void raiseBatteryBanner(const QString& message);

    NotificationManager& m_notifications;
    AnomalyCheck m_anomalyCheck;

    std::optional<QDateTime> m_highCpuStartTime;
    std::optional<QDateTime> m_highRamStartTime;
    std::int64_t m_trendCheckCounter = 0;
    QString m_lastThermalState = QStringLiteral("Nominal");
    QDateTime m_lastTrendAlertTime; // the distant past until the first anomaly banner
    bool m_isTrendChecking = false;
    std::optional<QString> m_lastBatteryLifecycleSignature;
    // Last member, so the first to go: a check still running is waited for.
    QThreadPool m_trendPool;
};
