/*
 * Tests ProcessControl, which decides whether a process may be signalled and signals it only if
 * the live process still matches. FakeSignaller installs itself as the shared ProcessSignaller for
 * its lifetime, reports 4242 as its own pid, answers inspect() from the live map and records each
 * sendSignal() call. The first tests drive the refusal rules, send()'s checks and the message
 * texts through the fake. The later tests use the real shared signaller on child processes started
 * here: a sleep, a copy under a long name and an unreaped zombie.
 */
#include "monitoring/ProcessControl.h"

#include "common/ProcessNameText.h"
#include "monitoring/ProcessMonitor.h"
#include "platform/ProcessSignaller.h"
#include "platform/RunningSystem.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace processcontroltest {

namespace {

class FakeSignaller final : public ProcessSignaller {
public:
    // The destructor clears the shared signaller when the fake leaves scope, before the tests that
    // call ProcessSignaller::shared() for real.
    FakeSignaller() { ProcessSignaller::setShared(this); }
    ~FakeSignaller() override { ProcessSignaller::setShared(nullptr); }

    std::int64_t ownPid() const override { return 4242; }
    std::optional<LiveProcess> inspect(std::int64_t pid) override
    {
        const auto it = live.find(pid);
        if (it == live.end())
            return std::nullopt;
        return it->second;
    }
    int sendSignal(std::int64_t pid, int signal) override
    {
        sent.push_back({ pid, signal });
        // The call is recorded first, then the preset error is returned; with error set, send()
        // reports failed with that number.
        return error;
    }

    std::map<std::int64_t, LiveProcess> live;
    std::vector<std::pair<std::int64_t, int>> sent;
    int error = 0;
};

// The process as a fresh scan of the machine lists it.
std::optional<ProcessDetail> listedProcess(std::int64_t pid)
{
    // A fresh ProcessMonitor scans the machine on every call, so the result reflects the child's
    // current state.
    ProcessMonitor monitor;
    for (const auto& p : monitor.getAllProcesses(true)) {
        if (p.id == pid)
            return p;
    }
    return std::nullopt;
}

using Refusal = ProcessControl::Refusal;
using Outcome = ProcessControl::Outcome;

} // namespace

TEST(ProcessControl, RefusalRules)
{
    FakeSignaller fake;
    // Rule order, from the cases: ids 0, 1 and negative ids are refused as reserved even when the
    // name is protected (1 with a protected name). 4242, the fake's own id, is refused as own
    // process before its name is looked at. Otherwise the name must match exactly, so a longer
    // name sharing a protected prefix, and an empty name, pass.
    const struct {
        std::int64_t pid;
        const char* name;
        std::optional<Refusal> expected;
    } cases[] = {
        { 0, "kernel_task", Refusal::reservedPID() },
        { 1, "anything", Refusal::reservedPID() },
        { -7, "bash", Refusal::reservedPID() },
        { 1, "systemd", Refusal::reservedPID() },          // the identifier rule comes first
        { 4242, "WindowServer", Refusal::ownProcess() },   // then our own process
        { 300, "WindowServer", Refusal::protectedProcess(QStringLiteral("WindowServer")) },
        { 300, "launchd", Refusal::protectedProcess(QStringLiteral("launchd")) },
        { 300, "Xorg", Refusal::protectedProcess(QStringLiteral("Xorg")) },
        { 300, "Xwayland", Refusal::protectedProcess(QStringLiteral("Xwayland")) },
        { 300, "gnome-shell", Refusal::protectedProcess(QStringLiteral("gnome-shell")) },
        { 300, "systemd-logind", Refusal::protectedProcess(QStringLiteral("systemd-logind")) },
        { 300, "PipeWire", Refusal::protectedProcess(QStringLiteral("PipeWire")) },
        { 300, "wireplumber", Refusal::protectedProcess(QStringLiteral("wireplumber")) },
        { 300, "bash", std::nullopt },
        { 300, "systemd-journal", std::nullopt },
        { 300, "", std::nullopt },
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(ProcessControl::refusal(c.pid, name), c.expected) << c.pid << " " << c.name;
        EXPECT_EQ(ProcessControl::canSignal(c.pid, name), !c.expected.has_value()) << c.pid << " " << c.name;
    }
    // Pins the list at 27 names, of which the cases above check only eight.
    EXPECT_EQ(ProcessControl::protectedNames().size(), 27);
}

