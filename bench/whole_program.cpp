// The whole application on this machine: the built program runs offscreen
// with a given refresh frequency for a minute; the figures are the processor
// time it used (in all, per refresh cycle and as a share of one core once
// started), how often its threads went to sleep, and its peak resident memory.
//
// The processor time is exact: a task-clock counter attached to the program
// before it starts, inherited by every thread it creates and keeping the time
// of threads that have ended, read in nanoseconds. Where such counters are
// not allowed, the threads' own run times (/proc/<pid>/task/*/schedstat) are
// followed instead, which misses only the last moments of threads that end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/perf_event.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Seconds the program runs; CORVANTA_BENCH_SECONDS shortens or lengthens it.
double runSeconds()
{
    if (const char* text = std::getenv("CORVANTA_BENCH_SECONDS")) {
        const double value = std::strtod(text, nullptr);
        if (value >= 10)
            return value;
    }
    return 60;
}

// The share of the run after start-up over which the steady cost is taken.
constexpr double kWarmUpSeconds = 5;

// How often the threads' counters are read.
constexpr auto kPollInterval = std::chrono::milliseconds(1000);

fs::path programPath()
{
    // CORVANTA_BENCH_PROGRAM names another build's program, to compare two
    // builds in one run; else bench/bench_whole_program next to the build's corvanta.
    if (const char* other = std::getenv("CORVANTA_BENCH_PROGRAM"); other && *other)
        return other;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "corvanta";
}

// A software counter of the program and every thread it starts.
class InheritedCounter {
public:
    InheritedCounter(pid_t pid, std::uint64_t config)
    {
        perf_event_attr attr {};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_SOFTWARE;
        attr.config = config;
        attr.inherit = 1;
        m_fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
    }
    ~InheritedCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    InheritedCounter(const InheritedCounter&) = delete;
    InheritedCounter& operator=(const InheritedCounter&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    std::optional<double> value() const
    {
        std::uint64_t count = 0;
        if (m_fd < 0 || ::read(m_fd, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
            return std::nullopt;
        return static_cast<double>(count);
    }

private:
    int m_fd = -1;
};

// Reads one number after a label ("voluntary_ctxt_switches:") in a status file.
std::optional<double> statusValue(const fs::path& file, const std::string& label)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(label, 0) == 0)
            return std::stod(line.substr(label.size()));
    }
    return std::nullopt;
}

// Each thread's run time (ns) and voluntary context switches, kept per thread
// so that a thread that ends still counts with what it had at the last look.
class ThreadCounters {
public:
    explicit ThreadCounters(pid_t pid) : m_tasks("/proc/" + std::to_string(pid) + "/task") { }

    // False once the program has gone.
    bool look()
    {
        std::error_code error;
        fs::directory_iterator tasks(m_tasks, error);
        if (error)
            return false;
        for (const auto& task : tasks) {
            Thread& thread = m_threads[task.path().filename().string()];
            std::ifstream schedstat(task.path() / "schedstat");
            double runNs = 0;
            if (schedstat >> runNs)
                thread.runNs = runNs;
            if (const auto switches = statusValue(task.path() / "status", "voluntary_ctxt_switches:"))
                thread.voluntarySwitches = *switches;
        }
        return true;
    }

    double runNs() const
    {
        double total = 0;
        for (const auto& [tid, thread] : m_threads)
            total += thread.runNs;
        return total;
    }
    double voluntarySwitches() const
    {
        double total = 0;
        for (const auto& [tid, thread] : m_threads)
            total += thread.voluntarySwitches;
        return total;
    }
    std::size_t threadsSeen() const { return m_threads.size(); }

private:
    struct Thread {
        double runNs = 0;
        double voluntarySwitches = 0;
    };
    fs::path m_tasks;
    std::map<std::string, Thread> m_threads;
};

// VmHWM in megabytes.
std::optional<double> peakResidentMegabytes(pid_t pid)
{
    if (const auto kib = statusValue("/proc/" + std::to_string(pid) + "/status", "VmHWM:"))
        return *kib / 1024.0;
    return std::nullopt;
}

