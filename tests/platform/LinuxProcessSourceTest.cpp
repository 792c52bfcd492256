#include "platform/linux/LinuxProcessSource.h"
#include "platform/linux/ProcStat.h"

#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

TEST(ProcStat, ReadsTheFieldsAfterTheLastParenthesis)
{
    const auto stat = ProcStat::parse("77 (a) b) (c) S 1 77 77 0 -1 4194560 9 0 0 0 120 30 0 0 20 0 4 0 5555 "
                                      "123456 321 18446744073709551615 1 2 3\n");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->state, 'S');
    EXPECT_FALSE(stat->hasEnded());
    EXPECT_EQ(stat->userTicks, 120u);
    EXPECT_EQ(stat->systemTicks, 30u);
    EXPECT_EQ(stat->threads, 4);
    EXPECT_EQ(stat->startTime, 5555u);
    EXPECT_EQ(stat->residentPages, 321u);

    const char* broken[] = {
        "",
        "77 (name S 1 2 3",                                                          // no closing parenthesis
        ") 77 (x S 1 77 77 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 1 1 1",                  // ')' before '('
        "77 (x) S 1 77 77 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 1 1",                      // ends before rss
        "77 (x) S 1 77 77 0 -1 0 0 0 0 0 1x 1 0 0 20 0 1 0 1 1 1",                   // utime not a number
        "77 (x) S 1 77 77 0 -1 0 0 0 0 0 1 1 0 0 20 0 -1 0 1 1 1",                   // negative threads
        "77 (x) S 1 77 77 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 1 1 -1",                   // negative rss
        "77 (x) S 1 77 77 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 1 1 99999999999999999999", // out of range
    };
    for (const char* line : broken)
        EXPECT_FALSE(ProcStat::parse(line)) << line;

    for (const char ended : { 'Z', 'X', 'x' }) {
        const std::string line = std::string("9 (z) ") + ended + " 1 9 9 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 7 0 0\n";
        const auto zombie = ProcStat::parse(line);
        ASSERT_TRUE(zombie) << line;
        EXPECT_TRUE(zombie->hasEnded()) << line;
    }
}

TEST(ProcessSource, ListedName)
{
    using namespace std::string_literals;
    const struct {
        std::string raw;
        const char* name;
    } cases[] = {
        { "bash\n"s, "bash" },
        { "  spaced out \n"s, "spaced out" },
        { "cut\0rest"s, "cut" },
        { "\n"s, "pid-12" },
        { ""s, "pid-12" },
        { "\0name"s, "pid-12" },
        { "bad\xff"s, "bad\xef\xbf\xbd" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessSource::listedName(12, c.raw), QString::fromUtf8(c.name)) << c.raw;
}

TEST(LinuxProcessSource, MissingProcFolder)
{
    testsupport::FixtureRoot root;
    LinuxProcessSource source(root.path(), 4096, 100);
    std::vector<std::int64_t> pids { 1, 2 };
    EXPECT_FALSE(source.listPids(pids));
    EXPECT_TRUE(pids.empty());
    EXPECT_FALSE(source.read(1));
}

TEST(LinuxProcessSource, SkipsNonProcessEntriesAndVanishedProcesses)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-b/proc-basic"));
    root.write("proc/0123/stat", "not a pid folder");
    LinuxProcessSource source(root.path(), 4096, 100);
    std::vector<std::int64_t> pids;
    ASSERT_TRUE(source.listPids(pids));
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(pids, (std::vector<std::int64_t> { 100, 200, 300, 400, 500, 600, 701 }));
    EXPECT_FALSE(source.read(600)); // comm without stat: gone mid-read
    EXPECT_FALSE(source.read(999));
    EXPECT_FALSE(source.read(0));
    EXPECT_DOUBLE_EQ(source.physicalMemory(), 16000000.0 * 1024.0);

    // Resident pages that overflow a byte count make the task unusable.
    root.write("proc/702/comm", "big\n");
    root.write("proc/702/stat", "702 (big) S 1 1 1 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 1 1 18446744073709551615\n");
    const auto big = source.read(702);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->name, "big"); // from stat, without comm's line feed
    EXPECT_FALSE(big->task);
}

