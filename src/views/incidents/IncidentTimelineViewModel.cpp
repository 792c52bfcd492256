/*
 * Loads the incident history from the store on a worker pool, filters and groups it for the
 * timeline, and keeps the selected group and that group's timeline samples. Each load carries a
 * request number and a stop flag: a newer request tells queued work to skip its read, and replies
 * whose number is no longer current are dropped. Every filter change bumps a list generation that
 * invalidates the cached groups, so the next historyGroups call rebuilds them. Selecting an
 * incident starts a sample load, and each arrival of incidents selects again, so samples are
 * refetched on every refresh. `idle` is emitted once no submitted job is still outstanding.
 */
#include "views/incidents/IncidentTimelineViewModel.h"

#include "common/Clock.h"
#include "history/DatabaseManager.h"
#include "incidents/IncidentCorrelation.h"
#include "incidents/IncidentHistoryGrouper.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <type_traits>

namespace {

// One low-priority worker for every timeline: reads and writes of the
// history run one after another, in the order they were asked for.
QThreadPool& loaderPool()
{
    // Built once on first use, and shared by every view model that was given no pool of its own.
    static QThreadPool* pool = [] {
        // Owned by the application, which lets the last jobs end on quitting
        // before the store goes.
        auto* p = new QThreadPool(QCoreApplication::instance());
        // A single thread is what keeps the jobs in submission order, so a dismissal's write lands
        // before any later read.
        p->setMaxThreadCount(1);
        p->setThreadPriority(QThread::LowPriority);
        // The idle thread is let go after 30 seconds without work.
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

// "  CPU " becomes "cpu"; text that is blank after trimming turns the search filter off in passes.
QString searchQuery(const QString& text)
{
    return text.trimmed().toLower();
}

} // namespace

IncidentTimelineViewModel::IncidentTimelineViewModel(QObject* parent)
    : IncidentTimelineViewModel(DatabaseManager::shared(), parent)
{
}

IncidentTimelineViewModel::IncidentTimelineViewModel(DatabaseManager& database, QObject* parent, QThreadPool* pool)
    : ObservableObject(parent), m_database(database), m_pool(pool ? pool : &loaderPool())
{
    // The first load starts at once; until its reply is applied the incidents count as not loaded.
    refresh();
}

IncidentTimelineViewModel::~IncidentTimelineViewModel()
{
    // Reads still queued stop; the watchers go with this object, and with
    // them every reply still to come.
    if (m_incidentStop)
        m_incidentStop->store(true);
    if (m_samplesStop)
        m_samplesStop->store(true);
}

// Marks the previous job's shared flag so its read is skipped if it has not started, and hands the
// new job a fresh flag. A job already past its check still replies, and the request number
// discards that reply.
IncidentTimelineViewModel::StopFlag IncidentTimelineViewModel::replaceStop(StopFlag& current)
{
    if (current)
        current->store(true);
    current = std::make_shared<std::atomic_bool>(false);
    return current;
}

template <typename Work, typename Deliver>
void IncidentTimelineViewModel::submit(Work work, Deliver deliver)
{
    using Result = std::invoke_result_t<Work>;
    // Counted here and uncounted in jobFinished after delivery, so `idle` means every reply so far
    // has been applied.
    ++m_pendingJobs;
    // The watcher is this object's child: gone with it, it delivers nothing.
    // The work holds only the store and values of its own.
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, deliver] {
        // Deleted later, because this runs inside the watcher's own signal.
        watcher->deleteLater();
        deliver(watcher->result());
        jobFinished();
    });
    watcher->setFuture(QtConcurrent::run(m_pool, std::move(work)));
}

void IncidentTimelineViewModel::jobFinished()
{
    if (--m_pendingJobs == 0)
        emit idle();
}

// --- Published state ---------------------------------------------------------

void IncidentTimelineViewModel::setSearchText(const QString& text)
{
    m_searchText = text;
    // No setter compares with the old value: setting the same value still emits changed and forces
    // the groups to be rebuilt.
    ++m_listGeneration;
    emit changed();
}

void IncidentTimelineViewModel::setTimeRange(IncidentTimeRangeFilter range)
{
    m_timeRange = range;
    ++m_listGeneration;
    emit changed();
}

void IncidentTimelineViewModel::setKindFilter(IncidentKindFilter filter)
{
    m_kindFilter = filter;
    ++m_listGeneration;
    emit changed();
}

void IncidentTimelineViewModel::setSeverityFilter(IncidentSeverityFilter filter)
{
    m_severityFilter = filter;
    ++m_listGeneration;
    emit changed();
}

void IncidentTimelineViewModel::setResolutionFilter(IncidentResolutionFilter filter)
{
    m_resolutionFilter = filter;
    ++m_listGeneration;
    emit changed();
}

void IncidentTimelineViewModel::setIncludeDismissed(bool include)
{
    m_includeDismissed = include;
    ++m_listGeneration;
    emit changed();
}

