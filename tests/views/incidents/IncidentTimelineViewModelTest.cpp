/*
 * Tests the incident timeline view model against a seeded incident store: each test stores
 * incidents and samples through seed(), builds a model with makeModel(), and checks what the model
 * lists, groups, selects and loads as its filters, the test clock and the store change. Filter and
 * clock changes are checked at once; refresh, selection and dismissal start background work, so
 * the tests call waitIdle before reading their results. The TimelineViewModel fixture adds an
 * eight-incident catalogue of mixed kinds, severities, resolutions and ages that several tests
 * share. The last tests hold the model's thread pool to check what happens when replies are
 * pending.
 */
#include "TimelineTestSupport.h"
#include "support/HandWrittenHistory.h"

#include "views/incidents/IncidentTimelinePresenter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace incidenttimelineviewmodeltest {

using namespace timelinetest;
using testsupport::SeedIncident;
using testsupport::SeedSample;

namespace {

// Stored incidents of every kind, severity and resolution, at several ages.
class TimelineViewModel : public TimelineStore {
protected:
    // Each field holds the store id that seed().incident returned for one catalogue entry, so
    // tests can name the incidents they expect to see listed.
    struct Catalogue {
        std::int64_t cpuRecovered, memoryInterrupted, thermalActive, combinedRecovering, cpuDismissed, memoryLastWeek,
            cpuLastMonth, thermalLongAgo;
    };

