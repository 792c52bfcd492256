/*
 * Drives ExtendedProcessViewModel over a MonitorHarness. A test publishes a sample into the
 * monitor's process list and processes events, so the model has reacted before its row menus,
 * pending action, confirmation and notice are read. Quitting takes two steps: chooseQuit, then
 * confirmPendingAction or cancelPendingAction. Only a confirmation reaches the ProcessSignaller
 * that the test installs as the shared one. Before it signals, the model re-checks the pid against
 * the latest sample and against a live look-up, by name and start time. Each outcome becomes a
 * notice that stays until dismissNotice, and other tests cover refusals, hand-over of a selection
 * by name, and which metric an insight asks about.
 */
#include "monitoring/MonitorHarness.h"
#include "platform/ProcessSignaller.h"
#include "views/processes/ExtendedProcessViewModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace monitortest;

namespace {

// Reports a fixed own pid of 4242, so a listed 4242 counts as the model's own process. Live
// look-ups are answered from the live map. Every signal request is recorded in sent and returns
// failWith: 0 for success, or an errno value that the model turns into a notice.
class FakeSignaller final : public ProcessSignaller {
public:
    std::int64_t ownPid() const override { return 4242; }
    std::optional<LiveProcess> inspect(std::int64_t pid) override
    {
        const auto found = live.find(pid);
        if (found == live.end())
            return std::nullopt;
        return found->second;
    }
    int sendSignal(std::int64_t pid, int signal) override
    {
        sent.push_back({ pid, signal });
        return failWith;
    }

    // Maps a pid to the name and start time that a live look-up returns for it.
    std::map<std::int64_t, LiveProcess> live;
    // Each (pid, signal) pair in the order it was requested, including requests whose result was a
    // failure, because the push happens before failWith is returned.
    std::vector<std::pair<std::int64_t, int>> sent;
    // 0 makes every signal succeed; a test sets an errno value here to choose the failure the
    // model must report.
    int failWith = 0;
};

// Installs a signaller as the shared one for this object's lifetime and resets the shared pointer
// to null when the object goes, so no later test reaches a signaller that has left scope. Because
// it is declared after the signaller, it is destroyed first.
struct InstalledSignaller {
    explicit InstalledSignaller(ProcessSignaller* signaller) { ProcessSignaller::setShared(signaller); }
    ~InstalledSignaller() { ProcessSignaller::setShared(nullptr); }
};

// The start time defaults to 77, the same as the live entries, so the sample and the live look-up
// agree unless a case sets them apart (the viewer lives at 99).
ProcessDetail listed(qint64 id, const char* name, double cpu = 1, double ram = 1, std::uint64_t start = 77)
{
    ProcessDetail detail = process(id, name, cpu, ram);
    detail.startTime = start;
    return detail;
}

// Members initialise in declaration order: the harness first, then the monitor it starts, then the
// model bound to that monitor. Reordering them would bind the model to a reference that is not yet
// set.
class ProcessesModelTest : public ::testing::Test {
protected:
    // Replaces the monitor's whole list and processes events, so the model's response to the new
    // sample has run before the test reads it.
    void publish(const QList<ProcessDetail>& processes)
    {
        monitor.allProcesses = processes;
        QCoreApplication::processEvents();
    }

    MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
    ExtendedProcessViewModel model { monitor };
};

} // namespace

