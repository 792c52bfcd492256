#pragma once

#include "common/ObservableObject.h"
#include "common/Published.h"
#include "incidents/IncidentHistoryGroup.h"
#include "incidents/PerformanceIncident.h"
#include "views/incidents/IncidentKindFilter.h"
#include "views/incidents/IncidentResolutionFilter.h"
#include "views/incidents/IncidentSeverityFilter.h"
#include "views/incidents/IncidentTimeRangeFilter.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DatabaseManager;
class QThreadPool;

// What the incident timeline shows: the newest stored incidents, the search
// text and filters, the recurrence groups that pass them, the selected group
// and the stored samples around it, and dismissal of a whole group.
//
// Reads and writes of the history run on a low-priority worker thread, one
// after another in the order they were asked for; their results come back to
// the main thread. A read that a newer request has replaced stops before it
// touches the store, or its reply is dropped; the view model goes without
// waiting for its reads and writes, and their replies are dropped with it. A
// dismissal already asked for is still written.
//
//     IncidentTimelineViewModel model;          // starts loading at once
//     connect(&model, &IncidentTimelineViewModel::changed, view, &View::render);
//     model.setKindFilter(IncidentKindFilter::cpu);
//     model.reconcileSelection();
class IncidentTimelineViewModel final : public ObservableObject {
    Q_OBJECT
public:
    static constexpr int fetchLimit = 500;
    static constexpr double samplesPreRoll = 300;
    static constexpr double samplesPostRoll = 120;
    static constexpr double recurrenceWindow = 21'600;

    // On the shared history store; the first refresh starts at once. The
    // reads and writes run on `pool` when one is given (it must run one job
    // at a time, so they keep their order), else on a worker of their own.
    // The store must outlive the work handed to the worker, which may end
    // after this object.
    explicit IncidentTimelineViewModel(QObject* parent = nullptr);
    explicit IncidentTimelineViewModel(DatabaseManager& database, QObject* parent = nullptr,
                                       QThreadPool* pool = nullptr);
    // Never waits: reads still queued stop, replies still to come are dropped.
    ~IncidentTimelineViewModel() override;

    // --- Published state --------------------------------------------------
    const std::vector<PerformanceIncident>& incidents() const { return m_incidents.get(); }
    std::optional<std::int64_t> selectedIncidentID() const { return m_selectedIncidentID.get(); }
    const std::vector<IncidentTimelineSample>& samples() const { return m_samples.get(); }
    // The group whose samples `samples` holds; none while they are empty
    // for want of a selection. Differs from the selection while a newly
    // selected group's samples are on their way.
    std::optional<std::int64_t> samplesIncidentID() const { return m_samplesIncidentID; }
    const QString& searchText() const { return m_searchText.get(); }
    IncidentTimeRangeFilter timeRange() const { return m_timeRange.get(); }
    IncidentKindFilter kindFilter() const { return m_kindFilter.get(); }
    IncidentSeverityFilter severityFilter() const { return m_severityFilter.get(); }
    IncidentResolutionFilter resolutionFilter() const { return m_resolutionFilter.get(); }
    bool includeDismissed() const { return m_includeDismissed.get(); }

    // Every assignment is announced, also of the value already held. The
    // filters only store; the owner reconciles the selection afterwards.
    void setSearchText(const QString& text);
    void setTimeRange(IncidentTimeRangeFilter range);
    void setKindFilter(IncidentKindFilter filter);
    void setSeverityFilter(IncidentSeverityFilter filter);
    void setResolutionFilter(IncidentResolutionFilter filter);
    void setIncludeDismissed(bool include);
    // Stores the selection and loads the samples of its group (also when
    // the value did not change); none, or an id that names no visible group,
    // gives no samples.
    void setSelectedIncidentID(std::optional<std::int64_t> id);

