/*
 * Tests how stored incidents are grouped into history groups. occurrence builds an incident at an
 * offset from a fixed instant, with a chosen kind, leading process, stage and dismissal. ids
 * flattens the groups to member ids, checking along the way that each group's representative is
 * its first member and supplies the group id. The cases fix the six-hour window, which is measured
 * from the representative. They also fix what keeps occurrences apart: kind, process compared
 * without case or surrounding white space, stage, and dismissal. Finally they fix newest-first
 * order, which keeps input order on equal starts, and the severity, count and dismissal derived
 * for a group.
 */
#include "QtPrinters.h"
#include "incidents/IncidentHistoryGrouper.h"

#include <gtest/gtest.h>

namespace {

// Fixed reference instant; every occurrence starts at an offset in seconds from it, so a negative
// offset means an earlier start.
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

// The four ends an occurrence can have. The fingerprint test shows that interrupted and recovered
// group together, while active and recovering each stay apart.
enum class Stage { active, recovering, recovered, interrupted };

// Builds a stored incident detected 60 s after its start. By default it is a recovered cpu
// incident whose leading process is worker and which is not dismissed.
PerformanceIncident occurrence(std::int64_t id, qint64 startOffsetSeconds, IncidentKind kind = IncidentKind::cpu,
                               std::optional<QString> process = QStringLiteral("worker"),
                               Stage stage = Stage::recovered, bool dismissed = false)
{
    PerformanceIncident i;
    i.id = id;
    i.startedAt = t0.addSecs(startOffsetSeconds);
    i.detectedAt = i.startedAt.addSecs(60);
    i.kind = kind;
    i.topCPUProcess = std::move(process);
    i.worstThermalState = QStringLiteral("Nominal");
    // Recovery always starts 100 s after the start. A recovered incident ends at that moment, an
    // interrupted one ends then with no recovery start, a recovering one has a recovery start but
    // no end, and an active one has neither.
    switch (stage) {
    case Stage::active: break;
    case Stage::recovering: i.recoveryStartedAt = i.startedAt.addSecs(100); break;
    case Stage::recovered:
        i.recoveryStartedAt = i.startedAt.addSecs(100);
        i.endedAt = i.recoveryStartedAt;
        break;
    case Stage::interrupted: i.endedAt = i.startedAt.addSecs(100); break;
    }
    // Dismissal is set 500 s after the start, later than any end set above.
    if (dismissed)
        i.dismissedAt = i.startedAt.addSecs(500);
    return i;
}

// Member ids of each group, in order.
std::vector<std::vector<std::int64_t>> ids(const std::vector<IncidentHistoryGroup>& groups)
{
    std::vector<std::vector<std::int64_t>> out;
    for (const auto& group : groups) {
        std::vector<std::int64_t> members;
        for (const auto& incident : group.incidents)
            members.push_back(incident.id);
        // These checks sit inside the flattening, so every test that uses ids also checks that the
        // newest member represents the group and gives it its id.
        EXPECT_EQ(group.id(), group.representative.id);
        EXPECT_EQ(group.representative, group.incidents.front());
        out.push_back(members);
    }
    return out;
}

using Ids = std::vector<std::vector<std::int64_t>>;

} // namespace

TEST(IncidentHistoryGrouper, EmptyAndSingle)
{
    // No input gives no groups; a single occurrence forms a group of one that takes that
    // occurrence's id.
    EXPECT_TRUE(IncidentHistoryGrouper::group({}).empty());
    const auto groups = IncidentHistoryGrouper::group({ occurrence(1, 0) });
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].repeatCount(), 1);
    EXPECT_EQ(groups[0].id(), 1);
}

