#include "views/history/HistoryViewModel.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Loads of every history screen share one pool at low priority, so a long
// range never competes with the sampling loop or the interface.
QThreadPool* sharedLoadPool()
{
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(2);
        created->setThreadPriority(QThread::LowPriority);
        return created;
    }();
    return pool;
}

} // namespace

HistoryViewModel::HistoryViewModel(HistoryLoader loader, QThreadPool* pool, QObject* parent)
    : QObject(parent)
    , m_loader(std::move(loader))
    , m_pool(pool ? pool : sharedLoadPool())
{
}

HistoryViewModel::~HistoryViewModel()
{
    for (auto* watcher : findChildren<QFutureWatcher<HistoryLoadResult>*>())
        watcher->waitForFinished();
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

std::optional<SystemSnapshot> HistoryViewModel::closestSnapshot(const QDateTime& date) const
{
    if (auto index = HistoryPresentation::closestSnapshotIndex(m_snapshots, date))
        return m_snapshots[*index];
    return std::nullopt;
}

std::optional<SystemSnapshot> HistoryViewModel::hoveredSnapshot(HoveredChartType chart) const
{
    if (m_hoveredChart != chart || !m_hoveredIndex)
        return std::nullopt;
    return m_snapshots[*m_hoveredIndex];
}

void HistoryViewModel::refresh()
{
    HistoryLoadRequest request;
    request.range = m_selectedRange;
    if (m_selectedSession)
        request.sessionId = m_selectedSession->id;

    const bool wasLoading = isLoading();
    auto* watcher = new QFutureWatcher<HistoryLoadResult>(this);
    m_pending = watcher; // any earlier load still running is now superseded
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher != m_pending)
            return; // superseded: its reply is dropped
        m_pending = nullptr;
        apply(watcher->result());
        Q_EMIT loadingChanged(false);
    });
    watcher->setFuture(QtConcurrent::run(m_pool, [loader = m_loader, request] { return loader(request); }));
    if (!wasLoading)
        Q_EMIT loadingChanged(true);
}

void HistoryViewModel::apply(HistoryLoadResult result)
{
    m_snapshots = std::move(result.snapshots);
    m_plotted = std::move(result.plotted);
    m_trends = std::move(result.trends);
    m_sessions = std::move(result.sessions);
    m_span = HistoryPresentation::dataSpanSeconds(m_snapshots);
    m_hasLoaded = true;
    // The hover stays; its date is looked up again in the new rows.
    updateHoveredIndex();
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
    if (!date.isValid())
        return;
    m_hoveredDate = date;
    m_hoveredChart = chart;
    updateHoveredIndex();
    Q_EMIT hoverChanged();
}

void HistoryViewModel::hoverEnded(HoveredChartType chart)
{
    if (m_hoveredChart != chart)
        return; // another chart has taken the hover since
    m_hoveredDate.reset();
    m_hoveredChart.reset();
    m_hoveredIndex.reset();
    Q_EMIT hoverChanged();
}

void HistoryViewModel::updateHoveredIndex()
{
    m_hoveredIndex.reset();
    if (m_hoveredDate && m_hoveredChart)
        m_hoveredIndex = HistoryPresentation::closestSnapshotIndex(m_snapshots, *m_hoveredDate);
}

void HistoryViewModel::waitForLoad()
{
    while (m_pending) {
        QFutureWatcher<HistoryLoadResult>* watcher = m_pending;
        watcher->waitForFinished();
        QCoreApplication::sendPostedEvents(watcher);
        QCoreApplication::processEvents();
    }
}