TEST(ProcessControl, SendChecksTheLiveProcessFirst)
{
    FakeSignaller fake;
    fake.live[500] = { QStringLiteral("editor"), 1000 };
    fake.live[600] = { QStringLiteral("other"), 2000 };

    // Refused: nothing is inspected or sent.
    EXPECT_EQ(ProcessControl::send(15, 1, QStringLiteral("editor")), Outcome::refused(Refusal::reservedPID()));
    EXPECT_EQ(ProcessControl::send(9, 4242, QStringLiteral("corvanta")), Outcome::refused(Refusal::ownProcess()));
    EXPECT_EQ(ProcessControl::send(9, 500, QStringLiteral("GDM")),
              Outcome::refused(Refusal::protectedProcess(QStringLiteral("GDM"))));

    // Gone, renamed (identifier reused) or restarted under the same name.
    EXPECT_EQ(ProcessControl::send(15, 700, QStringLiteral("editor")), Outcome::failed(ESRCH));
    EXPECT_EQ(ProcessControl::send(15, 600, QStringLiteral("editor")), Outcome::failed(ESRCH));
    EXPECT_EQ(ProcessControl::send(15, 500, QStringLiteral("editor"), 999), Outcome::failed(ESRCH));
    EXPECT_TRUE(fake.sent.empty());

    // With the start time omitted, as in the next call, only the name is compared with the live
    // process.
    EXPECT_EQ(ProcessControl::send(15, 500, QStringLiteral("editor"), 1000), Outcome::signalled());
    EXPECT_EQ(ProcessControl::send(9, 500, QStringLiteral("editor")), Outcome::signalled());
    ProcessDetail detail;
    detail.id = 600;
    detail.name = QStringLiteral("other");
    detail.startTime = 2000;
    // This overload takes id, name and startTime from the detail, so changing startTime to 2001
    // turns the same call into ESRCH.
    EXPECT_EQ(ProcessControl::send(15, detail), Outcome::signalled());
    detail.startTime = 2001;
    EXPECT_EQ(ProcessControl::send(15, detail), Outcome::failed(ESRCH));
    // Only the three matching sends reached the signaller, in the order they were made.
    EXPECT_EQ(fake.sent, (std::vector<std::pair<std::int64_t, int>> { { 500, 15 }, { 500, 9 }, { 600, 15 } }));

    fake.error = EPERM;
    EXPECT_EQ(ProcessControl::send(15, 500, QStringLiteral("editor")), Outcome::failed(EPERM));
}

TEST(ProcessControl, Texts)
{
    // The texts embed the running system's name, so the expected strings are built from it.
    const QString os = RunningSystem::name();
    EXPECT_FALSE(os.isEmpty());
    // Reserved and protected refusals share one menu label; only explanation() tells them apart.
    EXPECT_EQ(ProcessControl::menuLabel(Refusal::ownProcess()), QStringLiteral("This is Corvanta"));
    EXPECT_EQ(ProcessControl::menuLabel(Refusal::reservedPID()), QStringLiteral("Protected system process"));
    EXPECT_EQ(ProcessControl::menuLabel(Refusal::protectedProcess(QStringLiteral("WindowServer"))),
              QStringLiteral("Protected system process"));

    EXPECT_EQ(ProcessControl::explanation(Refusal::reservedPID()),
              QStringLiteral("This is a reserved system process. ") + os
                  + QStringLiteral(" manages it directly and Corvanta cannot quit it."));
    EXPECT_EQ(ProcessControl::explanation(Refusal::protectedProcess(QStringLiteral("gnome-shell"))),
              QStringLiteral("\u200E\u2068gnome-shell\u2069 is a core part of ") + os
                  + QStringLiteral(". Quitting it would sign you out or leave your computer in a broken state, so "
                                   "Corvanta will not do it."));
    EXPECT_EQ(ProcessControl::explanation(Refusal::ownProcess()),
              QStringLiteral("This is Corvanta itself. Use Quit Corvanta from the menu bar instead."));

    // The message depends on the error number passed: one number gives no-longer-running, one
    // gives not-allowed with the system's name, and another is reported as a number.
    EXPECT_EQ(ProcessControl::failureMessage(QStringLiteral("editor"), 3), QStringLiteral("\u200E\u2068editor\u2069 is no longer running."));
    EXPECT_EQ(ProcessControl::failureMessage(QStringLiteral("editor"), 1),
              os + QStringLiteral(" did not allow Corvanta to quit \u2068editor\u2069. It is likely owned by another user or "
                                  "protected by System Integrity Protection."));
    EXPECT_EQ(ProcessControl::failureMessage(QStringLiteral("editor"), 22),
              QStringLiteral("Corvanta could not quit \u2068editor\u2069. The system reported error 22."));
}