TEST(IncidentHistoryGrouper, WindowIsMeasuredFromTheRepresentative)
{
    // Exactly six hours apart joins; one second more does not.
    EXPECT_EQ(ids(IncidentHistoryGrouper::group({ occurrence(1, 0), occurrence(2, -21'600) })), (Ids { { 1, 2 } }));
    EXPECT_EQ(ids(IncidentHistoryGrouper::group({ occurrence(1, 0), occurrence(2, -21'601) })), (Ids { { 1 }, { 2 } }));

    // Hours 0, -5 and -10: the last is ten hours from the representative.
    const auto groups
        = IncidentHistoryGrouper::group({ occurrence(3, -36'000), occurrence(1, 0), occurrence(2, -18'000) });
    // Sorted newest first, 1 at 0 h represents. 2 at −5 h is within six hours and joins. 3 at −10
    // h is five hours from 2 but ten from 1, so it starts its own group.
    EXPECT_EQ(ids(groups), (Ids { { 1, 2 }, { 3 } }));

    // Window 0 groups only simultaneous starts; a negative window groups nothing.
    const std::vector<PerformanceIncident> same { occurrence(1, 0), occurrence(2, 0), occurrence(3, -1) };
    // With window 0, occurrences 1 and 2 both start at 0 and join, while 3, one second earlier,
    // stands alone.
    EXPECT_EQ(ids(IncidentHistoryGrouper::group(same, 0)), (Ids { { 1, 2 }, { 3 } }));
    // A window of −1 is never met, not even by equal starts, so each occurrence becomes its own
    // group.
    EXPECT_EQ(ids(IncidentHistoryGrouper::group(same, -1)), (Ids { { 1 }, { 2 }, { 3 } }));
}

TEST(IncidentHistoryGrouper, FingerprintSeparatesKindProcessStageAndVisibility)
{
    // Each case pairs the newest occurrence 1 with one other that starts a minute earlier, well
    // inside the window, so only the fingerprint decides whether the two join.
    struct Case {
        const char* name;
        PerformanceIncident other;
        bool joins;
    };
    const Case cases[] = {
        { "same everything", occurrence(2, -60), true },
        { "other kind", occurrence(2, -60, IncidentKind::thermal), false },
        { "other process", occurrence(2, -60, IncidentKind::cpu, QStringLiteral("indexer")), false },
        { "case and white space", occurrence(2, -60, IncidentKind::cpu, QStringLiteral("  WORKER\n")), true },
        { "dismissed", occurrence(2, -60, IncidentKind::cpu, QStringLiteral("worker"), Stage::recovered, true), false },
        { "interrupted shares with recovered",
          occurrence(2, -60, IncidentKind::cpu, QStringLiteral("worker"), Stage::interrupted), true },
        { "active", occurrence(2, -60, IncidentKind::cpu, QStringLiteral("worker"), Stage::active), false },
        { "recovering", occurrence(2, -60, IncidentKind::cpu, QStringLiteral("worker"), Stage::recovering), false },
        { "no process", occurrence(2, -60, IncidentKind::cpu, std::nullopt), false },
    };
    for (const auto& c : cases) {
        const auto groups = IncidentHistoryGrouper::group({ occurrence(1, 0), c.other });
        EXPECT_EQ(groups.size(), c.joins ? 1u : 2u) << c.name;
    }

    // Without any process, kind, stage and visibility alone decide.
    const auto anonymous = IncidentHistoryGrouper::group(
        { occurrence(1, 0, IncidentKind::memory, std::nullopt), occurrence(2, -60, IncidentKind::memory, QStringLiteral(" ")) });
    // An absent process and a process of only white space count as the same absent process.
    EXPECT_EQ(ids(anonymous), (Ids { { 1, 2 } }));

    // Stages never mix even when active and recovering incidents start together.
    const auto stages = IncidentHistoryGrouper::group(
        { occurrence(1, 0, IncidentKind::cpu, QStringLiteral("worker"), Stage::active),
          occurrence(2, 0, IncidentKind::cpu, QStringLiteral("worker"), Stage::recovering),
          occurrence(3, 0, IncidentKind::cpu, QStringLiteral("worker"), Stage::recovered),
          occurrence(4, 0, IncidentKind::cpu, QStringLiteral("worker"), Stage::active) });
    // All four start together with the same kind and process. The two active ones join; each other
    // stage forms its own group, in input order.
    EXPECT_EQ(ids(stages), (Ids { { 1, 4 }, { 2 }, { 3 } }));
}

TEST(IncidentHistoryGrouper, OrderAndDerivedValues)
{
    auto newest = occurrence(10, 0);
    newest.severity = IncidentSeverity::warning;
    auto older = occurrence(11, -600);
    older.severity = IncidentSeverity::critical;
    auto oldest = occurrence(12, -1200);
    auto elsewhere = occurrence(20, -300, IncidentKind::memory, QStringLiteral("browser"));

    // Any input order gives groups newest first, members newest first.
    const std::vector<PerformanceIncident> forwards { oldest, elsewhere, newest, older };
    const std::vector<PerformanceIncident> backwards { older, newest, elsewhere, oldest };
    // Sorted newest first the starts are 10 at 0, 20 at −300, 11 at −600 and 12 at −1200. 20
    // differs in kind and process, so it forms a second group that follows the one led by 10.
    const auto groups = IncidentHistoryGrouper::group(forwards);
    EXPECT_EQ(ids(groups), (Ids { { 10, 11, 12 }, { 20 } }));
    EXPECT_EQ(groups, IncidentHistoryGrouper::group(backwards));

    EXPECT_EQ(groups[0].repeatCount(), 3);
    // The highest severity is taken over all members, so 11's critical lifts the group even though
    // its representative 10 is only a warning.
    EXPECT_EQ(groups[0].highestSeverity(), IncidentSeverity::critical);
    // Group 20's single member keeps the severity occurrence leaves unset, which reads as warning.
    EXPECT_EQ(groups[1].highestSeverity(), IncidentSeverity::warning);
    EXPECT_FALSE(groups[0].isDismissed());

    // Equal starts keep their input order.
    EXPECT_EQ(ids(IncidentHistoryGrouper::group({ occurrence(5, 0), occurrence(4, 0) })), (Ids { { 5, 4 } }));
    EXPECT_EQ(ids(IncidentHistoryGrouper::group({ occurrence(4, 0), occurrence(5, 0) })), (Ids { { 4, 5 } }));

    // Derived values of a group without members fall back to the representative.
    auto critical = occurrence(30, 0, IncidentKind::cpu, QStringLiteral("worker"), Stage::recovered, true);
    critical.severity = IncidentSeverity::critical;
    // Built directly with no members. The repeat count is 0, while severity, dismissal and id come
    // from the representative alone.
    const IncidentHistoryGroup bare { critical, {} };
    EXPECT_EQ(bare.highestSeverity(), IncidentSeverity::critical);
    EXPECT_EQ(bare.repeatCount(), 0);
    EXPECT_TRUE(bare.isDismissed());
    EXPECT_EQ(bare.id(), 30);
}
