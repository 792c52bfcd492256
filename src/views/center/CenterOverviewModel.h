#pragma once

#include "alerts/WeeklyReport.h"
#include "alerts/WeeklyReportEngine.h"
#include "incidents/PerformanceIncident.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

class DatabaseManager;
class QThreadPool;

// What the overview reads from the history store: the newest stored
// incidents that are not dismissed, and a fresh weekly report.
struct CenterOverviewSummary {
    std::vector<PerformanceIncident> incidents; // newest first
    WeeklyReport weeklyReport;
};

// The overview's stored state. Each reload reads the store on a low-priority
// worker thread and hands the result back to the main thread; a reload that a
// newer one superseded is dropped, and so is every reply once the model is
// gone. The store must outlive the loads it runs (the shared one lives for
// the whole run).
class CenterOverviewModel final : public QObject {
    Q_OBJECT
public:
    // The newest incidents read; dismissed ones count toward it.
    static constexpr int incidentLimit = 100;

    // `pool` null: the shared low-priority pool.
    CenterOverviewModel(DatabaseManager& database, QThreadPool* pool = nullptr, QObject* parent = nullptr);

    // The load itself, on the calling thread.
    static CenterOverviewSummary load(DatabaseManager& database,
                                      const std::optional<WeeklyReportEngine::MonitorState>& monitor);

    // Starts a reload with the monitor's values of now.
    void reloadLocalSummary(const std::optional<WeeklyReportEngine::MonitorState>& monitor);

    // As last loaded: empty and none until the first load has come back.
    const std::vector<PerformanceIncident>& incidents() const { return m_incidents; }
    const std::optional<WeeklyReport>& weeklyReport() const { return m_weeklyReport; }
    bool isLoading() const { return m_pending != nullptr; }
    // Loads started so far.
    int reloadCount() const { return m_reloads; }

signals:
    // After a load's result has replaced the incidents and the report.
    void summaryLoaded();

private:
    DatabaseManager& m_database;
    QThreadPool* m_pool;
    std::vector<PerformanceIncident> m_incidents;
    std::optional<WeeklyReport> m_weeklyReport;
    QPointer<QFutureWatcher<CenterOverviewSummary>> m_pending;
    int m_reloads = 0;
};