TEST(LinuxProcessSource, FollowsAProcessOfThisMachineUntilItEnds)
{
    // A child that waits to be ended: read on two scans (the second from the
    // stat file kept open), then ended and reaped, it is gone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    LinuxProcessSource source;
    for (int scan = 0; scan < 2; ++scan) {
        std::vector<std::int64_t> pids;
        ASSERT_TRUE(source.listPids(pids));
        EXPECT_NE(std::find(pids.begin(), pids.end(), std::int64_t(child)), pids.end());
        const auto reading = source.read(child);
        ASSERT_TRUE(reading);
        ASSERT_TRUE(reading->task);
        EXPECT_EQ(reading->task->threads, 1);
        EXPECT_GT(reading->task->residentBytes, 0u);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(source.read(child));
    std::vector<std::int64_t> pids;
    ASSERT_TRUE(source.listPids(pids));
    EXPECT_EQ(std::find(pids.begin(), pids.end(), std::int64_t(child)), pids.end());
    EXPECT_FALSE(source.read(child));
}

namespace {

// A stat line of a sleeping process with this name and start time.
QByteArray statLine(std::int64_t pid, const std::string& name, std::uint64_t startTime)
{
    return QByteArray::fromStdString(std::to_string(pid) + " (" + name + ") S 1 1 1 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 "
                                     + std::to_string(startTime) + " 1 1\n");
}

std::string nameOf(LinuxProcessSource& source, std::int64_t pid)
{
    const auto reading = source.read(pid);
    return reading ? std::string(reading->name) : std::string("<gone>");
}

} // namespace

TEST(LinuxProcessSource, CompletesANameTheKernelCutShort)
{
    using namespace std::string_literals;
    const struct {
        std::string shortName;
        std::optional<std::string> cmdline; // none: no such file
        std::optional<std::string> exe;     // the link's target; none: no link
        std::string name;
    } cases[] = {
        { "at-spi-bus-laun", "/usr/libexec/at-spi-bus-launcher\0--launch-immediately\0"s, std::nullopt,
          "at-spi-bus-launcher" },
        { "xdg-desktop-por", "xdg-desktop-portal-gtk\0"s, "/usr/libexec/xdg-desktop-portal-gtk", "xdg-desktop-portal-gtk" },
        // The first argument names something else: the executable's name.
        { "corvanta-long-b", "python3\0worker.py\0"s, "/opt/bin/corvanta-long-busy-worker (deleted)",
          "corvanta-long-busy-worker" },
        // Neither begins with the short name: it stays.
        { "Isolated Web Co", "/usr/lib/firefox-esr/firefox-esr\0-contentproc\0"s, "/usr/lib/firefox-esr/firefox-esr",
          "Isolated Web Co" },
        // A kernel thread: no command line, no executable.
        { "kworker/u8:2-ev", ""s, std::nullopt, "kworker/u8:2-ev" },
        // Nothing readable.
        { "systemd-journal", std::nullopt, std::nullopt, "systemd-journal" },
        // One argument without its ending zero (a rewritten command line).
        { "gnome-terminal-", "/usr/libexec/gnome-terminal-server"s, std::nullopt, "gnome-terminal-server" },
        // No file name is that long.
        { "systemd-timesyn", "/lib/systemd/systemd-timesyn" + std::string(300, 'c') + "\0"s, std::nullopt,
          "systemd-timesyn" },
        // Cut inside a character: the bytes still begin the full name.
        { "12345678901234\xc3", "/usr/bin/12345678901234\xc3\xa9-suite\0"s, std::nullopt, "12345678901234\xc3\xa9-suite" },
        // A shorter name was never cut: the command line is not asked.
        { "gnome-shell", "/usr/bin/gnome-shell-extra\0"s, std::nullopt, "gnome-shell" },
    };

    testsupport::FixtureRoot root;
    std::int64_t pid = 800;
    for (const auto& c : cases) {
        ++pid;
        const QString folder = QStringLiteral("proc/%1/").arg(pid);
        root.write(folder + QStringLiteral("stat"), statLine(pid, c.shortName, 5000));
        if (c.cmdline)
            root.write(folder + QStringLiteral("cmdline"), QByteArray::fromStdString(*c.cmdline));
        if (c.exe) {
            ASSERT_EQ(::symlink(c.exe->c_str(), QFile::encodeName(root.filePath(folder + QStringLiteral("exe")))), 0);
        }
    }
    LinuxProcessSource source(root.path(), 4096, 100);
    pid = 800;
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(source, ++pid), c.name) << c.shortName;
}

TEST(LinuxProcessSource, LooksANameUpOnceWhileItsProcessLives)
{
    testsupport::FixtureRoot root;
    root.write("proc/900/stat", statLine(900, "corvanta-long-b", 100));
    root.write("proc/900/cmdline", QByteArray("/opt/corvanta-long-busy-worker\0", 31));
    root.write("proc/1/stat", statLine(1, "systemd", 1));
    LinuxProcessSource source(root.path(), 4096, 100);
    std::vector<std::int64_t> pids;
    ASSERT_TRUE(source.listPids(pids));
    EXPECT_EQ(nameOf(source, 900), "corvanta-long-busy-worker");

    // Known: its command line is not read again.
    root.write("proc/900/cmdline", QByteArray("/opt/corvanta-long-batch\0", 25));
    ASSERT_TRUE(source.listPids(pids));
    EXPECT_EQ(nameOf(source, 900), "corvanta-long-busy-worker");

    // The same pid with another start time is another process.
    root.write("proc/900/stat", statLine(900, "corvanta-long-b", 200));
    EXPECT_EQ(nameOf(source, 900), "corvanta-long-batch");

    // The same process running another program (exec) has another short name.
    root.write("proc/900/stat", statLine(900, "corvanta-long-c", 200));
    root.write("proc/900/cmdline", QByteArray("/opt/corvanta-long-crunch\0", 26));
    EXPECT_EQ(nameOf(source, 900), "corvanta-long-crunch");

    // A process no longer listed is forgotten: a later one under its pid,
    // start time and short name is looked up afresh.
    root.remove("proc/900");
    ASSERT_TRUE(source.listPids(pids));
    root.write("proc/900/stat", statLine(900, "corvanta-long-c", 200));
    root.write("proc/900/cmdline", QByteArray("/opt/corvanta-long-cruncher\0", 28));
    ASSERT_TRUE(source.listPids(pids));
    EXPECT_EQ(nameOf(source, 900), "corvanta-long-cruncher");
}
