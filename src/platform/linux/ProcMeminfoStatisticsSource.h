#pragma once

#include "platform/MemoryStatisticsSource.h"
#include "platform/linux/FolderListing.h"
#include "platform/linux/KernelFile.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// Memory statistics from /proc/meminfo, turned into page counts:
// free = MemFree, external = MemAvailable − MemFree, purgeable = 0 (so that
// the available memory is MemAvailable), and what is in use (MemTotal −
// MemAvailable) split into compressor = Zswap + the compressed data of every
// zram device, active = Active(anon) + Inactive(anon) + Unevictable (memory
// programs hold, each page once, also when it sits in the swap cache) and
// wire = the rest. Physical memory is
// MemTotal; swap in use is SwapTotal − SwapFree.
class ProcMeminfoStatisticsSource final : public MemoryStatisticsSource {
public:
    // pageSize 0 takes the kernel's page size.
    explicit ProcMeminfoStatisticsSource(QString root = QStringLiteral("/"), quint64 pageSize = 0);

    MemorySnapshot read() override;

    // The mapping on its own, for a meminfo text and the zram total in bytes.
    static MemorySnapshot fromMeminfo(const QByteArray& meminfo, quint64 zramCompressedBytes, quint64 pageSize);

private:
    quint64 zramCompressedBytes();

    QString m_root;
    quint64 m_pageSize;
    KernelFile::KeptFile m_meminfo;
    // The zram devices, listed again once a minute.
    FolderListing m_zramDevices;
    std::vector<std::unique_ptr<KernelFile::KeptFile>> m_zramStats;
    quint64 m_zramGeneration = ~quint64(0);
};
