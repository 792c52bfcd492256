#pragma once

#include "platform/CpuTicksSource.h"

#include <memory>
#include <mutex>
#include <optional>

// The machine's total CPU load between two calls, weighted by the ticks of
// every processor.
class CPUMonitor {
public:
    CPUMonitor();
    explicit CPUMonitor(std::unique_ptr<CpuTicksSource> source);
    CPUMonitor(const CPUMonitor&) = delete;
    CPUMonitor& operator=(const CPUMonitor&) = delete;

    // Percent busy since the previous successful call. None while there are
    // no earlier ticks to measure from (the first successful read only primes
    // the monitor); 0 when the counters cannot be read after that (the
    // previous sample is then kept).
    std::optional<double> getCPUUsage();

private:
    std::mutex m_sampleLock;
    std::unique_ptr<CpuTicksSource> m_source;
    std::optional<std::map<int, CpuTicks>> m_previous;
};
