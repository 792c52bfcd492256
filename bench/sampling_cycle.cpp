// One whole sampling cycle on this machine: the six samplers called once
// each, as the loop does, with the process list forced to a fresh scan (the
// worst cycle; most cycles reuse it for 10 s). Figures are CPU time.
#include "monitoring/BatteryMonitor.h"
#include "monitoring/CPUMonitor.h"
#include "monitoring/DiskMonitor.h"
#include "monitoring/NetworkMonitor.h"
#include "monitoring/ProcessMonitor.h"
#include "monitoring/RAMMonitor.h"
#include "platform/VolumeCapacitySource.h"

#include <benchmark/benchmark.h>

namespace {

void cycle(benchmark::State& state, bool freshProcessScan)
{
    CPUMonitor cpu;
    RAMMonitor ram;
    DiskMonitor disk(VolumeCapacitySource::createDefault(), nullptr, [](std::function<void()>) {});
    BatteryMonitor battery;
    NetworkMonitor network;
    ProcessMonitor processes;
    cpu.getCPUUsage();
    network.getNetworkSpeed();
    processes.getAllProcesses(true, 0.0);
    double now = 1.0;
    std::size_t count = 0;
    for (auto _ : state) {
        now += 2.0;
        benchmark::DoNotOptimize(cpu.getCPUUsage());
        benchmark::DoNotOptimize(ram.getRAMUsage());
        benchmark::DoNotOptimize(disk.getDiskUsage(now));
        benchmark::DoNotOptimize(battery.getBatteryUsage(now));
        benchmark::DoNotOptimize(network.getNetworkSpeed());
        const auto list = processes.getAllProcesses(freshProcessScan, now);
        count = static_cast<std::size_t>(list.size());
    }
    state.counters["processes"] = static_cast<double>(count);
}

void WholeCycleFreshProcessScan(benchmark::State& state) { cycle(state, true); }
void WholeCycleCachedProcessList(benchmark::State& state) { cycle(state, false); }

} // namespace

BENCHMARK(WholeCycleFreshProcessScan)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeCycleCachedProcessList)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