    // --- Worked out on read (the groups kept while nothing they depend on
    //     changed) -----------------------------------------------------------
    std::vector<IncidentHistoryGroup> historyGroups() const;
    std::optional<IncidentHistoryGroup> selectedGroup() const;
    std::optional<PerformanceIncident> selectedIncident() const;
    bool hasActiveFilters() const;
    bool hasDismissedIncidentsMatchingFilters() const;

    // The same from an already worked-out list of groups, so one rendering
    // filters and groups once.
    std::optional<IncidentHistoryGroup> selectedGroup(const std::vector<IncidentHistoryGroup>& groups) const;

    // Whether one incident passes search and filters (with or without the
    // dismissal test) at the given moment.
    bool passes(const PerformanceIncident& incident, const QDateTime& now, bool testDismissal) const;

    // --- Operations ---------------------------------------------------------
    // Reloads the incidents, then keeps the selection while its group is
    // still listed, else selects the first listed group (or none).
    void refresh();
    // Keeps a listed selection (loading nothing); else selects the first
    // listed group, or none.
    void reconcileSelection();
    // Search and filters back to their first values, then reconcileSelection().
    void clearFilters();
    // Dismisses (true) or restores (false) every incident of the selected
    // group in one transaction, then refreshes.
    void setSelectedGroupDismissed(bool dismissed);

    // True while a read or write of this view model is under way.
    bool isLoading() const { return m_pendingJobs > 0; }
    // False until the store has answered the first load of the incidents:
    // until then an empty `incidents` says nothing about the store.
    bool hasLoadedIncidents() const { return m_incidentsLoaded; }

signals:
    // After any published property has taken its new value.
    void changed();
    // After the incidents of a refresh arrived and the selection followed.
    void incidentsLoaded();
    // After the samples of the current selection arrived (or were cleared).
    void samplesLoaded();
    // When the last outstanding read or write has come back.
    void idle();

private:
    void requestIncidents(std::vector<std::int64_t> dismissIds, bool dismissed);
    void incidentsArrived(std::uint64_t request, std::vector<PerformanceIncident> incidents);
    void loadSamples();
    void jobFinished();
    // Runs `work` on the worker, then `deliver` with its result here while
    // this object lives.
    template <typename Work, typename Deliver>
    void submit(Work work, Deliver deliver);

    // Raised when a later request replaces a read, or when this object goes;
    // shared with the read, so it outlives this object.
    using StopFlag = std::shared_ptr<std::atomic_bool>;
    static StopFlag replaceStop(StopFlag& current);

    DatabaseManager& m_database;
    QThreadPool* m_pool;
    bool m_incidentsLoaded = false;

    Published<std::vector<PerformanceIncident>> m_incidents { this };
    Published<std::optional<std::int64_t>> m_selectedIncidentID { this };
    Published<std::vector<IncidentTimelineSample>> m_samples { this };
    Published<QString> m_searchText { this };
    Published<IncidentTimeRangeFilter> m_timeRange { this, IncidentTimeRangeFilter::week };
    Published<IncidentKindFilter> m_kindFilter { this, IncidentKindFilter::all };
    Published<IncidentSeverityFilter> m_severityFilter { this, IncidentSeverityFilter::all };
    Published<IncidentResolutionFilter> m_resolutionFilter { this, IncidentResolutionFilter::all };
    Published<bool> m_includeDismissed { this, false };

    // The listed groups as last worked out: for this generation of
    // incidents, search and filters, from `from` until the first listed
    // incident leaves the time range.
    struct ListedGroups {
        std::uint64_t generation;
        QDateTime from;
        std::optional<QDateTime> until;
        std::vector<IncidentHistoryGroup> groups;
    };
    std::uint64_t m_listGeneration = 0;
    mutable std::optional<ListedGroups> m_groups;

    std::optional<std::int64_t> m_samplesIncidentID;
    std::uint64_t m_incidentRequest = 0;
    std::uint64_t m_samplesRequest = 0;
    int m_pendingJobs = 0;
    StopFlag m_incidentStop;
    StopFlag m_samplesStop;
};
