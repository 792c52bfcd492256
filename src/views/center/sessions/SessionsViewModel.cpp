/*
 * Keeps the sessions section's state and fills it from jobs run on a thread pool, whose replies
 * arrive through QFutureWatcher on the owner's thread. reload reads the session list, history
 * keeping, the kept selection and its samples in one job, while select reads only the new
 * selection's samples. Each load gets a fresh LoadStop; starting another raises the old stop and
 * nulls its watcher pointer, so a reply whose watcher is no longer current is dropped. Two flags
 * record a user choice or a keeping update made while a reload runs, so applyReload leaves that
 * newer state in place.
 */
#include "views/center/sessions/SessionsViewModel.h"

#include "history/DatabaseManager.h"
#include "views/center/sessions/SessionsPresentation.h"
#include "views/kit/ViewLoadPool.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

SessionsSource SessionsSource::of(DatabaseManager& database)
{
    SessionsSource source;
    // Each function captures the store by reference, so the store must outlive every job holding a
    // copy of this source.
    source.allSessions = [&database] { return database.allSessions(); };
    source.samples = [&database](int64_t sessionId, const Stopped& stopped) {
        return database.fetchSessionSamples(sessionId, stopped);
    };
    source.keeping = [&database] { return database.historyKeeping(); };
    return source;
}

SessionsViewModel::SessionsViewModel(SessionsSource source, QThreadPool* pool, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_pool(pool ? pool : ViewLoadPool::shared())
{
}

SessionsViewModel::~SessionsViewModel()
{
    // Raises both stops without waiting; running jobs end at their next check, and the watchers,
    // children of this object, go with it.
    dropReload();
    dropSamplesLoad();
}

void SessionsViewModel::dropReload()
{
    m_reloadStop.raise();
    m_reload = nullptr;
}

void SessionsViewModel::dropSamplesLoad()
{
    m_samplesStop.raise();
    m_samplesLoad = nullptr;
}

std::optional<RecordingSession> SessionsViewModel::selectedSession() const
{
    return SessionsPresentation::sessionWithId(m_sessions, m_selectedId);
}

void SessionsViewModel::reload()
{
    // The reload reads the samples of the selection it keeps: a samples
    // load still on its way is superseded by it, and so is an earlier reload.
    dropSamplesLoad();
    dropReload();
    m_chosenDuringReload = false;
    m_keepingToldDuringReload = false;
    // A fresh stop after dropReload raised the old one: this job checks the new flag, while a
    // superseded job still sees its raised one.
    m_reloadStop = LoadStop();
    auto* watcher = new QFutureWatcher<ReloadResult>(this);
    m_reload = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A reply from a reload that was dropped or replaced is ignored here; its watcher is
        // deleted later either way.
        if (watcher != m_reload)
            return; // superseded
        m_reload = nullptr;
        applyReload(watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run(m_pool, [source = m_source, current = m_selectedId, stopped = m_reloadStop.check()] {
            ReloadResult result;
            if (stopped())
                return result;
            result.sessions = source.allSessions();
            if (source.keeping)
                result.keeping = source.keeping();
            // The selection is kept against the freshly read list, and samples are read in the
            // same job only when a selection remains.
            result.selectedId = SessionsPresentation::keptSelection(result.sessions, current);
            if (result.selectedId && !stopped())
                result.samples = source.samples(*result.selectedId, stopped);
            return result;
        }));
}

void SessionsViewModel::applyReload(ReloadResult result)
{
    m_sessions = std::move(result.sessions);
    // What the store told since the reload read it is newer.
    if (!std::exchange(m_keepingToldDuringReload, false))
        m_keeping = std::move(result.keeping);
    m_hasLoaded = true;
    Q_EMIT sessionsChanged();

    if (!m_chosenDuringReload) {
        const bool changed = result.selectedId != m_selectedId;
        m_selectedId = result.selectedId;
        if (changed)
            Q_EMIT selectionChanged();
        // These samples belong to the reload's own selection, so they count as loaded even when
        // empty.
        setSamples(std::move(result.samples), true);
        return;
    }
    // The user chose since the reload began: that choice stands while its
    // session is still stored (a cleared choice stays cleared), and its
    // samples are loaded or on their way.
    m_chosenDuringReload = false;
    const std::optional<int64_t> wanted
        = m_selectedId ? SessionsPresentation::keptSelection(m_sessions, m_selectedId) : std::nullopt;
    // Either the choice was cleared or its session is still stored; in both cases select already
    // loaded or requested its samples.
    if (wanted == m_selectedId)
        return;
    m_selectedId = wanted;
    Q_EMIT selectionChanged();
    // When the fallback selection is the one the reload read, its samples are reused after
    // stopping any load select began.
    if (wanted == result.selectedId) {
        dropSamplesLoad();
        setSamples(std::move(result.samples), true);
    } else {
        loadSamples();
    }
}

void SessionsViewModel::select(std::optional<int64_t> sessionId)
{
    if (sessionId == m_selectedId)
        return;
    // Marks the choice so applyReload keeps it instead of the selection the reload computed.
    if (m_reload)
        m_chosenDuringReload = true;
    m_selectedId = sessionId;
    Q_EMIT selectionChanged();
    loadSamples();
}

void SessionsViewModel::setHistoryKeeping(const HistoryKeeping& keeping)
{
    // Set even when the value is unchanged, since the store's word is still newer than what the
    // reload read.
    if (m_reload)
        m_keepingToldDuringReload = true;
    if (keeping == m_keeping)
        return;
    m_keeping = keeping;
    Q_EMIT keepingChanged();
}

void SessionsViewModel::loadSamples()
{
    // The samples shown belong to the selection: never those of the one before.
    dropSamplesLoad();
    if (!m_selectedId) {
        setSamples({}, true);
        return;
    }
    // The previous selection's samples are cleared and marked not loaded until the reply arrives.
    setSamples({}, false);
    m_samplesStop = LoadStop();
    auto* watcher = new QFutureWatcher<std::vector<SystemSnapshot>>(this);
    m_samplesLoad = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher != m_samplesLoad)
            return; // superseded
        m_samplesLoad = nullptr;
        setSamples(watcher->result(), true);
    });
    watcher->setFuture(QtConcurrent::run(m_pool, [source = m_source, id = *m_selectedId, stopped = m_samplesStop.check()] {
        return stopped() ? std::vector<SystemSnapshot>() : source.samples(id, stopped);
    }));
}

void SessionsViewModel::setSamples(std::vector<SystemSnapshot> samples, bool loaded)
{
    m_samples = std::move(samples);
    m_samplesLoaded = loaded;
    Q_EMIT samplesChanged();
}

void SessionsViewModel::waitForLoad()
{
    // Each pass waits on the reload first; sending the watcher's posted events lets its finished
    // handler run and clear its pointer, so the loop ends once neither load is pending.
    while (m_reload || m_samplesLoad) {
        if (QFutureWatcherBase* watcher = m_reload ? static_cast<QFutureWatcherBase*>(m_reload)
                                                   : static_cast<QFutureWatcherBase*>(m_samplesLoad)) {
            watcher->waitForFinished();
            QCoreApplication::sendPostedEvents(watcher);
        }
        QCoreApplication::processEvents();
    }
}
