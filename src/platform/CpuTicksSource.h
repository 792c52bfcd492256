#pragma once

#include <QtGlobal>
#include <map>
#include <memory>
#include <optional>

// Cumulative processor time of one logical processor, in clock ticks.
struct CpuTicks {
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;
};

// The per-processor tick counters of the machine, keyed by processor number.
class CpuTicksSource {
public:
    virtual ~CpuTicksSource() = default;

    // None when the counters cannot be read at all.
    virtual std::optional<std::map<int, CpuTicks>> readTicks() = 0;

    // The counters of the running machine.
    static std::unique_ptr<CpuTicksSource> createDefault();
};
