/*
 * Brings the report window forward at once, with a loading view when it is new, and runs report
 * generation on a thread pool through a QFutureWatcher. Only the watcher held in m_pending may
 * replace the root view. A one-time queued hook on the store's opened notification generates again
 * with the last monitor values while a window is open.
 */
#include "app/WeeklyReportWindowManager.h"

#include "history/DatabaseManager.h"
#include "views/kit/ViewLoadPool.h"
#include "views/report/WeeklyReportView.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

WeeklyReportWindowManager& WeeklyReportWindowManager::shared()
{
    static WeeklyReportWindowManager manager(Services::shared());
    return manager;
}

WeeklyReportWindowManager::WeeklyReportWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("Corvanta: Weekly Health Report"), QSize(720, 720),
                     StandaloneWindow::Style::resizable, true, true, {} },
        services, parent)
{
}

WeeklyReportWindowManager::WeeklyReportWindowManager(Services services, DatabaseManager& database, QThreadPool* pool,
                                                     QObject* parent)
    : WeeklyReportWindowManager(services, parent)
{
    m_database = &database;
    m_pool = pool;
}

WeeklyReportWindowManager::~WeeklyReportWindowManager() = default;

DatabaseManager& WeeklyReportWindowManager::database() const
{
    // Without a store given at construction, the shared store is used.
    return m_database ? *m_database : DatabaseManager::shared();
}

void WeeklyReportWindowManager::show(SystemMonitor& monitor)
{
    show(WeeklyReportEngine::stateOf(monitor));
}

void WeeklyReportWindowManager::show(const WeeklyReportEngine::MonitorState& monitor)
{
    if (!window())
        buildWindow(new WeeklyReportLoadingView);
    window()->bringForward();
    // std::exchange sets the flag and returns its old value, so the store hook is connected on the
    // first show only. Connecting it on every show would queue one regeneration per earlier show.
    if (!std::exchange(m_followsStore, true)) {
        connect(database().keepingNotifier(), &HistoryKeepingNotifier::opened, this,
                [this] {
                    if (window())
                        generate(m_monitor);
                },
                Qt::QueuedConnection);
    }
    generate(monitor);
}

void WeeklyReportWindowManager::generate(const WeeklyReportEngine::MonitorState& monitor)
{
    m_monitor = monitor;
    // A request still running is superseded: its reply finds another
    // request pending and is dropped.
    auto* watcher = new QFutureWatcher<WeeklyReportReply>(this);
    // The superseded watcher is deleted later, not now. A finished handler that still runs before
    // that finds the watcher is no longer m_pending and does nothing.
    if (m_pending)
        m_pending->deleteLater();
    m_pending = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Each finished watcher is deleted, whether its reply is shown or dropped.
        watcher->deleteLater();
        if (watcher != m_pending)
            return;
        m_pending = nullptr;
        // Closed meanwhile: nothing asks for the report any more.
        if (StandaloneWindow* open = window()) {
            const WeeklyReportReply reply = watcher->result();
            open->setRootView(new WeeklyReportView(reply.report, reply.keeping));
            emit reportShown();
        }
    });
    DatabaseManager* store = &database();
    // The task captures the store pointer and a copy of the monitor values, so it reads no manager
    // state off the main thread. A pool given at construction takes precedence over the views'
    // load pool.
    watcher->setFuture(QtConcurrent::run(m_pool ? m_pool : ViewLoadPool::shared(), [store, monitor] {
        WeeklyReport report = WeeklyReportEngine::generate(monitor, *store);
        return WeeklyReportReply { std::move(report), store->historyKeeping() };
    }));
}
