/*
 * Holds the history screen's state and reloads it off the main thread. refresh() builds a request
 * from the range and any chosen session, raises the stop for the load before it, and runs the
 * loader on the pool behind a watcher. Only the watcher still held in m_pending may apply its
 * reply. apply() moves the reply's lists in, derives the span and whether the times are sorted,
 * and looks the hover up again before signalling. A hover move resolves a date to the nearest
 * index and reads a whole row only when that index changes.
 */
#include "views/history/HistoryViewModel.h"
#include "views/kit/ViewLoadPool.h"

#include <QCoreApplication>
#include <algorithm>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

// A null pool falls back to the shared pool from ViewLoadPool, so every load has somewhere to run.
HistoryViewModel::HistoryViewModel(HistoryLoader loader, QThreadPool* pool, QObject* parent)
    : QObject(parent)
    , m_loader(std::move(loader))
    , m_pool(pool ? pool : ViewLoadPool::shared())
{
}

HistoryViewModel::~HistoryViewModel()
{
    // Earlier loads were stopped when they were replaced.
    m_pendingStop.raise();
}

int64_t HistoryViewModel::dataSpanSeconds() const
{
    return m_span;
}

DateAxisFormat HistoryViewModel::xAxisDateFormat() const
{
    return HistoryPresentation::xAxisDateFormat(m_span);
}

QString HistoryViewModel::hoverTimeLabel(const SystemSnapshot& snapshot) const
{
    return HistoryPresentation::hoverTimeLabel(snapshot, m_span);
}

// Positions past the stored times give none. Within them the row comes from m_rows when that list
// reaches so far, else from the plotted rows, else it is read by stored id through the loader.
// E.g. with 1000 times, no m_rows and plotted positions {0, 5, 10}, index 5 returns m_plotted[1],
// while index 6 is read from the store.
std::optional<SystemSnapshot> HistoryViewModel::snapshotAt(size_t index) const
{
    if (index >= m_timestamps.size())
        return std::nullopt;
    if (index < m_rows.size())
        return m_rows[index];
    // lower_bound needs m_plottedIndices in ascending order; an exact match is required, because a
    // neighbouring plotted row would be the wrong sample.
    const auto plotted = std::lower_bound(m_plottedIndices.begin(), m_plottedIndices.end(), index);
    if (plotted != m_plottedIndices.end() && *plotted == index)
        return m_plotted[static_cast<size_t>(plotted - m_plottedIndices.begin())];
    if (index < m_rowIds.size() && m_loader.readRow)
        return m_loader.readRow(m_rowIds[index]);
    return std::nullopt;
}

std::optional<SystemSnapshot> HistoryViewModel::closestSnapshot(const QDateTime& date) const
{
    if (auto index = closestIndex(date))
        return snapshotAt(*index);
    return std::nullopt;
}

std::optional<SystemSnapshot> HistoryViewModel::hoveredSnapshot(HoveredChartType chart) const
{
    if (m_hoveredChart != chart)
        return std::nullopt;
    return m_hoveredRow;
}

void HistoryViewModel::refresh()
{
    // The request takes the range and session as they are now; a later change to either only
    // reaches the next refresh.
    HistoryLoadRequest request;
    request.range = m_selectedRange;
    if (m_selectedSession)
        request.session = m_selectedSession;

    // Read before m_pending is replaced, so loadingChanged(true) fires only on the step from idle
    // to loading; a refresh during a load emits nothing here.
    const bool wasLoading = isLoading();
    // Any earlier load still running is now superseded: it stops at its next step.
    m_pendingStop.raise();
    // A fresh stop for the new load, while the raised one stays with the load it was handed to.
    m_pendingStop = LoadStop();
    auto* watcher = new QFutureWatcher<LoadReply>(this);
    m_pending = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A watcher replaced by a later refresh still finishes and deletes itself, but applies
        // nothing and leaves the loading state alone.
        if (watcher != m_pending)
            return; // superseded: its reply is dropped
        m_pending = nullptr;
        apply(std::move(*watcher->result())); // a month of times: moved, not copied
        Q_EMIT loadingChanged(false);
    });
    // The loader and request are captured by value, so the task does not depend on later changes
    // to this object's fields. The result is wrapped in a shared_ptr so the finished handler can
    // move its lists out.
    watcher->setFuture(QtConcurrent::run(m_pool, [load = m_loader.load, request, stopped = m_pendingStop.check()] {
        return std::make_shared<HistoryLoadResult>(load(request, stopped));
    }));
    if (!wasLoading)
        Q_EMIT loadingChanged(true);
}