// Starts the program, held at the start until go() lets it run, so that
// counters can be attached before it has any thread of its own.
class Program {
public:
    explicit Program(const fs::path& home)
    {
        int gate[2];
        if (::pipe(gate) != 0)
            return;
        const std::string config = (home / "config").string();
        const std::string data = (home / "data").string();
        const std::string runtime = (home / "runtime").string();
        m_pid = fork();
        if (m_pid == 0) {
            ::close(gate[1]);
            char go = 0;
            if (::read(gate[0], &go, 1) != 1)
                _exit(126);
            ::close(gate[0]);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const std::string program = programPath().string();
            // Its output is not part of the figures.
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(gate[0]);
        m_gate = gate[1];
    }
    ~Program()
    {
        if (m_gate >= 0)
            ::close(m_gate);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return m_pid; }
    bool go()
    {
        const char byte = 1;
        const bool sent = m_gate >= 0 && ::write(m_gate, &byte, 1) == 1;
        if (m_gate >= 0)
            ::close(m_gate);
        m_gate = -1;
        return sent;
    }

private:
    pid_t m_pid = -1;
    int m_gate = -1;
};

// One reading of every figure at a moment of the run.
struct Reading {
    std::chrono::steady_clock::time_point time;
    double cpuNs = 0;
    double voluntarySwitches = 0;
    double allSwitches = 0;
};

void WholeProgram(benchmark::State& state, const char* refreshFrequency, double intervalSeconds)
{
    if (!fs::exists(programPath())) {
        state.SkipWithError("the corvanta program is not built");
        return;
    }
    for (auto _ : state) {
        char pattern[] = "/tmp/corvanta-bench-XXXXXX";
        const fs::path home = mkdtemp(pattern);
        fs::create_directories(home / "config" / "com.corvanta.app");
        fs::create_directories(home / "data");
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        {
            std::ofstream defaults(home / "config" / "com.corvanta.app" / "defaults.json");
            defaults << "{\"refreshFrequency\": \"" << refreshFrequency << "\"}\n";
        }

        std::optional<Reading> afterStart;
        std::optional<Reading> atEnd;
        std::optional<double> peak;
        double totalCpuNs = 0;
        bool exact = false;
        const double seconds = runSeconds();
        {
            Program program(home);
            if (program.pid() <= 0) {
                state.SkipWithError("the program could not be started");
                fs::remove_all(home);
                return;
            }
            const InheritedCounter taskClock(program.pid(), PERF_COUNT_SW_TASK_CLOCK);
            const InheritedCounter switches(program.pid(), PERF_COUNT_SW_CONTEXT_SWITCHES);
            exact = taskClock.isOpen();
            ThreadCounters threads(program.pid());
            const auto started = std::chrono::steady_clock::now();
            program.go();

            auto read = [&]() -> std::optional<Reading> {
                if (!threads.look())
                    return std::nullopt;
                Reading reading;
                reading.time = std::chrono::steady_clock::now();
                const std::optional<double> clock = taskClock.value();
                reading.cpuNs = clock ? *clock : threads.runNs();
                reading.voluntarySwitches = threads.voluntarySwitches();
                reading.allSwitches = switches.value().value_or(0);
                return reading;
            };
            // Look at the threads often, so that one that ends is counted
            // with nearly all it did.
            auto runUntil = [&](std::chrono::steady_clock::time_point end) {
                bool alive = true;
                while (alive && std::chrono::steady_clock::now() < end) {
                    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                        kPollInterval, end - std::chrono::steady_clock::now()));
                    alive = threads.look();
                }
                return alive;
            };
            const auto warm = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(kWarmUpSeconds));
            const auto end = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(seconds));
            if (runUntil(warm))
                afterStart = read();
            if (afterStart && runUntil(end))
                atEnd = read();
            peak = peakResidentMegabytes(program.pid());
            if (atEnd)
                totalCpuNs = atEnd->cpuNs;
        }
        fs::remove_all(home);

        if (!afterStart || !atEnd || !peak) {
            state.SkipWithError("the program ended early");
            return;
        }
        const double steadySeconds = std::chrono::duration<double>(atEnd->time - afterStart->time).count();
        const double steadyCpuSeconds = (atEnd->cpuNs - afterStart->cpuNs) / 1e9;
        state.counters["cpu_seconds"] = totalCpuNs / 1e9;
        state.counters["steady_core_percent"] = steadyCpuSeconds / steadySeconds * 100.0;
        state.counters["cpu_ms_per_cycle"] = steadyCpuSeconds / (steadySeconds / intervalSeconds) * 1000.0;
        state.counters["wakeups_per_s"] = (atEnd->voluntarySwitches - afterStart->voluntarySwitches) / steadySeconds;
        // Every switch away from the program's threads, voluntary or not,
        // including those of threads that ended between two looks.
        if (exact)
            state.counters["all_switches_per_s"] = (atEnd->allSwitches - afterStart->allSwitches) / steadySeconds;
        state.counters["cpu_exact"] = exact ? 1 : 0;
        state.counters["peak_rss_MB"] = *peak;
        state.counters["run_seconds"] = steadySeconds + kWarmUpSeconds;
    }
}

} // namespace

BENCHMARK_CAPTURE(WholeProgram, High_1s, "High (Every 1s)", 1.0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeProgram, Normal_2s, "Normal (Every 2s)", 2.0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
