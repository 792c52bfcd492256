#pragma once

#include "views/history/HistoryLoad.h"
#include "views/history/HistoryPresentation.h"
#include "views/history/HoveredChartType.h"
#include "views/history/TimeRange.h"
#include "views/kit/LoadStop.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

// The state of the history screen and everything it does with it: the range,
// the session on view, reloads off the main thread (a later request stops the
// load of an earlier one and drops its reply), the two collapsible sections
// and the hover.
class HistoryViewModel final : public QObject {
    Q_OBJECT
public:
    // Loads run on `pool` (a shared low-priority pool when null).
    explicit HistoryViewModel(HistoryLoader loader, QThreadPool* pool = nullptr, QObject* parent = nullptr);
    // Stops a load still running without waiting for it: its reply is
    // dropped. The loader's store must outlive the load (the process-wide
    // store does; tests wait for their pool before their store goes).
    ~HistoryViewModel() override;

    // --- State ------------------------------------------------------------
    // The rows on screen, oldest first: the live history of the range or the
    // samples of the session. Every stored time is held; a whole row is read
    // when asked for (see HistoryLoadResult).
    const std::vector<int64_t>& timestamps() const { return m_timestamps; }
    size_t rowCount() const { return m_timestamps.size(); }
    // The whole row at a position; none past the end or once it is no longer stored.
    std::optional<SystemSnapshot> snapshotAt(size_t index) const;
    // The thinned rows the charts plot (at most 240).
    const std::vector<SystemSnapshot>& plotted() const { return m_plotted; }
    TimeRange selectedRange() const { return m_selectedRange; }
    const std::optional<QDateTime>& hoveredDate() const { return m_hoveredDate; }
    std::optional<HoveredChartType> hoveredChart() const { return m_hoveredChart; }
    const std::vector<DatabaseManager::TrendResult>& trends() const { return m_trends; }
    bool showTrends() const { return m_showTrends; }
    const std::vector<RecordingSession>& sessions() const { return m_sessions; }
    bool showSessions() const { return m_showSessions; }
    const std::optional<RecordingSession>& selectedSession() const { return m_selectedSession; }
    // Whether the store kept history, as of the last load.
    const HistoryKeeping& historyKeeping() const { return m_keeping; }
    // A load is on its way.
    bool isLoading() const { return m_pending != nullptr; }
    // At least one load has arrived.
    bool hasLoaded() const { return m_hasLoaded; }

    // --- Derived ----------------------------------------------------------
    int64_t dataSpanSeconds() const;
    DateAxisFormat xAxisDateFormat() const;
    QString hoverTimeLabel(const SystemSnapshot& snapshot) const;
    // The stored row nearest to the date, searched in the full list.
    std::optional<SystemSnapshot> closestSnapshot(const QDateTime& date) const;
    // The row the rule of `chart` stands at: only while that chart is hovered.
    std::optional<SystemSnapshot> hoveredSnapshot(HoveredChartType chart) const;

    // --- Actions ----------------------------------------------------------
    // Reloads the rows, the trends and the sessions.
    void refresh();
    // Stores the range and reloads (a session on view stays on view).
    void setSelectedRange(TimeRange range);
    // Shows a session's samples in place of the live history.
    void selectSession(const RecordingSession& session);
    // Leaves session mode.
    void backToLive();
    void toggleTrends();
    void toggleSessions();
    // The pointer is over a chart at a date.
    void hoverMoved(const QDateTime& date, HoveredChartType chart);
    // Hovering of a chart ended: clears the hover only while it names that chart.
    void hoverEnded(HoveredChartType chart);

    // Test and benchmark hook: blocks until the current load has been applied.
    void waitForLoad();

signals:
    // New rows, trends and sessions arrived (or the session mode changed).
    void contentChanged();
    void loadingChanged(bool loading);
    void rangeChanged(TimeRange range);
    void sectionsChanged();
    void hoverChanged();

private:
    void apply(HistoryLoadResult result);
    std::optional<size_t> closestIndex(const QDateTime& date) const;
    // Finds the row nearest to the hovered date; `rowsChanged` after a reload.
    void updateHoveredIndex(bool rowsChanged);

    HistoryLoader m_loader;
    QThreadPool* m_pool;
    // Shared, so the reply is handed over without copying its lists.
    using LoadReply = std::shared_ptr<HistoryLoadResult>;
    QPointer<QFutureWatcher<LoadReply>> m_pending;
    LoadStop m_pendingStop;

    std::vector<int64_t> m_timestamps;
    std::vector<SystemSnapshot> m_rows;   // session mode
    std::vector<int64_t> m_rowIds;        // live mode
    std::vector<SystemSnapshot> m_plotted;
    std::vector<size_t> m_plottedIndices; // into m_timestamps
    TimeRange m_selectedRange = TimeRange::hour1;
    std::optional<QDateTime> m_hoveredDate;
    std::optional<HoveredChartType> m_hoveredChart;
    std::vector<DatabaseManager::TrendResult> m_trends;
    bool m_showTrends = true;
    std::vector<RecordingSession> m_sessions;
    bool m_showSessions = true;
    std::optional<RecordingSession> m_selectedSession;
    HistoryKeeping m_keeping;
    bool m_hasLoaded = false;
    int64_t m_span = 0;
    bool m_timesInOrder = true;
    std::optional<size_t> m_hoveredIndex; // into m_timestamps
    std::optional<SystemSnapshot> m_hoveredRow;
};