void HistoryViewModel::apply(HistoryLoadResult result)
{
    m_timestamps = std::move(result.timestamps);
    m_rows = std::move(result.rows);
    m_rowIds = std::move(result.rowIds);
    m_plotted = std::move(result.plotted);
    m_plottedIndices = std::move(result.plottedIndices);
    m_trends = std::move(result.trends);
    m_sessions = std::move(result.sessions);
    m_keeping = std::move(result.keeping);
    // The span and the order flag are worked out once per load, so hover lookups and axis
    // formatting do not rescan the times.
    m_span = HistoryPresentation::dataSpanSeconds(m_timestamps);
    // Unsorted times send closestIndex to the general search in place of the sorted one.
    m_timesInOrder = std::is_sorted(m_timestamps.begin(), m_timestamps.end());
    m_hasLoaded = true;
    // The hover stays; its date is looked up again in the new rows.
    updateHoveredIndex(true);
    Q_EMIT contentChanged();
    Q_EMIT hoverChanged();
}

void HistoryViewModel::setSelectedRange(TimeRange range)
{
    m_selectedRange = range;
    Q_EMIT rangeChanged(range);
    refresh();
}

void HistoryViewModel::selectSession(const RecordingSession& session)
{
    m_selectedSession = session;
    refresh();
}

void HistoryViewModel::backToLive()
{
    m_selectedSession.reset();
    refresh();
}

void HistoryViewModel::toggleTrends()
{
    m_showTrends = !m_showTrends;
    Q_EMIT sectionsChanged();
}

void HistoryViewModel::toggleSessions()
{
    m_showSessions = !m_showSessions;
    Q_EMIT sectionsChanged();
}

void HistoryViewModel::hoverMoved(const QDateTime& date, HoveredChartType chart)
{
    // An invalid date is ignored, and the previous hover stays in place.
    if (!date.isValid())
        return;
    m_hoveredDate = date;
    m_hoveredChart = chart;
    updateHoveredIndex(false);
    Q_EMIT hoverChanged();
}

void HistoryViewModel::hoverEnded(HoveredChartType chart)
{
    if (m_hoveredChart != chart)
        return; // another chart has taken the hover since
    m_hoveredDate.reset();
    m_hoveredChart.reset();
    m_hoveredIndex.reset();
    m_hoveredRow.reset();
    Q_EMIT hoverChanged();
}

std::optional<size_t> HistoryViewModel::closestIndex(const QDateTime& date) const
{
    return m_timesInOrder ? HistoryPresentation::closestSortedSnapshotIndex(m_timestamps, date)
                          : HistoryPresentation::closestSnapshotIndex(m_timestamps, date);
}

// Without both a hovered date and a chart the index becomes none, and the row is cleared when that
// differs from the last index. E.g. staying at index 41 reads nothing, while moving from 41 to 42
// reads row 42.
void HistoryViewModel::updateHoveredIndex(bool rowsChanged)
{
    std::optional<size_t> index;
    if (m_hoveredDate && m_hoveredChart)
        index = closestIndex(*m_hoveredDate);
    // The pointer mostly moves within one row's reach: read a row only when
    // the nearest one changes.
    if (index != m_hoveredIndex || rowsChanged)
        m_hoveredRow = index ? snapshotAt(*index) : std::nullopt;
    m_hoveredIndex = index;
}

void HistoryViewModel::waitForLoad()
{
    // It loops because code reacting to the reply may start another refresh and set m_pending
    // again. sendPostedEvents delivers the watcher's queued finish, so the handler runs and clears
    // m_pending.
    while (m_pending) {
        QFutureWatcher<LoadReply>* watcher = m_pending;
        watcher->waitForFinished();
        QCoreApplication::sendPostedEvents(watcher);
        QCoreApplication::processEvents();
    }
}