// The real signaller on a child this test starts itself.
TEST(ProcessControl, SignalsARealChildOnlyWhileItIsTheSameProcess)
{
    // A sleep of 30 s gives a real target that outlives every check below.
    QProcess child;
    child.start(QStringLiteral("sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(child.waitForStarted(5000));
    const std::int64_t pid = child.processId();

    const std::optional<ProcessDetail> listed = listedProcess(pid);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->name, QStringLiteral("sleep"));
    // A nonzero start time gives the start-time comparison below something real to compare
    // against.
    ASSERT_NE(listed->startTime, 0u);

    // A wrong name, then the right name with the start time off by one: both fail with ESRCH, and
    // the child is still running 100 ms later.
    EXPECT_EQ(ProcessControl::send(15, pid, QStringLiteral("sleepy")), Outcome::failed(ESRCH));
    EXPECT_EQ(ProcessControl::send(15, pid, listed->name, listed->startTime + 1), Outcome::failed(ESRCH));
    EXPECT_FALSE(child.waitForFinished(100));
    EXPECT_EQ(child.state(), QProcess::Running);

    EXPECT_EQ(ProcessControl::send(ProcessControl::kTerminate, *listed), Outcome::signalled());
    ASSERT_TRUE(child.waitForFinished(5000));
    // The child ended by the signal rather than by exiting, so QProcess reports CrashExit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Once it has been reaped, the identifier names no process of that start.
    EXPECT_EQ(ProcessControl::send(15, *listed), Outcome::failed(ESRCH));
}

// A program under a name longer than the kernel keeps is listed, checked and
// signalled by its full name.
TEST(ProcessControl, KnowsAProgramByItsFullName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The copied binary's name is longer than the short command name the kernel stores, so the
    // scan and inspect() must obtain the full name some other way.
    const QString program = folder.filePath(QStringLiteral("corvanta-long-busy-worker"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess child;
    child.start(program, { QStringLiteral("30") });
    ASSERT_TRUE(child.waitForStarted(5000));
    const std::int64_t pid = child.processId();

    const std::optional<ProcessDetail> listed = listedProcess(pid);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->name, QStringLiteral("corvanta-long-busy-worker"));
    const auto live = ProcessSignaller::shared().inspect(pid);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->name, listed->name);

    // The kernel's short name is not the process's name.
    EXPECT_EQ(ProcessControl::send(15, pid, QStringLiteral("corvanta-long-b"), listed->startTime), Outcome::failed(ESRCH));
    EXPECT_EQ(child.state(), QProcess::Running);
    EXPECT_EQ(ProcessControl::send(ProcessControl::kTerminate, *listed), Outcome::signalled());
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// A child that has ended but is not yet reaped keeps its entry and takes
// kill() without complaint; Force Quit must still find nothing to quit.
TEST(ProcessControl, AZombieIsNoLongerRunning)
{
    // The child blocks in pause() until a signal arrives; _exit ends it without running the
    // handlers and stdio flushes it inherited from the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    // The listing is taken while the child is alive, so it carries the real name and start time
    // used by send() below.
    const std::optional<ProcessDetail> listed = listedProcess(child);
    ASSERT_TRUE(listed);
    ASSERT_TRUE(ProcessSignaller::shared().inspect(child));

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    // Wait for the end without reaping: the child stays a zombie.
    siginfo_t info {};
    // WNOWAIT waits for the exit but leaves the child unreaped, so its pid stays a zombie entry.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(ProcessSignaller::shared().inspect(child));
    EXPECT_EQ(ProcessControl::send(ProcessControl::kKill, *listed), Outcome::failed(ESRCH));
    EXPECT_EQ(ProcessControl::failureMessage(listed->name, ESRCH),
              ProcessNameText::sentence(ProcessNameText::isolated(listed->name) + QStringLiteral(" is no longer running.")));

    int status = 0;
    // The final waitpid reaps the child so it does not outlive the test as a zombie.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

} // namespace processcontroltest