    // Times are offsets from kNow. Four incidents fall within the last three hours, one is two
    // days old and dismissed a day ago, and the rest are 8, 20 and 40 days old. The range filters
    // tell these ages apart.
    Catalogue seedCatalogue()
    {
        Catalogue c {};
        // An end plus a recovery start is what the "recovered" resolution filter matches.
        c.cpuRecovered = seed().incident({ .startedAt = kNow - kHour, .endedAt = kNow - kHour + 600,
                                           .recoveryStartedAt = kNow - kHour + 510, .kind = "cpu", .severity = 1,
                                           .topCPUProcess = QStringLiteral("make"), .topCPUUsage = 95 });
        // An end with no recovery start is matched by the "interrupted" (monitoring ended)
        // resolution filter only.
        c.memoryInterrupted = seed().incident({ .startedAt = kNow - 3 * kHour, .endedAt = kNow - 3 * kHour + 300,
                                                .kind = "memory", .severity = 2, .topRAMProcess = QStringLiteral("java"),
                                                .topRAMBytes = 4'000'000'000 });
        // No end and no recovery start: the "active" resolution, and the newest start among the
        // catalogue's listed incidents.
        c.thermalActive = seed().incident({ .startedAt = kNow - 600, .kind = "thermal", .severity = 2 });
        // Recovery started but not ended; the "active" resolution filter still includes it.
        c.combinedRecovering = seed().incident({ .startedAt = kNow - 1200, .recoveryStartedAt = kNow - 60,
                                                 .kind = "combined", .severity = 1,
                                                 .topCPUProcess = QStringLiteral("qemu-system"), .topCPUUsage = 80 });
        // Only this entry has dismissedAt set, so only this one depends on setIncludeDismissed.
        c.cpuDismissed = seed().incident({ .startedAt = kNow - 2 * kDay, .endedAt = kNow - 2 * kDay + 200,
                                           .recoveryStartedAt = kNow - 2 * kDay + 100, .kind = "cpu", .severity = 2,
                                           .dismissedAt = kNow - kDay, .topCPUProcess = QStringLiteral("firefox") });
        // Left without a severity, so none of these three matches the elevated or critical cases
        // of the filter test.
        c.memoryLastWeek = seed().incident({ .startedAt = kNow - 8 * kDay, .endedAt = kNow - 8 * kDay + 100,
                                             .recoveryStartedAt = kNow - 8 * kDay + 10, .kind = "memory" });
        c.cpuLastMonth = seed().incident({ .startedAt = kNow - 20 * kDay, .endedAt = kNow - 20 * kDay + 100,
                                           .recoveryStartedAt = kNow - 20 * kDay + 10, .kind = "cpu" });
        c.thermalLongAgo = seed().incident({ .startedAt = kNow - 40 * kDay, .endedAt = kNow - 40 * kDay + 100,
                                             .kind = "thermal" });
        return c;
    }
};

TEST_F(TimelineViewModel, EmptyStoreHasNothingToShow)
{
    auto model = makeModel();
    EXPECT_TRUE(model->incidents().empty());
    EXPECT_TRUE(model->historyGroups().empty());
    EXPECT_FALSE(model->selectedIncidentID());
    EXPECT_FALSE(model->selectedGroup());
    EXPECT_TRUE(model->samples().empty());
    EXPECT_FALSE(model->hasActiveFilters());
    // The empty result is a completed load, not a pending one; the content region relies on this
    // to show "empty" rather than a loading state.
    EXPECT_TRUE(model->hasLoadedIncidents());
    EXPECT_EQ(IncidentTimelinePresenter::contentRegion(model->hasLoadedIncidents(), model->incidents().empty(), true,
                                                      model->hasDismissedIncidentsMatchingFilters(),
                                                      model->includeDismissed()),
              IncidentTimelinePresenter::ContentRegion::empty);
}

// The week boundary is inclusive: an incident that started exactly kWeek seconds ago is still
// listed.
TEST_F(TimelineViewModel, ListedGroupsFollowTheClockAcrossTheTimeRangesEdge)
{
    // 604,800 seconds. The first incident starts 30 s inside that span.
    constexpr std::int64_t kWeek = 7 * 86'400;
    seed().incident({ .startedAt = kNow - kWeek + 30, .endedAt = kNow - kWeek + 330, .kind = "cpu" });
    seed().incident({ .startedAt = kNow - 600, .endedAt = kNow - 300, .kind = "memory" });
    auto model = makeModel();
    ASSERT_EQ(model->historyGroups().size(), 2u);
    // Listed up to the second it leaves the week, gone after it; back when
    // the clock is set back.
    m_clock.advance(30);
    // After 30 s its start is exactly kWeek before now, which is still inside.
    EXPECT_EQ(model->historyGroups().size(), 2u);
    m_clock.advance(1);
    // One second later it started kWeek + 1 s ago and drops out. The listing is recomputed from
    // the clock without a reload.
    EXPECT_EQ(model->historyGroups().size(), 1u);
    m_clock.advance(-31);
    EXPECT_EQ(model->historyGroups().size(), 2u);
    // A filter, and new incidents, are followed at once.
    model->setKindFilter(IncidentKindFilter::memory);
    // Filter changes apply synchronously, with no waitIdle.
    EXPECT_EQ(model->historyGroups().size(), 1u);
    model->setKindFilter(IncidentKindFilter::all);
    seed().incident({ .startedAt = kNow - 60, .kind = "thermal" });
    // New rows need a store read, unlike clock or filter changes, so refresh and waitIdle come
    // before the count.
    model->refresh();
    waitIdle(*model);
    EXPECT_EQ(model->historyGroups().size(), 3u);
}

TEST_F(TimelineViewModel, IncidentsStampedAheadFollowThePresentOnesInAllTimeOnly)
{
    // A clock that was a month ahead once stamped an incident: it is no part
    // of the last days and is not chosen by default; "All time" lists it,
    // after every incident that started up to now.
    const auto ahead = seed().incident({ .startedAt = kNow + 30 * kDay, .endedAt = kNow + 30 * kDay + 60, .kind = "cpu" });
    // This incident starts 90 s after now and has no end, so it stays "open" in the future.
    const auto aheadSoon = seed().incident({ .startedAt = kNow + 90, .kind = "thermal" });
    const auto recent = seed().incident({ .startedAt = kNow - kHour, .endedAt = kNow - kHour + 60, .kind = "memory" });
    const auto older = seed().incident({ .startedAt = kNow - 10 * kDay, .endedAt = kNow - 10 * kDay + 60, .kind = "memory" });

    auto model = makeModel();
    EXPECT_EQ(listedIds(*model), (std::vector<std::int64_t> { recent }));
    ASSERT_TRUE(model->selectedIncidentID());
    EXPECT_EQ(*model->selectedIncidentID(), recent);
    for (const auto range : { IncidentTimeRangeFilter::day, IncidentTimeRangeFilter::month }) {
        model->setTimeRange(range);
        EXPECT_FALSE(listedIdSet(*model).count(ahead)) << IncidentTimeRangeFilters::rawValue(range).toStdString();
        EXPECT_FALSE(listedIdSet(*model).count(aheadSoon));
    }

    model->setTimeRange(IncidentTimeRangeFilter::all);
    model->reconcileSelection();
    // Incidents that have already started come first, newest first. Future ones follow, also
    // newest first, so ahead (+30 days) comes before aheadSoon (+90 s).
    EXPECT_EQ(listedIds(*model), (std::vector<std::int64_t> { recent, older, ahead, aheadSoon }));
    EXPECT_EQ(*model->selectedIncidentID(), recent);
    model->setSelectedIncidentID(std::nullopt);
    // With no selection, reconciling takes the first listed group, recent, and not a future
    // incident.
    model->reconcileSelection();
    EXPECT_EQ(*model->selectedIncidentID(), recent);

    // Once the clock reaches its start, it takes its place by time.
    m_clock.advance(90);
    // After 90 s, aheadSoon's start equals now, so it counts as present and newest. Only ahead
    // remains after the present ones.
    EXPECT_EQ(listedIds(*model), (std::vector<std::int64_t> { aheadSoon, recent, older, ahead }));
    model->setTimeRange(IncidentTimeRangeFilter::day);
    EXPECT_EQ(listedIds(*model), (std::vector<std::int64_t> { aheadSoon, recent }));
}

TEST_F(TimelineViewModel, IncidentsOfAnUnknownKindSeverityOrStartAreNotListed)
{
    // Another hand wrote an incident of the kind "weird", one of severity 9,
    // one of severity "high" and one started at a text: none is read as
    // another kind or severity, or placed at the start of 1970.
    testsupport::HandWrittenHistory::write(path(), kNow);
    auto model = makeModel();
    model->setTimeRange(IncidentTimeRangeFilter::all);
    const std::vector<std::int64_t> shown { testsupport::HandWrittenHistory::kShownIncident };
    // Only the one well-formed row is listed. Rows with an unknown kind, severity or start time
    // are dropped, not coerced.
    EXPECT_EQ(listedIds(*model), shown);
    ASSERT_EQ(model->incidents().size(), 1u);
    EXPECT_EQ(model->incidents()[0].kind, IncidentKind::cpu);
    EXPECT_EQ(model->incidents()[0].severity, IncidentSeverity::warning);
    // Nothing is listed as combined, so the unknown kind "weird" was not mapped to the combined
    // kind.
    model->setKindFilter(IncidentKindFilter::combined);
    EXPECT_TRUE(listedIds(*model).empty());
}

TEST_F(TimelineViewModel, OpensOnTheNewestListedGroupWithItsSamplesAroundIt)
{
    const auto c = seedCatalogue();
    // Its start is 600 s ago, newer than combinedRecovering's 1200 s, so it is the first listed
    // group.
    const std::int64_t start = kNow - 600; // the active thermal incident, newest listed
    for (std::int64_t t : { start - 301, start - 300, start, kNow - 1, kNow, kNow + 1 })
        seed().sample({ .timestamp = t, .cpu = 50 });

    auto model = makeModel();
    EXPECT_EQ(model->incidents().size(), 8u);
    ASSERT_TRUE(model->selectedIncidentID());
    EXPECT_EQ(*model->selectedIncidentID(), c.thermalActive);
    EXPECT_EQ(model->selectedIncident()->id, c.thermalActive);
    // 300 s before the start through now (no post-roll while open).
    std::vector<std::int64_t> times;
    for (const auto& s : model->samples())
        times.push_back(s.timestamp.toSecsSinceEpoch());
    // The window runs from start - 300 to now inclusive: start - 301 and kNow + 1 fall outside it.
    EXPECT_EQ(times, (std::vector<std::int64_t> { start - 300, start, kNow - 1, kNow }));

    // An ended incident: 300 s before its start to 120 s after its end.
    const std::int64_t aStart = kNow - kHour, aEnd = kNow - kHour + 600;
    // Two samples just inside and two just outside an ended incident's window, which runs from
    // start - 300 to end + 120.
    for (std::int64_t t : { aStart - 301, aStart - 300, aEnd + 120, aEnd + 121 })
        seed().sample({ .timestamp = t, .cpu = 10 });
    model->setSelectedIncidentID(c.cpuRecovered);
    waitIdle(*model);
    times.clear();
    for (const auto& s : model->samples())
        times.push_back(s.timestamp.toSecsSinceEpoch());
    // Only the two inside the ended incident's window remain. The earlier samples, taken 3000 s or
    // more after aEnd, fall outside it.
    EXPECT_EQ(times, (std::vector<std::int64_t> { aStart - 300, aEnd + 120 }));
}

TEST_F(TimelineViewModel, FiltersDecideWhichIncidentsAreListed)
{
    const auto c = seedCatalogue();
    auto model = makeModel();
    using Set = std::set<std::int64_t>;
    const Set week { c.cpuRecovered, c.memoryInterrupted, c.thermalActive, c.combinedRecovering };
    struct Case {
        const char* name;
        std::function<void(IncidentTimelineViewModel&)> apply;
        Set expected;
    } cases[] = {
        { "defaults", [](auto&) {}, week },
        { "dismissed shown", [](auto& m) { m.setIncludeDismissed(true); },
          { c.cpuRecovered, c.memoryInterrupted, c.thermalActive, c.combinedRecovering, c.cpuDismissed } },
        { "24 hours", [](auto& m) { m.setTimeRange(IncidentTimeRangeFilter::day); }, week },
        { "30 days", [](auto& m) { m.setTimeRange(IncidentTimeRangeFilter::month); },
          { c.cpuRecovered, c.memoryInterrupted, c.thermalActive, c.combinedRecovering, c.memoryLastWeek,
            c.cpuLastMonth } },
        { "all time", [](auto& m) { m.setTimeRange(IncidentTimeRangeFilter::all); },
          { c.cpuRecovered, c.memoryInterrupted, c.thermalActive, c.combinedRecovering, c.memoryLastWeek,
            c.cpuLastMonth, c.thermalLongAgo } },
        { "cpu", [](auto& m) { m.setKindFilter(IncidentKindFilter::cpu); }, { c.cpuRecovered } },
        { "memory", [](auto& m) { m.setKindFilter(IncidentKindFilter::memory); }, { c.memoryInterrupted } },
        { "thermal", [](auto& m) { m.setKindFilter(IncidentKindFilter::thermal); }, { c.thermalActive } },
        { "combined", [](auto& m) { m.setKindFilter(IncidentKindFilter::combined); }, { c.combinedRecovering } },
        { "elevated", [](auto& m) { m.setSeverityFilter(IncidentSeverityFilter::elevated); },
          { c.cpuRecovered, c.combinedRecovering } },
        { "critical", [](auto& m) { m.setSeverityFilter(IncidentSeverityFilter::critical); },
          { c.memoryInterrupted, c.thermalActive } },
        { "active includes recovering", [](auto& m) { m.setResolutionFilter(IncidentResolutionFilter::active); },
          { c.thermalActive, c.combinedRecovering } },
        { "recovered", [](auto& m) { m.setResolutionFilter(IncidentResolutionFilter::recovered); }, { c.cpuRecovered } },
        { "monitoring ended", [](auto& m) { m.setResolutionFilter(IncidentResolutionFilter::interrupted); },
          { c.memoryInterrupted } },
        { "critical cpu over all time, dismissed shown",
          [](auto& m) {
              m.setTimeRange(IncidentTimeRangeFilter::all);
              m.setKindFilter(IncidentKindFilter::cpu);
              m.setSeverityFilter(IncidentSeverityFilter::critical);
              m.setIncludeDismissed(true);
          },
          { c.cpuDismissed } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case starts from the defaults, so filters from the previous case do not carry over.
        model->clearFilters();
        testCase.apply(*model);
        EXPECT_EQ(listedIdSet(*model), testCase.expected);
        // Every case except "defaults" sets at least one filter, and hasActiveFilters must report
        // each of them.
        EXPECT_EQ(model->hasActiveFilters(), std::string(testCase.name) != "defaults");
    }
}

TEST_F(TimelineViewModel, SearchMatchesLabelsProcessesAndSummaryAsOnePiece)
{
    const auto c = seedCatalogue();
    auto model = makeModel();
    using Set = std::set<std::int64_t>;
    const struct {
        QString query;
        Set expected;
    } cases[] = {
        { QStringLiteral("  CPU LOAD \n"), { c.cpuRecovered } },
        { QStringLiteral("cpu load"), { c.cpuRecovered } },
        { QStringLiteral("load cpu"), {} },
        { QStringLiteral("ElEvAtEd"), { c.cpuRecovered, c.combinedRecovering } },
        { QStringLiteral("java"), { c.memoryInterrupted } },
        { QStringLiteral("QEMU-SYS"), { c.combinedRecovering } },
        { QStringLiteral("   "), { c.cpuRecovered, c.memoryInterrupted, c.thermalActive, c.combinedRecovering } },
        { QStringLiteral("no such thing"), {} },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.query.toStdString());
        model->setSearchText(testCase.query);
        EXPECT_EQ(listedIdSet(*model), testCase.expected);
        // Even a whitespace-only search counts as an active filter, though it lists the same
        // incidents as no search.
        EXPECT_TRUE(model->hasActiveFilters());
    }
}

TEST_F(TimelineViewModel, RecurrencesWithinSixHoursFormOneGroupNewestFirst)
{
    const auto recurrence = [&](std::int64_t start, int severity = 1) {
        return seed().incident({ .startedAt = start, .endedAt = start + 120, .recoveryStartedAt = start + 30,
                                 .kind = "cpu", .severity = severity, .topCPUProcess = QStringLiteral("make") });
    };
    const auto newest = recurrence(kNow - kHour);
    const auto middle = recurrence(kNow - 4 * kHour, 2);
    // 21,600 s is six hours before newest's start, on the edge and still inside the group.
    const auto sixHoursBefore = recurrence(kNow - kHour - 21'600);
    // This one is only 3 h 1 s before middle, yet it forms its own group. The six hours are
    // counted from the newest member, not between neighbours.
    const auto justOutside = recurrence(kNow - kHour - 21'601);
    // Same kind and time, another process: its own group.
    const auto other = seed().incident({ .startedAt = kNow - 2 * kHour, .endedAt = kNow - 2 * kHour + 60,
                                         .recoveryStartedAt = kNow - 2 * kHour + 30, .kind = "cpu",
                                         .topCPUProcess = QStringLiteral("gcc") });

    auto model = makeModel();
    const auto groups = model->historyGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].id(), newest);
    EXPECT_EQ(groups[0].repeatCount(), 3);
    // The group's severity is its highest member's: middle was seeded with severity 2 while the
    // others have 1.
    EXPECT_EQ(groups[0].highestSeverity(), IncidentSeverity::critical);
    // Members are listed inside their group, newest first, and groups are ordered by their newest
    // start.
    EXPECT_EQ(listedIds(*model), (std::vector<std::int64_t> { newest, middle, sixHoursBefore, other, justOutside }));
    EXPECT_EQ(groups[1].id(), other);
    EXPECT_EQ(groups[2].id(), justOutside);
    // The result count counts groups, not incidents: three here against five listed ids.
    EXPECT_EQ(IncidentTimelinePresenter::resultCountText(static_cast<qint64>(groups.size())), "3 results");

    // Only a representative's id selects a group.
    model->setSelectedIncidentID(middle);
    waitIdle(*model);
    EXPECT_FALSE(model->selectedGroup());
    EXPECT_FALSE(model->selectedIncident());
    EXPECT_TRUE(model->samples().empty());
}

TEST_F(TimelineViewModel, ReconcileKeepsAListedSelectionElseTakesTheFirstGroup)
{
    const auto c = seedCatalogue();
    seed().sample({ .timestamp = kNow - kHour, .cpu = 90 });
    auto model = makeModel();
    model->setSelectedIncidentID(c.cpuRecovered);
    waitIdle(*model);
    // The single sample at kNow - kHour lies in cpuRecovered's window, from start - 300 to end +
    // 120.
    ASSERT_EQ(model->samples().size(), 1u);

    // Still listed: nothing changes and nothing is loaded.
    QSignalSpy loads(model.get(), &IncidentTimelineViewModel::samplesLoaded);
    // cpuRecovered has severity 1, so the elevated filter keeps it listed.
    model->setSeverityFilter(IncidentSeverityFilter::elevated);
    model->reconcileSelection();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(*model->selectedIncidentID(), c.cpuRecovered);

    // Filtered away: the first listed group.
    model->setKindFilter(IncidentKindFilter::combined);
    // cpuRecovered is now filtered out, so reconciling moves to the first listed group and loads
    // its samples.
    model->reconcileSelection();
    waitIdle(*model);
    EXPECT_EQ(*model->selectedIncidentID(), c.combinedRecovering);

    // Nothing listed: no selection, no samples.
    model->setSearchText(QStringLiteral("nothing matches this"));
    model->reconcileSelection();
    waitIdle(*model);
    EXPECT_FALSE(model->selectedIncidentID());
    EXPECT_TRUE(model->samples().empty());

    // Assigning the same selection again reloads its samples.
    model->clearFilters();
    // Clearing filters is awaited before the selection is set, so that the signal count below sees
    // only the re-selection.
    waitIdle(*model);
    model->setSelectedIncidentID(c.cpuRecovered);
    waitIdle(*model);
    loads.clear();
    // Setting the id it already holds still starts one full reload, counted by samplesLoaded.
    model->setSelectedIncidentID(c.cpuRecovered);
    waitIdle(*model);
    EXPECT_EQ(loads.count(), 1);
    EXPECT_EQ(model->samples().size(), 1u);
}

TEST_F(TimelineViewModel, DismissAndRestoreWriteTheWholeGroup)
{
    std::vector<std::int64_t> ids;
    for (std::int64_t start : { kNow - kHour, kNow - 2 * kHour, kNow - 3 * kHour })
        ids.push_back(seed().incident({ .startedAt = start, .endedAt = start + 100, .recoveryStartedAt = start + 10,
                                        .kind = "memory", .topRAMProcess = QStringLiteral("java") }));
    auto model = makeModel();
    ASSERT_EQ(model->historyGroups().size(), 1u);
    ASSERT_EQ(*model->selectedIncidentID(), ids[0]);

    // The three java memory incidents lie within two hours of the newest, so they form one group.
    // The dismissal writes the clock's now into each member's dismissedAt.
    model->setSelectedGroupDismissed(true);
    waitIdle(*model);
    for (auto id : ids)
        EXPECT_EQ(seed().dismissedAt(id), kNow) << id;
    EXPECT_TRUE(model->historyGroups().empty());
    EXPECT_FALSE(model->selectedIncidentID());
    EXPECT_TRUE(model->samples().empty());
    // Dismissed incidents hidden and some of them matching: this flag drives the "dismissed"
    // content region below.
    EXPECT_TRUE(model->hasDismissedIncidentsMatchingFilters());
    EXPECT_EQ(IncidentTimelinePresenter::contentRegion(true, false, true, true, model->includeDismissed()),
              IncidentTimelinePresenter::ContentRegion::dismissed);

    // Shown again among the dismissed, then restored as a whole.
    model->setIncludeDismissed(true);
    // With dismissed incidents shown, reconciling selects the group again by its representative.
    model->reconcileSelection();
    waitIdle(*model);
    ASSERT_EQ(*model->selectedIncidentID(), ids[0]);
    EXPECT_TRUE(model->selectedGroup()->isDismissed());
    model->setSelectedGroupDismissed(false);
    waitIdle(*model);
    for (auto id : ids)
        EXPECT_FALSE(seed().dismissedAt(id)) << id;
    EXPECT_FALSE(model->selectedGroup()->isDismissed());

    // With dismissed incidents shown and nothing passing: no matches, never the dismissed state.
    model->setSearchText(QStringLiteral("zzz"));
    // The flag needs dismissed incidents that pass every other filter. "zzz" matches none, so it
    // reports false even with dismissed incidents shown.
    EXPECT_FALSE(model->hasDismissedIncidentsMatchingFilters());
}

TEST_F(TimelineViewModel, AFailedDismissalLeavesTheStoredStateShown)
{
    std::vector<std::int64_t> ids;
    for (std::int64_t start : { kNow - kHour, kNow - 2 * kHour })
        ids.push_back(seed().incident({ .startedAt = start, .endedAt = start + 100, .recoveryStartedAt = start + 10 }));
    // The second write fails: the transaction is rolled back, the first row too.
    const QByteArray trigger = "CREATE TRIGGER refuse BEFORE UPDATE OF dismissed_at ON performance_incidents "
                               "WHEN NEW.id = " + QByteArray::number(ids[1]) + " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // The trigger aborts the update of the second member. Because the group is written in one
    // transaction, the first member's update is rolled back too.
    ASSERT_TRUE(seed().exec(trigger.constData()));

    auto model = makeModel();
    model->setSelectedGroupDismissed(true);
    waitIdle(*model);
    // Neither member is stamped. The model shows what is stored, not what it asked for.
    EXPECT_FALSE(seed().dismissedAt(ids[0]));
    EXPECT_FALSE(seed().dismissedAt(ids[1]));
    ASSERT_EQ(model->historyGroups().size(), 1u);
    EXPECT_FALSE(model->historyGroups()[0].isDismissed());
    EXPECT_EQ(*model->selectedIncidentID(), ids[0]);
}

TEST_F(TimelineViewModel, ARefreshFollowsANewRepresentativeToTheNewestGroup)
{
    const auto first = seed().incident({ .startedAt = kNow - 2 * kHour, .endedAt = kNow - 2 * kHour + 60,
                                         .recoveryStartedAt = kNow - 2 * kHour + 30, .kind = "thermal" });
    const auto other = seed().incident({ .startedAt = kNow - 3 * kHour, .endedAt = kNow - 3 * kHour + 60,
                                         .kind = "memory" });
    auto model = makeModel();
    ASSERT_EQ(*model->selectedIncidentID(), first);
    model->setSelectedIncidentID(other);
    waitIdle(*model);

    // A newer recurrence joins the first group; the selected one keeps its representative.
    const auto newer = seed().incident({ .startedAt = kNow - kHour, .endedAt = kNow - kHour + 60,
                                         .recoveryStartedAt = kNow - kHour + 30, .kind = "thermal" });
    // newer joins first's thermal group and becomes its representative. The selection on the
    // memory group is left alone.
    model->refresh();
    waitIdle(*model);
    EXPECT_EQ(*model->selectedIncidentID(), other);

    // Now the selected group itself gets a newer representative: the selection moves to the newest group.
    model->setSelectedIncidentID(newer);
    waitIdle(*model);
    const auto newest = seed().incident({ .startedAt = kNow - 1800, .endedAt = kNow - 1700,
                                          .recoveryStartedAt = kNow - 1750, .kind = "thermal" });
    // newest joins the selected group and replaces newer as its representative, so the selected id
    // newer no longer names any group.
    model->refresh();
    waitIdle(*model);
    ASSERT_EQ(model->historyGroups().front().id(), newest);
    EXPECT_EQ(model->historyGroups().front().repeatCount(), 3);
    // Instead of clearing, the selection follows its group to the new representative's id.
    EXPECT_EQ(*model->selectedIncidentID(), newest);
}

TEST_F(TimelineViewModel, OnlyTheFiveHundredNewestIncidentsAreRead)
{
    // All 501 rows are seeded between one begin/commit pair.
    seed().begin();
    const auto oldest = seed().incident({ .startedAt = kNow - 1000, .endedAt = kNow - 990, .kind = "thermal" });
    for (int i = 0; i < 500; ++i)
        seed().incident({ .startedAt = kNow - 900 + i, .endedAt = kNow - 890 + i, .kind = "memory" });
    seed().commit();
    auto model = makeModel();
    // Only the 500 newest starts are read. The thermal incident has the oldest start and is the
    // one left out.
    EXPECT_EQ(model->incidents().size(), 500u);
    model->setKindFilter(IncidentKindFilter::thermal);
    // The thermal filter finds nothing, because the unread row is not in the model at all.
    EXPECT_TRUE(model->historyGroups().empty());
    EXPECT_FALSE(listedIdSet(*model).count(oldest));
}

TEST_F(TimelineViewModel, AViewModelGoneBeforeItsRepliesDropsThem)
{
    seedCatalogue();
    for (int i = 0; i < 5; ++i) {
        auto model = std::make_unique<IncidentTimelineViewModel>(store());
        model->refresh();
        model->setSelectedGroupDismissed(true);
        // The model is destroyed while its refresh and dismissal may still be running.
        model.reset();
        // Delivers any queued replies, which must find no model to update.
        QCoreApplication::processEvents();
    }
    // Replies of the gone view models were dropped; a new one reads the store as it is.
    auto model = makeModel();
    // incidents() counts every row read, including the dismissed and out-of-range catalogue
    // entries, so all eight are back.
    EXPECT_EQ(model->incidents().size(), 8u);
}

TEST_F(TimelineViewModel, LeavingNeverWaitsForHeldLoadsAndStillWritesADismissal)
{
    seedCatalogue();
    // The model uses this pool for its background jobs, so the test can hold them.
    HeldPool loads;
    auto model = std::make_unique<IncidentTimelineViewModel>(store(), nullptr, loads.pool());
    // The first load completes before the pool is held, so a group is selected when the dismissal
    // is requested.
    waitIdle(*model);
    const auto selected = model->selectedGroup();
    ASSERT_TRUE(selected);
    std::vector<std::int64_t> dismissedIds;
    for (const auto& incident : selected->incidents)
        dismissedIds.push_back(incident.id);

    // A refresh and a dismissal wait behind a held job; then the view model goes.
    const auto gate = loads.hold();
    // Both jobs queue behind the held gate, so isLoading stays true.
    model->refresh();
    model->setSelectedGroupDismissed(true);
    ASSERT_TRUE(model->isLoading());

    // Should leaving wait for the held loads, only this watchdog lets it go on.
    std::mutex mutex;
    // The mutex guards gone. The predicate form of wait_for also covers a notify sent before the
    // watchdog starts waiting.
    std::condition_variable left;
    bool gone = false;
    bool forced = false;
    // If destroying the model blocks on its jobs, this thread releases the gate after 30 s so that
    // the test can finish. forced records that this happened.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!left.wait_for(lock, std::chrono::seconds(30), [&] { return gone; })) {
            forced = true;
            // Unblocks the held job, which lets a destructor that waits on it return.
            gate->release();
        }
    });
    // Destruction must return while the gate is still held.
    model.reset();
    {
        std::lock_guard lock(mutex);
        gone = true;
    }
    left.notify_one();
    watchdog.join();
    EXPECT_FALSE(forced) << "leaving the timeline waited for its loads";
    // Nor did it run them on the spot: they are still held.
    for (const auto id : dismissedIds)
        EXPECT_FALSE(seed().dismissedAt(id)) << "written while leaving: " << id;

    // Let go, the loads end with nobody to answer; the dismissal asked for is written.
    loads.release();
    // Waits until every released job, including the dismissal, has run on the pool.
    loads.pool()->waitForDone();
    // Delivers the jobs' replies to nobody. The rows written by the dismissal are checked directly
    // in the store.
    QCoreApplication::processEvents();
    for (const auto id : dismissedIds)
        EXPECT_TRUE(seed().dismissedAt(id)) << id;
}

} // namespace

} // namespace incidenttimelineviewmodeltest