TEST_F(ProcessesModelTest, QuitAndForceQuitSendTheirSignalsAfterConfirmation)
{
    FakeSignaller signaller;
    InstalledSignaller installed(&signaller);
    // This live entry matches the sample's name and start time, so a confirmation passes the
    // re-check.
    signaller.live[500] = { QStringLiteral("editor"), 77 };
    publish({ listed(500, "editor") });

    const auto menu = model.rowMenu(500);
    ASSERT_TRUE(menu);
    // A listed process that is neither the model's own nor protected gets no refusal, only the two
    // quit labels. Each label wraps the name in Unicode directional isolates.
    EXPECT_FALSE(menu->refusal);
    EXPECT_EQ(menu->quitLabel(), QStringLiteral("Quit \u2068editor\u2069"));
    EXPECT_EQ(menu->forceQuitLabel(), QStringLiteral("Force Quit \u2068editor\u2069"));

    // true asks for a force quit. The pending action holds the pid, the name from the sample and
    // the force flag, and the confirmation uses the force wording and the destructive button text.
    model.chooseQuit(500, true);
    ASSERT_EQ(model.pendingAction(), (PendingProcessAction { 500, QStringLiteral("editor"), true }));
    EXPECT_EQ(model.confirmation().title, QStringLiteral("Force quit \u2068editor\u2069?"));
    EXPECT_EQ(model.confirmation().destructiveButton, QStringLiteral("Force Quit"));
    EXPECT_EQ(model.confirmation().message, QStringLiteral("\u200E\u2068editor\u2069 will be stopped immediately and will not get a "
                                                           "chance to save. Any unsaved work in it will be lost."));
    // Confirming sends the signal and clears the pending action. Since sendSignal returned 0, no
    // notice is raised.
    model.confirmPendingAction();
    EXPECT_FALSE(model.pendingAction());
    EXPECT_FALSE(model.notice());

    model.chooseQuit(500, false);
    EXPECT_EQ(model.confirmation().title, QStringLiteral("Quit \u2068editor\u2069?"));
    EXPECT_EQ(model.confirmation().message,
              QStringLiteral("\u200E\u2068editor\u2069 will be asked to quit. Save your work in it first if you have not already."));
    // Cancelling drops the pending action without signalling, so the count stays at the one force
    // quit.
    model.cancelPendingAction();
    EXPECT_TRUE(signaller.sent.size() == 1);
    model.chooseQuit(500, false);
    model.confirmPendingAction();
    // Force quit sent 9 and plain quit sent 15, the POSIX SIGKILL and SIGTERM numbers on Linux, in
    // the order they were confirmed.
    EXPECT_EQ(signaller.sent, (std::vector<std::pair<std::int64_t, int>> { { 500, 9 }, { 500, 15 } }));
    EXPECT_EQ(model.rowMenu(500)->name, QStringLiteral("editor")); // the row stays until the next sample
}

