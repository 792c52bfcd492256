#pragma once

#include "history/HistoryKeeping.h"
#include "history/RecordingSession.h"
#include "history/SystemSnapshot.h"
#include "views/kit/LoadStop.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class DatabaseManager;
class QThreadPool;

// What the sessions section reads of the history store, off the main thread.
struct SessionsSource {
    // True once the load has been replaced or its view has gone: a long read
    // ends at its next step (its result is dropped).
    using Stopped = std::function<bool()>;
    std::function<std::vector<RecordingSession>()> allSessions;
    std::function<std::vector<SystemSnapshot>(int64_t sessionId, const Stopped& stopped)> samples;
    // Whether the store keeps history (kept when unset).
    std::function<HistoryKeeping()> keeping;

    // Reads the given store (which must outlive every load).
    static SessionsSource of(DatabaseManager& database);
};

// The state of the Center's sessions section: every recorded session, the
// chosen one and its samples. Loads run off the main thread; a later
// request stops the load of an earlier one and drops its reply, and a view
// model that is gone stops its loads and takes no reply.
class SessionsViewModel final : public QObject {
    Q_OBJECT
public:
    // Loads run on `pool` (a shared low-priority pool when null).
    explicit SessionsViewModel(SessionsSource source, QThreadPool* pool = nullptr, QObject* parent = nullptr);
    // Stops loads still running without waiting for them. The source's store
    // must outlive the loads (the process-wide store does; tests wait for
    // their pool before their store goes).
    ~SessionsViewModel() override;

    // --- State ------------------------------------------------------------
    const std::vector<RecordingSession>& sessions() const { return m_sessions; }
    std::optional<int64_t> selectedSessionId() const { return m_selectedId; }
    // The session of the list the selection names; none without one.
    std::optional<RecordingSession> selectedSession() const;
    // The chosen session's samples, oldest first.
    const std::vector<SystemSnapshot>& samples() const { return m_samples; }
    // The samples of the current selection have arrived (false while they
    // are on their way).
    bool samplesLoaded() const { return m_samplesLoaded; }
    // A reload is on its way.
    bool isReloading() const { return m_reload != nullptr; }
    // At least one reload has arrived.
    bool hasLoaded() const { return m_hasLoaded; }
    // Whether the store keeps history, as of the last reload or the store's
    // last word since (setHistoryKeeping).
    const HistoryKeeping& historyKeeping() const { return m_keeping; }
    // The chosen session has samples to export (also while it is still being recorded).
    bool canExport() const { return selectedSession().has_value() && !m_samples.empty(); }

    // --- Actions ----------------------------------------------------------
    // Reads every session again, keeps the selection while its session is
    // still stored (else chooses the newest, or none) and reloads its samples.
    void reload();
    // The user chose a session, or cleared the choice.
    void select(std::optional<int64_t> sessionId);
    // The store started or stopped keeping history. It outdates what a
    // reload on its way read of it.
    void setHistoryKeeping(const HistoryKeeping& keeping);

    // Test and benchmark hook: blocks until every load has been applied.
    void waitForLoad();

signals:
    void sessionsChanged();
    void selectionChanged();
    void samplesChanged();
    // historyKeeping() changed without a reload.
    void keepingChanged();

private:
    struct ReloadResult {
        std::vector<RecordingSession> sessions;
        std::optional<int64_t> selectedId;
        std::vector<SystemSnapshot> samples;
        HistoryKeeping keeping;
    };

    void applyReload(ReloadResult result);
    void dropReload();
    void dropSamplesLoad();
    void loadSamples();
    void setSamples(std::vector<SystemSnapshot> samples, bool loaded);

    SessionsSource m_source;
    QThreadPool* m_pool;
    QPointer<QFutureWatcher<ReloadResult>> m_reload;
    LoadStop m_reloadStop;
    QPointer<QFutureWatcher<std::vector<SystemSnapshot>>> m_samplesLoad;
    LoadStop m_samplesStop;
    // The user changed the selection while the pending reload ran.
    bool m_chosenDuringReload = false;
    // The store told whether it keeps history while the pending reload ran.
    bool m_keepingToldDuringReload = false;

    std::vector<RecordingSession> m_sessions;
    std::optional<int64_t> m_selectedId;
    std::vector<SystemSnapshot> m_samples;
    bool m_samplesLoaded = true;
    bool m_hasLoaded = false;
    HistoryKeeping m_keeping;
};
