/*
 * Unit tests for the incident record types: exact raw-value parsing and labels of the kind,
 * severity, confidence and resolution-state enums, the ordering of severity and confidence, how
 * PerformanceIncident derives its duration and status from its timestamps, how observations add up
 * network speeds, and which fields transition equality compares. Each test builds its values
 * directly and shares only the fixed instant t0.
 */
#include "incidents/IncidentConfidence.h"
#include "incidents/IncidentKind.h"
#include "incidents/IncidentObservation.h"
#include "incidents/IncidentResolutionState.h"
#include "incidents/IncidentSeverity.h"
#include "incidents/IncidentTransition.h"
#include "incidents/PerformanceIncident.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace incidentrecordstest {

namespace {
// Fixed UTC instant, so each addSecs offset below is an exact second count in the expected
// durations.
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
}

TEST(IncidentVocabulary, RawValuesAreExact)
{
    EXPECT_EQ(IncidentKinds::fromRawValue(QStringLiteral("combined")), IncidentKind::combined);
    // Parsing is exact: an uppercase form, a form padded with a space on either side, and the
    // empty string are all rejected.
    for (const char* bad : { "CPU", " cpu", "", "cpu " })
        EXPECT_FALSE(IncidentKinds::fromRawValue(QString::fromLatin1(bad))) << bad;
    // Severity raw values 0 and 3 are rejected, while 1 parses and is labelled "Elevated".
    EXPECT_FALSE(IncidentSeverities::fromRawValue(0));
    EXPECT_FALSE(IncidentSeverities::fromRawValue(3));
    EXPECT_EQ(IncidentSeverities::label(*IncidentSeverities::fromRawValue(1)), QStringLiteral("Elevated"));
    // Confidence rejects 0, 4 and -1 but maps 3 to strong.
    for (std::int64_t bad : { 0, 4, -1 })
        EXPECT_FALSE(IncidentConfidences::fromRawValue(bad)) << bad;
    EXPECT_EQ(IncidentConfidences::fromRawValue(3), IncidentConfidence::strong);
    EXPECT_EQ(IncidentResolutionStates::label(IncidentResolutionState::interrupted), QStringLiteral("Monitoring ended"));
}

TEST(IncidentVocabulary, SeverityAndConfidenceAreOrdered)
{
    std::vector<IncidentSeverity> list { IncidentSeverity::warning, IncidentSeverity::critical, IncidentSeverity::warning };
    // max_element relies on operator< placing critical above warning, whatever the order in the
    // vector and however many warning entries there are.
    EXPECT_EQ(*std::max_element(list.begin(), list.end()), IncidentSeverity::critical);
    std::vector<IncidentSeverity> sorted { IncidentSeverity::critical, IncidentSeverity::warning };
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), IncidentSeverity::warning);
    EXPECT_LT(IncidentConfidence::limited, IncidentConfidence::moderate);
    EXPECT_LT(IncidentConfidence::moderate, IncidentConfidence::strong);
}

TEST(PerformanceIncident, DurationRules)
{
    PerformanceIncident open;
    open.id = 1;
    open.startedAt = t0;
    open.detectedAt = t0;
    // With no recovery start and no end, duration runs from startedAt to the given now, so it
    // keeps growing.
    EXPECT_DOUBLE_EQ(open.duration(t0.addSecs(100)), 100.0);
    EXPECT_GT(open.duration(t0.addSecs(200)), open.duration(t0.addSecs(100)));

    PerformanceIncident recovering = open;
    recovering.recoveryStartedAt = t0.addSecs(70);
    // A recovery start freezes the duration at recoveryStartedAt minus startedAt, here 70 s even
    // at now = 5000 s, while the incident still counts as active.
    EXPECT_DOUBLE_EQ(recovering.duration(t0.addSecs(5000)), 70.0);
    EXPECT_TRUE(recovering.isActive());
    EXPECT_TRUE(recovering.isRecovering());

    PerformanceIncident ended = recovering;
    ended.endedAt = t0.addSecs(300);
    // An end time takes precedence over the recovery start: 300 s, not 70. Since a recovery had
    // begun, the end counts as a confirmed recovery.
    EXPECT_DOUBLE_EQ(ended.duration(t0.addSecs(9000)), 300.0);
    EXPECT_TRUE(ended.hasConfirmedRecovery());
    EXPECT_FALSE(ended.wasInterrupted());

    PerformanceIncident backwards = open;
    // An end before the start clamps the duration to 0, and an end with no recovery start counts
    // as interrupted.
    backwards.endedAt = t0.addSecs(-10);
    EXPECT_DOUBLE_EQ(backwards.duration(t0), 0.0);
    EXPECT_TRUE(backwards.wasInterrupted());

    PerformanceIncident dismissed = ended;
    dismissed.dismissedAt = t0.addSecs(400);
    // Dismissal alone makes the records unequal, so equality compares more than the id.
    EXPECT_NE(dismissed, ended);
    EXPECT_EQ(dismissed.id, ended.id);
}

TEST(IncidentObservation, ThroughputCountsOnlyPositiveSpeeds)
{
    IncidentObservation o;
    o.uploadSpeed = -5;
    o.downloadSpeed = 1000;
    // Only positive speeds count: -5 + 1000 gives 1000, not 995.
    EXPECT_DOUBLE_EQ(o.networkBytesPerSecond(), 1000.0);
    o.downloadSpeed = -1;
    EXPECT_DOUBLE_EQ(o.networkBytesPerSecond(), 0.0);
    // A NaN speed also contributes nothing.
    o.uploadSpeed = std::nan("");
    EXPECT_DOUBLE_EQ(o.networkBytesPerSecond(), 0.0);

    // Timeline samples apply the same rule, giving 100 rather than 95.
    IncidentTimelineSample s;
    s.uploadSpeed = -5;
    s.downloadSpeed = 100;
    EXPECT_DOUBLE_EQ(s.networkBytesPerSecond(), 100.0);
}

TEST(IncidentTransition, EqualityCoversPayload)
{
    const ActiveIncidentState state { t0, IncidentKind::cpu, IncidentSeverity::warning };
    // Two ended transitions 1 s apart differ, so the date is part of equality.
    EXPECT_NE(IncidentTransition::ended(state, t0.addSecs(1)), IncidentTransition::ended(state, t0.addSecs(2)));
    EXPECT_EQ(IncidentTransition::changed(state), IncidentTransition::changed(state));
    // The same state under a different case is still unequal.
    EXPECT_NE(IncidentTransition::changed(state), IncidentTransition::recoveryCancelled(state));
    EXPECT_EQ(IncidentTransition::none(), IncidentTransition {});
}

} // namespace incidentrecordstest
