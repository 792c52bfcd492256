/*
 * Runs the overview's two background loads and brings their answers back to the main thread.
 * reloadLocalSummary drops any pending watchers, then starts the incident query and then the
 * report on the pool. Each watcher's finished handler keeps its result only if it is still the
 * pending one, emits its own signal, and calls finishedOne, which emits summaryLoaded once both
 * have come back. The keeping notifier's queued signals update m_keeping between reloads, and
 * m_keepingToldSinceReload stops a report's older keeping answer from overwriting a newer notice.
 */
#include "views/center/CenterOverviewModel.h"
#include "views/kit/ViewLoadPool.h"

#include "common/Clock.h"
#include "history/DatabaseManager.h"
#include "history/HistoryKeepingNotifier.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

CenterOverviewModel::CenterOverviewModel(DatabaseManager& database, QThreadPool* pool, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_pool(pool ? pool : ViewLoadPool::shared())
    , m_reportSource(&CenterOverviewModel::loadWeeklyReport)
{
    connect(
        database.keepingNotifier(), &HistoryKeepingNotifier::changed, this,
        [this](const HistoryKeeping& keeping) {
            // This is set on every notice that arrives while a report is pending, even one equal
            // to the current value, and cleared when none is pending, so the pending report's
            // earlier keeping answer will not overwrite it.
            m_keepingToldSinceReload = m_pendingReport != nullptr;
            // Equal values emit nothing, so listeners see historyKeepingChanged only on a real
            // change.
            if (keeping == m_keeping)
                return;
            m_keeping = keeping;
            emit historyKeepingChanged();
        },
        Qt::QueuedConnection);
    // Both connections are queued, so the handlers run from this object's event loop rather than
    // inside the notifier's emit.
    connect(database.keepingNotifier(), &HistoryKeepingNotifier::opened, this, &CenterOverviewModel::storeOpened,
            Qt::QueuedConnection);
}

std::vector<PerformanceIncident> CenterOverviewModel::loadIncidents(DatabaseManager& database)
{
    std::vector<PerformanceIncident> incidents = database.fetchIncidents(incidentLimit);
    // Recent means started up to now: an incident stamped later (a clock
    // that was wrong then) is listed in the incidents section, not here.
    const QDateTime now = Clock::shared().now();
    // Example: with now at 10:00, an incident started at 10:05 is dropped, and so is a dismissed
    // one. The filter runs after the limit, so fewer than incidentLimit incidents can come back.
    const auto hidden = [&now](const PerformanceIncident& i) { return i.isDismissed() || i.startedAt > now; };
    incidents.erase(std::remove_if(incidents.begin(), incidents.end(), hidden), incidents.end());
    return incidents;
}

WeeklyReport CenterOverviewModel::loadWeeklyReport(DatabaseManager& database, const MonitorState& monitor)
{
    return WeeklyReportEngine::generate(monitor, database);
}

void CenterOverviewModel::setReportSource(ReportSource source)
{
    // An empty function falls back to loadWeeklyReport, so a reload never copies an empty source.
    m_reportSource = source ? std::move(source) : ReportSource(&CenterOverviewModel::loadWeeklyReport);
}

void CenterOverviewModel::reloadLocalSummary(const MonitorState& monitor)
{
    ++m_reloads;
    // A new report is pending from here on, and a notice from before this reload does not count
    // against its answer.
    m_keepingToldSinceReload = false;
    // The worker lambdas capture a pointer, not the member reference, so the store has to outlive
    // them.
    DatabaseManager* database = &m_database;

    // Superseded loads are dropped: their watchers go, and a reply only
    // counts while its watcher is still the pending one.
    if (m_pendingIncidents)
        m_pendingIncidents->deleteLater();
    if (m_pendingReport)
        m_pendingReport->deleteLater();

    // Replacing the pending pointer before the old watcher is deleted is what makes the old
    // finished handler see itself as superseded and return.
    auto* incidents = new QFutureWatcher<std::vector<PerformanceIncident>>(this);
    m_pendingIncidents = incidents;
    connect(incidents, &QFutureWatcherBase::finished, this, [this, incidents] {
        // The watcher is deleted later whether or not it was superseded; its result can still be
        // read in this handler.
        incidents->deleteLater();
        if (incidents != m_pendingIncidents)
            return;
        m_pendingIncidents = nullptr;
        m_incidents = incidents->result();
        emit incidentsLoaded();
        finishedOne();
    });

    auto* report = new QFutureWatcher<WeeklyReportReply>(this);
    m_pendingReport = report;
    connect(report, &QFutureWatcherBase::finished, this, [this, report] {
        report->deleteLater();
        if (report != m_pendingReport)
            return;
        m_pendingReport = nullptr;
        WeeklyReportReply reply = report->result();
        m_weeklyReport = std::move(reply.report);
        // A keeping change told since this reload is as new as the reply's answer, or newer, so it
        // wins.
        if (!m_keepingToldSinceReload)
            m_keeping = std::move(reply.keeping);
        emit weeklyReportLoaded();
        finishedOne();
    });

    // The quick incident query goes first, so a single worker answers it
    // before it starts on the week's aggregates.
    incidents->setFuture(QtConcurrent::run(m_pool, [database] { return loadIncidents(*database); }));
    // The monitor values and the current source are copied into the task, so a later
    // setReportSource does not affect a load already started.
    report->setFuture(QtConcurrent::run(m_pool, [database, monitor, source = m_reportSource] {
        WeeklyReport made = source(*database, monitor);
        // Keeping is asked on the worker right after the report, and the two travel back together
        // in one reply.
        return WeeklyReportReply { std::move(made), database->historyKeeping() };
    }));
}

void CenterOverviewModel::finishedOne()
{
    // Each finished handler calls this after clearing its own pointer, so only the second one of a
    // reload finds both cleared. A superseded reply returns before reaching here.
    if (!isLoading())
        emit summaryLoaded();
}
