#include "views/center/CenterOverviewModel.h"
#include "views/kit/ViewLoadPool.h"

#include "history/DatabaseManager.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

CenterOverviewModel::CenterOverviewModel(DatabaseManager& database, QThreadPool* pool, QObject* parent)
    : QObject(parent), m_database(database), m_pool(pool ? pool : ViewLoadPool::shared())
{
}

CenterOverviewSummary CenterOverviewModel::load(DatabaseManager& database,
                                                const std::optional<WeeklyReportEngine::MonitorState>& monitor)
{
    CenterOverviewSummary summary;
    summary.incidents = database.fetchIncidents(incidentLimit);
    summary.incidents.erase(std::remove_if(summary.incidents.begin(), summary.incidents.end(),
                                           [](const PerformanceIncident& i) { return i.isDismissed(); }),
                            summary.incidents.end());
    summary.weeklyReport = WeeklyReportEngine::generate(monitor, database);
    return summary;
}

void CenterOverviewModel::reloadLocalSummary(const std::optional<WeeklyReportEngine::MonitorState>& monitor)
{
    ++m_reloads;
    auto* watcher = new QFutureWatcher<CenterOverviewSummary>(this);
    if (m_pending)
        m_pending->deleteLater(); // superseded: its reply is dropped
    m_pending = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher != m_pending)
            return;
        m_pending = nullptr;
        CenterOverviewSummary summary = watcher->result();
        m_incidents = std::move(summary.incidents);
        m_weeklyReport = std::move(summary.weeklyReport);
        emit summaryLoaded();
    });
    DatabaseManager* database = &m_database;
    watcher->setFuture(QtConcurrent::run(m_pool, [database, monitor] { return load(*database, monitor); }));
}
