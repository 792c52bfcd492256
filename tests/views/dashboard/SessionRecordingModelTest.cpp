// The recording bar's logic on a real temporary history database.
#include "views/dashboard/SessionRecordingModel.h"

#include "history/DatabaseManager.h"
#include "support/DiskLimit.h"
#include "support/FakeClock.h"

#include "app/QtPrinters.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SessionRecording : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // 2025-10-09 08:53:20 UTC.
    testsupport::FakeClock clock;
    DatabaseManager database { folder.filePath(QStringLiteral("history.sqlite")) };
};

} // namespace

TEST_F(SessionRecording, BlankNameStartsADatedSessionAndTheClockFollowsTheStore)
{
    SessionRecordingModel model(database);
    model.appear();
    EXPECT_FALSE(model.isRecording());

    model.setSessionName(QStringLiteral("  \t "));
    ASSERT_TRUE(model.startRecording());
    EXPECT_TRUE(model.isRecording());
    EXPECT_EQ(model.sessionName(), "Session Oct 9, 08:53");
    EXPECT_EQ(database.activeSessionName(), "Session Oct 9, 08:53");
    EXPECT_EQ(model.clockText(), "00:00");

    clock.advance(65.4);
    model.tick();
    EXPECT_EQ(model.clockText(), "01:05");
    clock.advance(3599 - 65.4);
    model.tick();
    EXPECT_EQ(model.clockText(), "59:59");
    clock.advance(1);
    model.tick();
    EXPECT_EQ(model.clockText(), "60:00");
    clock.advance(125);
    model.tick();
    EXPECT_EQ(model.clockText(), "62:05");

    // The popover opens again: a new bar picks the recording up.
    SessionRecordingModel reopened(database);
    reopened.appear();
    EXPECT_TRUE(reopened.isRecording());
    EXPECT_EQ(reopened.sessionName(), "Session Oct 9, 08:53");
    EXPECT_EQ(reopened.clockText(), "62:05");
}

TEST_F(SessionRecording, NextTickFallsJustPastTheSessionsNextSecond)
{
    SessionRecordingModel model(database);
    ASSERT_TRUE(model.startRecording());
    const int margin = SessionRecordingModel::kTickMargin;
    EXPECT_EQ(model.msUntilNextSecond(), 1000 + margin);
    // Milliseconds of clock moved since the last reading, and the wait then.
    const std::pair<int, int> cases[] = {
        { 613, 387 + margin }, { 2367, 20 + margin }, { 20, 1000 + margin }, { 999, 1 + margin },
        { 59'002, 999 + margin },
        // A clock set back before the session's start still waits for a whole second.
        { -65'251, 250 + margin },
    };
    for (const auto& [moved, wait] : cases) {
        clock.setNow(clock.now().addMSecs(moved));
        model.tick();
        EXPECT_EQ(model.msUntilNextSecond(), wait) << moved << " " << model.clockText().toStdString();
    }
}

TEST_F(SessionRecording, NameIsTrimmedOfBlanksButNotOfLineBreaks)
{
    EXPECT_EQ(SessionRecordingModel::trimmedName(QStringLiteral("\u00A0 Build run\t ")), "Build run");
    EXPECT_EQ(SessionRecordingModel::trimmedName(QStringLiteral("\nBuild\n")), "\nBuild\n");

    SessionRecordingModel model(database);
    model.setSessionName(QStringLiteral("  Build run "));
    ASSERT_TRUE(model.startRecording());
    EXPECT_EQ(model.sessionName(), "Build run");
    EXPECT_EQ(database.activeSessionName(), "Build run");
}

TEST_F(SessionRecording, StopExportsTheStoredSessionAndKeepsTheName)
{
    SessionRecordingModel model(database);
    model.setSessionName(QStringLiteral("Render"));
    ASSERT_TRUE(model.startRecording());
    const std::int64_t id = *database.activeSessionId();

    const auto exported = model.stopRecording();
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->sessionId, id);
    EXPECT_EQ(exported->sessionName, "Render");
    EXPECT_EQ(exported->csvText, "No data");
    EXPECT_FALSE(model.isRecording());
    EXPECT_FALSE(database.isRecording());
    EXPECT_EQ(model.sessionName(), "Render");

    // Stopping with nothing recorded exports nothing.
    EXPECT_FALSE(model.stopRecording());
}

TEST_F(SessionRecording, RefusedStartStaysIdleAndSaysWhy)
{
    // A database that cannot open refuses every session.
    DatabaseManager broken(folder.path()); // a folder, not a file
    SessionRecordingModel model(broken);
    model.appear();
    model.setSessionName(QStringLiteral("Render"));
    EXPECT_FALSE(model.startRecording());
    EXPECT_FALSE(model.isRecording());
    EXPECT_EQ(model.sessionName(), "Render");
    EXPECT_FALSE(model.errorText().isEmpty());

    // A successful start clears the message.
    SessionRecordingModel working(database);
    working.setErrorText(QStringLiteral("old"));
    ASSERT_TRUE(working.startRecording());
    EXPECT_TRUE(working.errorText().isEmpty());
}

// A start refused while the store keeps nothing says so until the store
// tells that it keeps history again; a message of another failure stays.
TEST_F(SessionRecording, AStartRefusedForKeepingNothingIsSaidUntilHistoryIsKeptAgain)
{
    testsupport::DiskLimit disk;
    const auto store = disk.openFull(folder.filePath(QStringLiteral("full.sqlite")));
    ASSERT_EQ(store->historyKeeping().obstacle, HistoryKeeping::Obstacle::diskFull);
    const auto writeARow = [&] {
        store->insertSnapshot(1, 2, 3, 4, 5, 6, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {}, {}, 0,
                              {}, 0, clock.now());
    };

    SessionRecordingModel refused(*store);
    refused.appear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused.startRecording());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused.errorText(), "Recording could not start. History is not being kept. The disk is full.");
    SessionRecordingModel otherFailure(*store);
    otherFailure.setErrorText(QStringLiteral("Could not save \u201Cx.csv\u201D. No space left on device."));

    disk.makeRoom();
    writeARow();
    ASSERT_TRUE(store->historyKeeping().isKept());
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused.errorText().isEmpty(); }));
    EXPECT_EQ(otherFailure.errorText(), "Could not save \u201Cx.csv\u201D. No space left on device.");

    // And the store takes the session now.
    EXPECT_TRUE(refused.startRecording());
    refused.stopRecording();
}