TEST_F(ProcessesModelTest, QuitOutcomesBecomeNotices)
{
    FakeSignaller signaller;
    InstalledSignaller installed(&signaller);
    signaller.live[500] = { QStringLiteral("editor"), 77 };
    signaller.live[600] = { QStringLiteral("other"), 77 };
    signaller.live[700] = { QStringLiteral("viewer"), 99 }; // started again since the sample
    // Pid 600 is listed as daemon while the live look-up says other, so its re-check fails on the
    // name.
    publish({ listed(500, "editor"), listed(600, "daemon"), listed(700, "viewer") });

    struct Case {
        const char* what;
        std::function<void()> between; // after choosing, before confirming
        qint64 pid;
        const char* name;
        int failWith;
        ProcessNotice notice;
    };
    // Each notice quotes the name as it was when chosen. In the renamed case it still says editor,
    // even though the sample now lists pid 500 as renamed.
    const Case cases[] = {
        { "gone from the list", [&] { publish({ listed(600, "daemon"), listed(700, "viewer") }); }, 500, "editor", 0,
          { QStringLiteral("Nothing was quit"), QStringLiteral("\u200E\u2068editor\u2069 is no longer running as process 500.") } },
        { "identifier listed under another name",
          [&] { publish({ listed(500, "renamed"), listed(600, "daemon"), listed(700, "viewer") }); }, 500, "editor", 0,
          { QStringLiteral("Nothing was quit"), QStringLiteral("\u200E\u2068editor\u2069 is no longer running as process 500.") } },
        // The live re-check finds another process behind the identifier.
        { "live process has another name", [] {}, 600, "daemon", 0,
          { QStringLiteral("Nothing was quit"), QStringLiteral("\u200E\u2068daemon\u2069 is no longer running as process 600.") } },
        { "live process started again", [] {}, 700, "viewer", 0,
          { QStringLiteral("Nothing was quit"), QStringLiteral("\u200E\u2068viewer\u2069 is no longer running as process 700.") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restores the full sample first, so a list changed by the previous case does
        // not leak into the next choice.
        publish({ listed(500, "editor"), listed(600, "daemon"), listed(700, "viewer") });
        signaller.failWith = c.failWith;
        model.chooseQuit(c.pid, false);
        c.between();
        model.confirmPendingAction();
        EXPECT_EQ(model.notice(), c.notice);
        model.dismissNotice();
        EXPECT_FALSE(model.notice());
    }
    // None of the four cases reaches sendSignal: each one stops at the re-check.
    EXPECT_TRUE(signaller.sent.empty());

    // A refused signal by the system: the permission wording.
    publish({ listed(500, "editor") });
    // EPERM from the signal call gives the could-not-quit title with the permission wording.
    signaller.failWith = EPERM;
    model.chooseQuit(500, false);
    model.confirmPendingAction();
    ASSERT_TRUE(model.notice());
    EXPECT_EQ(model.notice()->title, QStringLiteral("Could not quit \u2068editor\u2069"));
    EXPECT_TRUE(model.notice()->message.contains(QStringLiteral("did not allow Corvanta to quit \u2068editor\u2069")));
    model.dismissNotice();

    // The process ended between the re-check and the signal.
    signaller.failWith = ESRCH;
    // ESRCH means the process ended after the re-check passed. The notice is the same as for a
    // process gone from the list, here reached through a force quit.
    model.chooseQuit(500, true);
    model.confirmPendingAction();
    EXPECT_EQ(model.notice(), (ProcessNotice { QStringLiteral("Nothing was quit"),
                                               QStringLiteral("\u200E\u2068editor\u2069 is no longer running as process 500.") }));
    model.dismissNotice();

    // Any other failure keeps the system's code.
    signaller.failWith = EIO;
    // Any other code, here EIO, falls through to the general message that
    // ProcessControl::failureMessage builds from the name and the code.
    model.chooseQuit(500, false);
    model.confirmPendingAction();
    ASSERT_TRUE(model.notice());
    EXPECT_EQ(model.notice()->title, QStringLiteral("Could not quit \u2068editor\u2069"));
    EXPECT_EQ(model.notice()->message, ProcessControl::failureMessage(QStringLiteral("editor"), EIO));
}

TEST_F(ProcessesModelTest, RefusedProcessesExplainWhyInsteadOfOfferingQuit)
{
    FakeSignaller signaller;
    InstalledSignaller installed(&signaller);
    publish({ listed(1, "init"), listed(4242, "corvanta"), listed(900, "gnome-shell") });

    // A pid absent from the sample has no row, and so no menu at all.
    EXPECT_FALSE(model.rowMenu(12345)); // not listed: no menu
    // 4242 is the signaller's own pid, so the model refuses to quit itself.
    const auto own = model.rowMenu(4242);
    ASSERT_TRUE(own && own->refusal);
    EXPECT_EQ(own->refusalLabel(), QStringLiteral("This is Corvanta"));
    // This listed name is treated as protected, so its menu carries a refusal in place of quit
    // items.
    const auto shell = model.rowMenu(900);
    ASSERT_TRUE(shell && shell->refusal);
    EXPECT_EQ(shell->refusalLabel(), QStringLiteral("Protected system process"));

    // chooseQuit on a refused row sets no pending action, so it can never be confirmed.
    model.chooseQuit(900, true); // not offered, and ignored
    EXPECT_FALSE(model.pendingAction());
    // explainRefusal turns the row's refusal into a notice that the user dismisses.
    model.explainRefusal(900);
    ASSERT_TRUE(model.notice());
    EXPECT_EQ(model.notice()->title, QStringLiteral("Protected system process"));
    EXPECT_TRUE(model.notice()->message.startsWith(QStringLiteral("\u200E\u2068gnome-shell\u2069 is a core part of ")));
    // Pid 1 gets the same protected-process title, and no case in this test sends a signal.
    model.explainRefusal(1);
    EXPECT_EQ(model.notice()->title, QStringLiteral("Protected system process"));
    EXPECT_TRUE(signaller.sent.empty());
}

TEST_F(ProcessesModelTest, TheLiveRecheckRefusesAChildWhoseIdentifierNowNamesAnotherProgram)
{
    // A real child process is the target here, and the test installs no signaller of its own.
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    // The sample says the identifier belongs to "editor"; the live process is sleep.
    publish({ listed(pid, "editor", 1, 1, 0) });
    model.chooseQuit(pid, true);
    model.confirmPendingAction();
    ASSERT_TRUE(model.notice());
    EXPECT_EQ(model.notice()->title, QStringLiteral("Nothing was quit"));
    EXPECT_EQ(model.notice()->message,
              QStringLiteral("\u200E\u2068editor\u2069 is no longer running as process ") + QString::number(pid) + QLatin1Char('.'));
    EXPECT_EQ(child.state(), QProcess::Running);
    // The child does not finish within 100 ms, which shows that no signal reached it.
    EXPECT_FALSE(child.waitForFinished(100)); // still alive: nothing was sent

    model.dismissNotice();
    // Listed under its real name it is signalled.
    publish({ listed(pid, "sleep", 1, 1, 0) });
    model.chooseQuit(pid, false);
    model.confirmPendingAction();
    EXPECT_FALSE(model.notice());
    EXPECT_TRUE(child.waitForFinished(3000));
    // QProcess reports a process ended by a signal as a crash exit, so this shows the quit signal
    // ended it rather than a normal exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

TEST_F(ProcessesModelTest, HandOverSelectsTheFirstProcessOfThatExactNameOrWaits)
{
    // Two exact matches and one that differs only in letter case: the hand-over must match case
    // and take the first listed, pid 11.
    publish({ listed(10, "Editor"), listed(11, "editor"), listed(12, "editor") });
    // Search text and combined mode are set first, so the test can show that the hand-over leaves
    // them as they were.
    model.setSearchText(QStringLiteral("zzz"));
    model.setViewMode(ProcessViewMode::combined);

    // Setting the monitor's requested selection starts the hand-over once events run, and a
    // fulfilled request is cleared back to nullopt.
    monitor.requestedProcessSelection = std::optional<QString>(QStringLiteral("editor"));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.selectedProcessID(), 11);
    EXPECT_FALSE(monitor.requestedProcessSelection.get());
    EXPECT_EQ(model.viewMode(), ProcessViewMode::combined); // mode and search untouched
    EXPECT_EQ(model.searchText(), QStringLiteral("zzz"));

    // Not listed yet: stays pending until the view appears again.
    monitor.requestedProcessSelection = std::optional<QString>(QStringLiteral("late"));
    // No process is named late yet, so the selection stays on 11 and the request stays pending on
    // the monitor.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.selectedProcessID(), 11);
    EXPECT_EQ(monitor.requestedProcessSelection.get(), QStringLiteral("late"));
    publish({ listed(10, "Editor"), listed(20, "late") });
    // handOverSelection retries the pending request against the new sample, as when the view
    // appears again, and clears it once it is met.
    model.handOverSelection();
    EXPECT_EQ(model.selectedProcessID(), 20);
    EXPECT_FALSE(monitor.requestedProcessSelection.get());
}

TEST_F(ProcessesModelTest, TheInsightPageAsksAboutCpuOnlyWhenMemoryShareIsBelowIt)
{
    // CPU 40 against memory 3: the memory share is below the CPU share, so the insight asks about
    // CPU, shown with one decimal as 40.0%.
    const SelectedInsight cpu = ExtendedProcessViewModel::insightFor(listed(1, "busy", 40, 3));
    EXPECT_EQ(cpu.type(), InsightMetricType::processCPU(QStringLiteral("busy")));
    EXPECT_EQ(cpu.usageString(), QStringLiteral("40.0%"));
    EXPECT_EQ(cpu.contextMode(), InsightContextMode::live);
    // With shares of 5 and 5, memory is not below CPU, so the insight asks about RAM.
    const SelectedInsight equal = ExtendedProcessViewModel::insightFor(listed(1, "even", 5, 5));
    EXPECT_EQ(equal.type(), InsightMetricType::processRAM(QStringLiteral("even")));
    EXPECT_EQ(equal.usageString(), QStringLiteral("5.0%"));

    publish({ listed(7, "page") });
    model.selectProcess(7);
    EXPECT_EQ(model.selectedProcess()->name, QStringLiteral("page"));
    // An empty sample drops the selected process's details but keeps its id of 7, so the page
    // empties rather than closing.
    publish({});
    EXPECT_FALSE(model.selectedProcess()); // gone: the page empties
    EXPECT_EQ(model.selectedProcessID(), 7);
}
