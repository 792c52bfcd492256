/*
 * Tests the four incident timeline filters: their labels in order, their raw-value round trips,
 * the time-range cut-offs measured back from a supplied now, and how severity, kind and resolution
 * filters match incidents. The helpers below build UTC dates and incidents that all start at
 * second 1000. Each test picks an incident's stage by which optional end and recovery times it
 * passes.
 */
#include "views/incidents/IncidentKindFilter.h"
#include "views/incidents/IncidentResolutionFilter.h"
#include "views/incidents/IncidentSeverityFilter.h"
#include "views/incidents/IncidentTimeRangeFilter.h"

#include <gtest/gtest.h>

namespace {

// Epoch seconds are read as UTC, so the cases give the same dates whatever the machine's time
// zone.
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// An absent end or recovery start is left unset rather than given a date, and the resolution cases
// depend on exactly that to tell an active incident from an ended one.
PerformanceIncident incident(IncidentKind kind, IncidentSeverity severity, std::optional<qint64> end,
                             std::optional<qint64> recovery)
{
    PerformanceIncident i;
    i.startedAt = at(1000);
    i.kind = kind;
    i.severity = severity;
    if (end)
        i.endedAt = at(*end);
    if (recovery)
        i.recoveryStartedAt = at(*recovery);
    return i;
}

TEST(IncidentTimelineFilters, CasesLabelsAndRawValuesInOrder)
{
    QStringList labels;
    for (auto f : IncidentTimeRangeFilters::allCases)
        labels << IncidentTimeRangeFilters::label(f);
    for (auto f : IncidentKindFilters::allCases)
        labels << IncidentKindFilters::label(f);
    for (auto f : IncidentSeverityFilters::allCases)
        labels << IncidentSeverityFilters::label(f);
    for (auto f : IncidentResolutionFilters::allCases)
        labels << IncidentResolutionFilters::label(f);
    // The labels of all four filters are joined in their allCases order, so reordering any one
    // allCases list breaks this single comparison.
    EXPECT_EQ(labels, (QStringList { "24 hours", "7 days", "30 days", "All time", "All categories", "CPU load",
                                     "Memory pressure", "Thermal pressure", "Combined pressure", "All severities",
                                     "Elevated", "Critical", "Any resolution", "Active", "Recovered",
                                     "Monitoring ended" }));
    for (auto f : IncidentKindFilters::allCases) {
        EXPECT_EQ(IncidentKindFilters::fromRawValue(IncidentKindFilters::rawValue(f)), f);
        // The "all" kind filter has no matching IncidentKind, so only the specific kinds are
        // checked against IncidentKinds.
        if (f != IncidentKindFilter::all) {
            EXPECT_TRUE(IncidentKinds::fromRawValue(IncidentKindFilters::rawValue(f)));
        }
    }
    for (auto f : IncidentTimeRangeFilters::allCases)
        EXPECT_EQ(IncidentTimeRangeFilters::fromRawValue(IncidentTimeRangeFilters::id(f)), f);
    // Parsing is expected to be exact: a capitalised, upper-case, space-led, empty or unknown word
    // is rejected.
    for (const char* raw : { "Week", "", "WEEK", " week", "hour" })
        EXPECT_FALSE(IncidentTimeRangeFilters::fromRawValue(QString::fromLatin1(raw))) << raw;
    EXPECT_FALSE(IncidentKindFilters::fromRawValue(QStringLiteral("Cpu")));
    EXPECT_FALSE(IncidentSeverityFilters::fromRawValue(QStringLiteral("warning")));
    // The filter labelled "Monitoring ended" has the raw value "interrupted".
    EXPECT_EQ(IncidentResolutionFilters::fromRawValue(QStringLiteral("interrupted")), IncidentResolutionFilter::interrupted);
}

TEST(IncidentTimelineFilters, TimeRangesEndNowAndOnlyAllTimeTakesLaterDates)
{
    const QDateTime now = at(1'000'000);
    // Each bound is inclusive: a start exactly 86'400 seconds before now passes the day filter,
    // and one second earlier fails. The week and month bounds are 604'800 and 2'592'000 seconds.
    const struct {
        IncidentTimeRangeFilter filter;
        qint64 start;
        bool passes;
    } cases[] = {
        { IncidentTimeRangeFilter::day, 1'000'000 - 86'400, true },
        { IncidentTimeRangeFilter::day, 1'000'000 - 86'401, false },
        // A start later than now (a clock that was ahead) is no part of the
        // last days, however far ahead; every start is part of all time.
        { IncidentTimeRangeFilter::day, 1'000'000, true },
        { IncidentTimeRangeFilter::day, 1'000'001, false },
        { IncidentTimeRangeFilter::week, 1'000'000 + 30 * 86'400, false },
        { IncidentTimeRangeFilter::month, 2'000'000, false },
        { IncidentTimeRangeFilter::all, 2'000'000, true },
        { IncidentTimeRangeFilter::week, 1'000'000 - 604'800, true },
        { IncidentTimeRangeFilter::week, 1'000'000 - 604'801, false },
        { IncidentTimeRangeFilter::month, 1'000'000 - 2'592'000, true },
        { IncidentTimeRangeFilter::month, 1'000'000 - 2'592'001, false },
        { IncidentTimeRangeFilter::all, 0, true },
    };
    // The message names the filter and the start, so a failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(IncidentTimeRangeFilters::includes(c.filter, at(c.start), now), c.passes)
            << IncidentTimeRangeFilters::rawValue(c.filter).toStdString() << " " << c.start;
}

TEST(IncidentTimelineFilters, SeverityIsEqualityAndResolutionFollowsTheIncidentsStage)
{
    // This incident has ended (2000) and has a recovery start (1500), so it is at the recovered
    // stage.
    const auto critical = incident(IncidentKind::cpu, IncidentSeverity::critical, 2000, 1500);
    const auto warning = incident(IncidentKind::thermal, IncidentSeverity::warning, std::nullopt, std::nullopt);
    EXPECT_TRUE(IncidentSeverityFilters::includes(IncidentSeverityFilter::critical, critical));
    EXPECT_FALSE(IncidentSeverityFilters::includes(IncidentSeverityFilter::elevated, critical));
    // The elevated filter matches warning severity; severity filters match one level only, not
    // that level and above.
    EXPECT_TRUE(IncidentSeverityFilters::includes(IncidentSeverityFilter::elevated, warning));
    EXPECT_FALSE(IncidentSeverityFilters::includes(IncidentSeverityFilter::critical, warning));
    EXPECT_TRUE(IncidentKindFilters::includes(IncidentKindFilter::thermal, warning));
    EXPECT_FALSE(IncidentKindFilters::includes(IncidentKindFilter::cpu, warning));

    // An incident with no end counts as active whether or not recovery has started. An ended one
    // counts as recovered if recovery started, otherwise as interrupted.
    const struct {
        const char* name;
        PerformanceIncident incident;
        bool active, recovered, interrupted;
    } stages[] = {
        { "active", incident(IncidentKind::cpu, IncidentSeverity::warning, std::nullopt, std::nullopt), true, false, false },
        { "confirming recovery", incident(IncidentKind::cpu, IncidentSeverity::warning, std::nullopt, 1500), true, false,
          false },
        { "recovered", incident(IncidentKind::cpu, IncidentSeverity::warning, 2000, 1500), false, true, false },
        { "monitoring ended", incident(IncidentKind::cpu, IncidentSeverity::warning, 2000, std::nullopt), false, false,
          true },
    };
    for (const auto& s : stages) {
        SCOPED_TRACE(s.name);
        // The "all" resolution filter must pass every stage.
        EXPECT_TRUE(IncidentResolutionFilters::includes(IncidentResolutionFilter::all, s.incident));
        EXPECT_EQ(IncidentResolutionFilters::includes(IncidentResolutionFilter::active, s.incident), s.active);
        EXPECT_EQ(IncidentResolutionFilters::includes(IncidentResolutionFilter::recovered, s.incident), s.recovered);
        EXPECT_EQ(IncidentResolutionFilters::includes(IncidentResolutionFilter::interrupted, s.incident), s.interrupted);
    }
}

} // namespace