// The selection does not bump the generation, since the groups do not depend on it.
void IncidentTimelineViewModel::setSelectedIncidentID(std::optional<std::int64_t> id)
{
    m_selectedIncidentID = id;
    emit changed();
    loadSamples();
}

// --- Derived -----------------------------------------------------------------

bool IncidentTimelineViewModel::passes(const PerformanceIncident& incident, const QDateTime& now,
                                       bool testDismissal) const
{
    if (!IncidentTimeRangeFilters::includes(timeRange(), incident.startedAt, now))
        return false;
    if (!IncidentKindFilters::includes(kindFilter(), incident))
        return false;
    if (!IncidentSeverityFilters::includes(severityFilter(), incident))
        return false;
    if (!IncidentResolutionFilters::includes(resolutionFilter(), incident))
        return false;
    // With testDismissal false a dismissed incident is judged only by the other filters, as
    // hasDismissedIncidentsMatchingFilters needs.
    if (testDismissal && !includeDismissed() && incident.isDismissed())
        return false;
    const QString query = searchQuery(searchText());
    if (query.isEmpty())
        return true;
    // The text searched is kind label, severity label, top CPU process, top RAM process and
    // correlation summary joined by spaces; the query "chrome" matches a top CPU process of
    // "Chrome".
    const QString haystack = IncidentKinds::label(incident.kind) + QLatin1Char(' ')
        + IncidentSeverities::label(incident.severity) + QLatin1Char(' ') + incident.topCPUProcess.value_or(QString())
        + QLatin1Char(' ') + incident.topRAMProcess.value_or(QString()) + QLatin1Char(' ')
        + IncidentCorrelation::summary(incident);
    return haystack.toLower().contains(query);
}

std::vector<IncidentHistoryGroup> IncidentTimelineViewModel::historyGroups() const
{
    const QDateTime now = Clock::shared().now();
    // The groups hold while incidents and filters stay and the clock has not
    // carried a listed incident out of the time range (nor gone back).
    if (m_groups && m_groups->generation == m_listGeneration && now >= m_groups->from
        && (!m_groups->until || now <= *m_groups->until))
        return m_groups->groups;
    std::vector<PerformanceIncident> passing;
    passing.reserve(incidents().size());
    const auto window = IncidentTimeRangeFilters::window(timeRange());
    // The earliest moment at which the listing could change; left empty, only a generation change
    // or the clock going back rebuilds it.
    std::optional<QDateTime> until;
    const auto holdsUntil = [&until](const QDateTime& date) {
        if (!until || date < *until)
            until = date;
    };
    for (const auto& incident : incidents()) {
        // An incident stamped later than now joins the time ranges, and
        // moves up among the present ones, once the clock reaches its start.
        if (incident.startedAt > now)
            holdsUntil(incident.startedAt.addMSecs(-1));
        if (!passes(incident, now, true))
            continue;
        passing.push_back(incident);
        if (window)
            holdsUntil(incident.startedAt.addSecs(*window));
    }
    std::vector<IncidentHistoryGroup> groups = IncidentHistoryGrouper::group(passing, recurrenceWindow);
    // Newest first among the groups that started up to now; a group stamped
    // later (a clock that was wrong then) stays listed, after them.
    std::stable_partition(groups.begin(), groups.end(),
                          [&now](const IncidentHistoryGroup& group) { return group.representative.startedAt <= now; });
    // Cached in a member from a const method; the entry records the generation and the span of
    // time it is valid for.
    m_groups = ListedGroups { m_listGeneration, now, until, std::move(groups) };
    return m_groups->groups;
}

std::optional<IncidentHistoryGroup>
IncidentTimelineViewModel::selectedGroup(const std::vector<IncidentHistoryGroup>& groups) const
{
    const auto id = selectedIncidentID();
    if (!id)
        return std::nullopt;
    for (const auto& group : groups) {
        if (group.id() == *id)
            return group;
    }
    return std::nullopt;
}

std::optional<IncidentHistoryGroup> IncidentTimelineViewModel::selectedGroup() const
{
    return selectedGroup(historyGroups());
}

std::optional<PerformanceIncident> IncidentTimelineViewModel::selectedIncident() const
{
    const auto group = selectedGroup();
    return group ? std::optional<PerformanceIncident>(group->representative) : std::nullopt;
}

bool IncidentTimelineViewModel::hasActiveFilters() const
{
    // The same defaults that clearFilters restores, so after clearing this is false.
    return !searchText().isEmpty() || timeRange() != IncidentTimeRangeFilter::week
        || kindFilter() != IncidentKindFilter::all || severityFilter() != IncidentSeverityFilter::all
        || resolutionFilter() != IncidentResolutionFilter::all || includeDismissed();
}

