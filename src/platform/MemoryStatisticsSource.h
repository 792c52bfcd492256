#pragma once

#include <QtGlobal>
#include <memory>
#include <optional>

// Virtual-memory statistics in pages.
struct VmStatistics {
    quint64 freeCount = 0;
    quint64 activeCount = 0;
    quint64 wireCount = 0;
    quint64 purgeableCount = 0;
    quint64 compressorPageCount = 0;
    quint64 externalPageCount = 0;
};

// Everything the memory sampler reads in one go.
struct MemorySnapshot {
    std::optional<VmStatistics> statistics; // none when the statistics cannot be read
    quint64 pageSize = 4096;                // bytes per page of the counts above
    quint64 physicalMemory = 0;             // bytes, 0 when unknown
    quint64 swapUsed = 0;                   // bytes, 0 when unknown
};

class MemoryStatisticsSource {
public:
    virtual ~MemoryStatisticsSource() = default;
    virtual MemorySnapshot read() = 0;

    static std::unique_ptr<MemoryStatisticsSource> createDefault();
};
