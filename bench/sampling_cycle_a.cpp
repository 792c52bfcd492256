// One call of each sampler on this machine, as a sampling cycle makes it.
#include "monitoring/BatteryMonitor.h"
#include "monitoring/CPUMonitor.h"
#include "monitoring/DiskMonitor.h"
#include "monitoring/NetworkMonitor.h"
#include "monitoring/RAMMonitor.h"
#include "monitoring/SystemInfo.h"
#include "monitoring/SystemMemoryPressureMonitor.h"
#include "platform/ThermalStateSource.h"

#include <benchmark/benchmark.h>

// In each of these benchmarks the object or source is built outside the loop, so only the query is
// timed.
static void CpuUsage(benchmark::State& state)
{
    CPUMonitor monitor;
    // An untimed first call, so every timed call follows an earlier one, as in a running cycle.
    monitor.getCPUUsage();
    for (auto _ : state)
        benchmark::DoNotOptimize(monitor.getCPUUsage());
}
BENCHMARK(CpuUsage);

static void RamUsage(benchmark::State& state)
{
    RAMMonitor monitor;
    for (auto _ : state)
        benchmark::DoNotOptimize(monitor.getRAMUsage());
}
BENCHMARK(RamUsage);

static void NetworkSpeed(benchmark::State& state)
{
    NetworkMonitor monitor;
    // Primed the same way as the CPU reading.
    monitor.getNetworkSpeed();
    for (auto _ : state)
        benchmark::DoNotOptimize(monitor.getNetworkSpeed());
}
BENCHMARK(NetworkSpeed);

// Every call reads the volume (the cache is invalidated each time).
static void DiskUsageRead(benchmark::State& state)
{
    // The scheduler argument discards every function handed to it, so no deferred work runs during
    // the benchmark.
    DiskMonitor monitor(VolumeCapacitySource::createDefault(), nullptr, [](std::function<void()>) {});
    double now = 0;
    for (auto _ : state) {
        monitor.invalidateUsageCache();
        // The cache is cleared first and the time advances by 1.0 each iteration, so every call
        // reads the volume again.
        benchmark::DoNotOptimize(monitor.getDiskUsage(now += 1.0));
    }
}
BENCHMARK(DiskUsageRead);

// What most cycles cost: the answer from the cache.
static void DiskUsageCached(benchmark::State& state)
{
    DiskMonitor monitor(VolumeCapacitySource::createDefault(), nullptr, [](std::function<void()>) {});
    // One read at time 0 fills the cache. Each timed call then asks at time 1.0.
    monitor.getDiskUsage(0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(monitor.getDiskUsage(1.0));
}
BENCHMARK(DiskUsageCached);

static void BatteryUsageQuery(benchmark::State& state)
{
    BatteryMonitor monitor;
    for (auto _ : state) {
        // Clearing the cache before each call makes every iteration a full query instead of a
        // cached answer.
        monitor.invalidateCache();
        benchmark::DoNotOptimize(monitor.getBatteryUsage(1.0));
    }
}
BENCHMARK(BatteryUsageQuery);

static void ThermalState(benchmark::State& state)
{
    const auto source = ThermalStateSource::createDefault();
    for (auto _ : state)
        benchmark::DoNotOptimize(source->thermalState());
}
BENCHMARK(ThermalState);

static void MemoryPressurePoll(benchmark::State& state)
{
    // Built with `false` as the last argument, the monitor is driven only by the explicit `poll`
    // calls below.
    SystemMemoryPressureMonitor monitor(MemoryPressureSource::createDefault(),
                                        SystemMemoryPressureMonitor::kPollInterval, false);
    for (auto _ : state) {
        monitor.poll();
        benchmark::DoNotOptimize(monitor.currentLevel());
    }
}
BENCHMARK(MemoryPressurePoll);

static void HardwareFacts(benchmark::State& state)
{
    // Constructing `SystemInfo` is the work being measured; a new one is built every iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(SystemInfo());
}
BENCHMARK(HardwareFacts);

// The benchmark library supplies `main`; nothing here creates a Qt application.
BENCHMARK_MAIN();