bool IncidentTimelineViewModel::hasDismissedIncidentsMatchingFilters() const
{
    const QDateTime now = Clock::shared().now();
    return std::any_of(incidents().begin(), incidents().end(), [&](const PerformanceIncident& incident) {
        return incident.isDismissed() && passes(incident, now, false);
    });
}

// --- Operations --------------------------------------------------------------

void IncidentTimelineViewModel::refresh()
{
    requestIncidents({}, false);
}

void IncidentTimelineViewModel::requestIncidents(std::vector<std::int64_t> dismissIds, bool dismissed)
{
    // Taken before the job is queued; incidentsArrived applies only the reply carrying the latest
    // number.
    const std::uint64_t request = ++m_incidentRequest;
    DatabaseManager* database = &m_database;
    const QDateTime now = Clock::shared().now();
    submit(
        [database, ids = std::move(dismissIds), dismissed, now, stop = replaceStop(m_incidentStop)] {
            // A dismissal asked for is written even when its reread is no
            // longer wanted.
            if (!ids.empty())
                database->setIncidentsDismissed(ids, dismissed, now);
            // A stopped job returns an empty list, and since only a newer request or destruction
            // stops it, that empty list is always discarded as stale.
            if (stop->load())
                return std::vector<PerformanceIncident> {};
            return database->fetchIncidents(fetchLimit);
        },
        [this, request](const std::vector<PerformanceIncident>& incidents) { incidentsArrived(request, incidents); });
}

void IncidentTimelineViewModel::incidentsArrived(std::uint64_t request, std::vector<PerformanceIncident> incidents)
{
    if (request != m_incidentRequest)
        return; // a newer refresh is on its way
    // Read before the new list replaces the old, so a group still listed after the reload stays
    // selected.
    const auto remembered = selectedIncidentID();
    m_incidentsLoaded = true;
    m_incidents = std::move(incidents);
    ++m_listGeneration;
    emit changed();
    const auto groups = historyGroups();
    const bool stillListed = remembered && std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
        return group.id() == *remembered;
    });
    if (stillListed)
        setSelectedIncidentID(remembered);
    else
        setSelectedIncidentID(groups.empty() ? std::nullopt : std::optional<std::int64_t>(groups.front().id()));
    // Emitted only after the selection is settled, so listeners see the final selection.
    emit incidentsLoaded();
}

void IncidentTimelineViewModel::reconcileSelection()
{
    const auto groups = historyGroups();
    if (selectedGroup(groups))
        return;
    // Keeps the selection if it is still listed; otherwise falls back as a reload does.
    setSelectedIncidentID(groups.empty() ? std::nullopt : std::optional<std::int64_t>(groups.front().id()));
}

void IncidentTimelineViewModel::clearFilters()
{
    setSearchText(QString());
    setTimeRange(IncidentTimeRangeFilter::week);
    setKindFilter(IncidentKindFilter::all);
    setSeverityFilter(IncidentSeverityFilter::all);
    setResolutionFilter(IncidentResolutionFilter::all);
    setIncludeDismissed(false);
    // Each setter above has already emitted changed; only then is the selection checked against
    // the rebuilt groups.
    reconcileSelection();
}

void IncidentTimelineViewModel::setSelectedGroupDismissed(bool dismissed)
{
    const auto group = selectedGroup();
    if (!group)
        return;
    std::vector<std::int64_t> ids;
    ids.reserve(group->incidents.size());
    // Every incident of the group is dismissed, not only its representative.
    for (const auto& incident : group->incidents)
        ids.push_back(incident.id);
    // The write and its reread run as one job, so the list returned already reflects the
    // dismissal.
    requestIncidents(std::move(ids), dismissed);
}

void IncidentTimelineViewModel::loadSamples()
{
    const std::uint64_t request = ++m_samplesRequest;
    // Taken even when nothing is selected, so an earlier sample load is stopped and its reply
    // dropped.
    auto stop = replaceStop(m_samplesStop);
    const auto group = selectedGroup();
    // With no group there is nothing to fetch: the samples are cleared and reported at once, with
    // no job queued.
    if (!group) {
        m_samplesIncidentID.reset();
        m_samples = std::vector<IncidentTimelineSample> {};
        emit changed();
        emit samplesLoaded();
        return;
    }
    DatabaseManager* database = &m_database;
    submit(
        [database, incident = group->representative, stop = std::move(stop)] {
            if (stop->load())
                return std::vector<IncidentTimelineSample> {};
            return database->fetchIncidentTimeline(incident, samplesPreRoll, samplesPostRoll);
        },
        [this, request, id = group->id()](const std::vector<IncidentTimelineSample>& samples) {
            if (request != m_samplesRequest)
                return; // a newer selection's samples are on their way
            // Records which group these samples belong to, so a reader can tell them from another
            // group's.
            m_samplesIncidentID = id;
            m_samples = samples;
            emit changed();
            emit samplesLoaded();
        });
}
