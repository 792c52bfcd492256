#pragma once

#include "platform/CpuTicksSource.h"

#include <memory>
#include <mutex>

// The machine's total CPU load between two calls, weighted by the ticks of
// every processor.
class CPUMonitor {
public:
    CPUMonitor();
    explicit CPUMonitor(std::unique_ptr<CpuTicksSource> source);
    CPUMonitor(const CPUMonitor&) = delete;
    CPUMonitor& operator=(const CPUMonitor&) = delete;

    // Percent busy since the previous successful call; 0 on the first call and
    // whenever the counters cannot be read (the previous sample is then kept).
    double getCPUUsage();

private:
    std::mutex m_sampleLock;
    std::unique_ptr<CpuTicksSource> m_source;
    std::optional<std::map<int, CpuTicks>> m_previous;
};
