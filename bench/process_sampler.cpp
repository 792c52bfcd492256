// The process sampler against the floor of what any /proc reader must do:
// list /proc and open and read every process's stat and comm files (relative
// to the open /proc folder, one read() each into a stack buffer). Each is
// measured at today's process count and with 500 extra idle processes.

#include "monitoring/ProcessMonitor.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Idle children (sleep 600) that die with this process.
class IdleChildren {
public:
    ~IdleChildren() { resize(0); }

    // Shrinking kills the newest children and reaps each one, so no zombies stay in /proc to be
    // counted. Growing forks; if fork fails it stops early, leaving fewer than asked.
    void resize(std::size_t count)
    {
        while (m_pids.size() > count) {
            const pid_t pid = m_pids.back();
            m_pids.pop_back();
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        while (m_pids.size() < count) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                char sleep[] = "sleep";
                char seconds[] = "600";
                char* argv[] = { sleep, seconds, nullptr };
                ::execvp(sleep, argv);
                ::_exit(127);
            }
            if (pid < 0)
                break;
            m_pids.push_back(pid);
        }
    }

private:
    std::vector<pid_t> m_pids;
};

// A global, so children persist between benchmarks that ask for the same count.
IdleChildren g_children;

// One read only: true when it returned at least one byte. The path is resolved relative to the
// open /proc folder.
bool readFile(int procFd, const char* path, char* buffer, std::size_t size)
{
    const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::read(fd, buffer, size);
    ::close(fd);
    return n > 0;
}

void BM_Floor(benchmark::State& state)
{
    g_children.resize(static_cast<std::size_t>(state.range(0)));
    std::size_t processes = 0;
    for (auto _ : state) {
        processes = 0;
        DIR* dir = ::opendir("/proc");
        const int procFd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            // Only names starting with 1–9 are process IDs; this skips ".", ".." and other
            // non-numeric entries.
            if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
                continue;
            // Room for the name plus "/stat" or "/comm" and the terminator.
            char path[sizeof entry->d_name + 8];
            char buffer[2048];
            std::snprintf(path, sizeof path, "%s/stat", entry->d_name);
            bool ok = readFile(procFd, path, buffer, sizeof buffer);
            std::snprintf(path, sizeof path, "%s/comm", entry->d_name);
            // comm is read even when stat failed, and the process counts only if both reads
            // worked.
            ok = readFile(procFd, path, buffer, sizeof buffer) && ok;
            benchmark::DoNotOptimize(buffer);
            processes += ok;
        }
        ::closedir(dir);
    }
    state.counters["processes"] = static_cast<double>(processes);
}

void BM_Sampler(benchmark::State& state)
{
    g_children.resize(static_cast<std::size_t>(state.range(0)));
    ProcessMonitor monitor;
    std::size_t processes = 0;
    for (auto _ : state) {
        const auto list = monitor.getAllProcesses(true);
        processes = static_cast<std::size_t>(list.size());
        benchmark::DoNotOptimize(list.constData());
    }
    state.counters["processes"] = static_cast<double>(processes);
}

} // namespace

// Registered in this order, so the 500 children are forked for the floor run and reused unchanged
// by the sampler run that follows.
BENCHMARK(BM_Floor)->Arg(0)->ArgName("extra")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sampler)->Arg(0)->ArgName("extra")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)->Arg(500)->ArgName("extra")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sampler)->Arg(500)->ArgName("extra")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reaps the children before returning, as the destructor would.
    g_children.resize(0);
    return 0;
}
