#pragma once

#include "alerts/WeeklyReport.h"
#include "alerts/WeeklyReportEngine.h"
#include "history/HistoryKeeping.h"
#include "incidents/PerformanceIncident.h"
#include "views/kit/WeeklyReportReply.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class DatabaseManager;
class QThreadPool;

// The overview's stored state: the newest stored incidents that are not
// dismissed and started up to now, and a fresh weekly report. Each reload
// reads them in two loads of their own on a low-priority worker thread, the
// incidents first, and hands each result back to the main thread as it
// comes: the incidents never wait for the report. A load that a newer reload superseded is dropped, and
// so is every reply once the model is gone. The store must outlive the loads
// it runs (the shared one lives for the whole run).
class CenterOverviewModel final : public QObject {
    Q_OBJECT
public:
    // The newest incidents read; dismissed ones, and ones stamped later than
    // now, count toward it.
    static constexpr int incidentLimit = 100;

    using MonitorState = std::optional<WeeklyReportEngine::MonitorState>;
    // Makes the weekly report from the store, on a worker thread.
    using ReportSource = std::function<WeeklyReport(DatabaseManager&, const MonitorState&)>;

    // `pool` null: the shared low-priority pool.
    CenterOverviewModel(DatabaseManager& database, QThreadPool* pool = nullptr, QObject* parent = nullptr);

    // The loads themselves, on the calling thread.
    static std::vector<PerformanceIncident> loadIncidents(DatabaseManager& database); // newest first
    static WeeklyReport loadWeeklyReport(DatabaseManager& database, const MonitorState& monitor);

    // Where reports come from: loadWeeklyReport unless set. Applies from the
    // next reload.
    void setReportSource(ReportSource source);

    // Starts a reload with the monitor's values of now.
    void reloadLocalSummary(const MonitorState& monitor);

    // As last loaded: none until the store has answered the first time.
    const std::optional<std::vector<PerformanceIncident>>& incidents() const { return m_incidents; }
    const std::optional<WeeklyReport>& weeklyReport() const { return m_weeklyReport; }
    // Whether the store keeps history: asked with the last report, and
    // followed as the store starts or stops keeping it.
    const HistoryKeeping& historyKeeping() const { return m_keeping; }
    bool isLoadingIncidents() const { return m_pendingIncidents != nullptr; }
    bool isLoadingWeeklyReport() const { return m_pendingReport != nullptr; }
    bool isLoading() const { return isLoadingIncidents() || isLoadingWeeklyReport(); }
    // Loads started so far.
    int reloadCount() const { return m_reloads; }

signals:
    // After a load's incidents have replaced the earlier ones.
    void incidentsLoaded();
    // After a load's report has replaced the earlier one.
    void weeklyReportLoaded();
    // After the last outstanding load of a reload has come back.
    void summaryLoaded();
    // The store started or stopped keeping history since the last report.
    void historyKeepingChanged();
    // The store opened a file it could not open before: what it holds is
    // there to load now.
    void storeOpened();

private:
    void finishedOne();

    DatabaseManager& m_database;
    QThreadPool* m_pool;
    ReportSource m_reportSource;
    std::optional<std::vector<PerformanceIncident>> m_incidents;
    std::optional<WeeklyReport> m_weeklyReport;
    HistoryKeeping m_keeping;
    // The store told of a change since the pending report asked: what it
    // told is as new as the report's answer, or newer.
    bool m_keepingToldSinceReload = false;
    QPointer<QFutureWatcher<std::vector<PerformanceIncident>>> m_pendingIncidents;
    QPointer<QFutureWatcher<WeeklyReportReply>> m_pendingReport;
    int m_reloads = 0;
};
