#pragma once

#include "monitoring/MemoryPressureLevel.h"
#include "platform/MemoryStatisticsSource.h"

#include <memory>

// The memory breakdown now, with an estimate of memory pressure. Keeps no
// state between calls.
class RAMMonitor {
public:
    struct RAMDetails {
        double available = 0;  // free, external and purgeable pages, bytes
        double active = 0;
        double wired = 0;
        double compressed = 0;
        double swap = 0;       // swap space in use
        double total = 0;      // physical memory
        double estimatedPressurePercentage = 0; // wired + compressed of total, 0 to 100
        MemoryPressureLevel estimatedPressureLevel = MemoryPressureLevel::unavailable;

        bool operator==(const RAMDetails&) const = default;
    };

    RAMMonitor();
    explicit RAMMonitor(std::unique_ptr<MemoryStatisticsSource> source);
    virtual ~RAMMonitor() = default;
    RAMMonitor(const RAMMonitor&) = delete;
    RAMMonitor& operator=(const RAMMonitor&) = delete;

    virtual RAMDetails getRAMUsage();

    // The arithmetic on its own.
    static RAMDetails details(const MemorySnapshot& snapshot);

private:
    std::unique_ptr<MemoryStatisticsSource> m_source;
};
