/*
 * Runs IncidentDetector over a real history database in a temporary directory, with
 * DatabaseIncidentPersistence between them and readings generated by ObservationStream. It then
 * reads the stored incidents back. One incident ends at a sampling gap and is described as
 * interrupted; the other ends with a confirmed recovery.
 */
#include "ObservationStream.h"
#include "QtPrinters.h"
#include "history/DatabaseManager.h"
#include "incidents/DatabaseIncidentPersistence.h"
#include "incidents/IncidentDetector.h"
#include "incidents/IncidentNarrativeBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace incidenttest;

// The detector over a real history database: how a stopped stream and a
// confirmed recovery read back.
TEST(DatabaseIncidentPersistence, GapEndReadsAsInterruptedAndRecoveryAsRecovered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DatabaseManager database(dir.filePath(QStringLiteral("history.sqlite")));
    ASSERT_TRUE(database.isOpen());
    DatabaseIncidentPersistence persistence(database);
    IncidentDetector detector(persistence, nullptr);
    ObservationStream stream;

    // Feeds count readings of the same value, each step seconds after the one before (10 by
    // default).
    const auto cycles = [&](const Reading& reading, int count, double step = 10) {
        for (int i = 0; i < count; ++i)
            detector.observe(stream.next(reading, step));
    };

    cycles(cpu(92), 8);      // opens at 60, goes on at 70
    cycles(cpu(92), 1, 600); // at 670, sampling had stalled: ends at 70 without a recovery
    cycles(cpu(10), 7);      // 680 … 740
    cycles(cpu(92), 7);      // opens at 810 (run from 750)
    cycles(cpu(10), 10);     // recovery from 820, confirmed at 910

    // Incidents come back newest first, so the recovered one is at index 0.
    const auto incidents = database.fetchIncidents();
    ASSERT_EQ(incidents.size(), 2u);
    const PerformanceIncident& recovered = incidents[0];
    const PerformanceIncident& interrupted = incidents[1];

    // The start is the first high reading at 0, before the incident opened at 60.
    EXPECT_EQ(interrupted.startedAt, at(0));
    EXPECT_EQ(interrupted.endedAt, at(70));
    EXPECT_TRUE(interrupted.wasInterrupted());
    const auto interruptedNarrative = IncidentNarrativeBuilder::build(interrupted, {}, at(2000), 8);
    EXPECT_EQ(interruptedNarrative.resolutionState, IncidentResolutionState::interrupted);
    EXPECT_EQ(interruptedNarrative.resolutionDetail,
              QStringLiteral("Monitoring stopped after 1m 10s. Corvanta did not record the 90-second stable window "
                             "required to confirm recovery."));

    // It started at the run's first high reading (750), was detected at 810 and ended where
    // recovery began.
    EXPECT_EQ(recovered.startedAt, at(750));
    EXPECT_EQ(recovered.detectedAt, at(810));
    EXPECT_EQ(recovered.endedAt, at(820));
    EXPECT_EQ(recovered.recoveryStartedAt, at(820));
    EXPECT_TRUE(recovered.hasConfirmedRecovery());
    EXPECT_EQ(IncidentNarrativeBuilder::build(recovered, {}, at(2000), 8).resolutionState,
              IncidentResolutionState::recovered);
}
