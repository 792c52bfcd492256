// The whole application on this machine: the built program runs offscreen
// with a given refresh frequency for a minute; the figures are the processor
// time it used (in all, and as a share of one core once started) and its
// peak resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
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
        if (value >= 5)
            return value;
    }
    return 60;
}

// The share of the run after start-up over which the steady cost is taken.
constexpr double kWarmUpSeconds = 5;

fs::path programPath()
{
    // bench/bench_whole_program next to the build's corvanta.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "corvanta";
}

// utime + stime of a process, in seconds.
std::optional<double> cpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    // After the name: state is field 3, utime 14 and stime 15.
    if (values.size() < 13)
        return std::nullopt;
    const double ticks = std::stod(values[11]) + std::stod(values[12]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Voluntary context switches of all the program's threads: how often it went
// to sleep, which is how often something woke it.
std::optional<double> voluntarySwitches(pid_t pid)
{
    std::error_code error;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    bool any = false;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream file(task.path() / "status");
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                total += std::stod(line.substr(24));
                any = true;
            }
        }
    }
    if (!any)
        return std::nullopt;
    return total;
}

// VmHWM in megabytes.
std::optional<double> peakResidentMegabytes(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return std::nullopt;
}

pid_t startProgram(const fs::path& home)
{
    const std::string config = (home / "config").string();
    const std::string data = (home / "data").string();
    const std::string runtime = (home / "runtime").string();
    const pid_t pid = fork();
    if (pid == 0) {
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
    return pid;
}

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

        const pid_t pid = startProgram(home);
        const double seconds = runSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
        const std::optional<double> afterStart = cpuSeconds(pid);
        const std::optional<double> switchesAfterStart = voluntarySwitches(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds - kWarmUpSeconds));
        const std::optional<double> atEnd = cpuSeconds(pid);
        const std::optional<double> switchesAtEnd = voluntarySwitches(pid);
        const std::optional<double> peak = peakResidentMegabytes(pid);

        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        fs::remove_all(home);

        if (!afterStart || !atEnd || !peak || !switchesAfterStart || !switchesAtEnd) {
            state.SkipWithError("the program ended early");
            return;
        }
        state.counters["cpu_seconds"] = *atEnd;
        const double steadySeconds = seconds - kWarmUpSeconds;
        state.counters["steady_core_percent"] = (*atEnd - *afterStart) / steadySeconds * 100.0;
        state.counters["cpu_ms_per_cycle"] = (*atEnd - *afterStart) / (steadySeconds / intervalSeconds) * 1000.0;
        state.counters["wakeups_per_s"] = (*switchesAtEnd - *switchesAfterStart) / steadySeconds;
        state.counters["peak_rss_MB"] = *peak;
        state.counters["run_seconds"] = seconds;
    }
}

} // namespace

BENCHMARK_CAPTURE(WholeProgram, High_1s, "High (Every 1s)", 1.0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeProgram, Normal_2s, "Normal (Every 2s)", 2.0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
