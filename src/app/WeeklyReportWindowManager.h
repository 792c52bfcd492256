#pragma once

#include "alerts/WeeklyReportEngine.h"
#include "app/StandaloneWindowManager.h"
#include "views/kit/WeeklyReportReply.h"

#include <QFutureWatcher>
#include <QPointer>

class DatabaseManager;
class QThreadPool;
class SystemMonitor;

// Owns the weekly report window. Every request generates a fresh report, off
// the main thread: the window comes forward at once, showing the loading look
// when it is new or the report it already shows, and takes the new report's
// page when it arrives. The reply to a request that a later one superseded,
// or for a window that has closed meanwhile, is dropped.
class WeeklyReportWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static WeeklyReportWindowManager& shared();
    // On the shared history store and the views' load pool.
    explicit WeeklyReportWindowManager(Services services, QObject* parent = nullptr);
    WeeklyReportWindowManager(Services services, DatabaseManager& database, QThreadPool* pool,
                              QObject* parent = nullptr);
    ~WeeklyReportWindowManager() override;

    // Reads the monitor's values now; builds the window or brings the open
    // one forward, and generates its report. A store that could not be
    // opened and opens while the window is open makes the report again.
    void show(SystemMonitor& monitor);
    void show(const WeeklyReportEngine::MonitorState& monitor);

    // True from a request until its report is shown or dropped.
    bool isGenerating() const { return m_pending != nullptr; }

signals:
    // A generated report's page has taken its place in the window.
    void reportShown();

private:
    DatabaseManager& database() const;
    // Generates the report for the window, which shows it when it comes.
    void generate(const WeeklyReportEngine::MonitorState& monitor);

    DatabaseManager* m_database = nullptr; // none: the shared store
    QThreadPool* m_pool = nullptr;         // none: the views' load pool
    QPointer<QFutureWatcher<WeeklyReportReply>> m_pending;
    // The values the last report was asked with: a store that opens late
    // makes it again from them (see show()).
    WeeklyReportEngine::MonitorState m_monitor;
    bool m_followsStore = false;
};
