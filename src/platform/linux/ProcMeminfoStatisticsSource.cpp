#include "platform/linux/ProcMeminfoStatisticsSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <unistd.h>

#include <map>

namespace {

// "Name:   1234 kB" → bytes. Lines that do not read so are left out.
std::map<QByteArray, quint64> parseKilobyteLines(const QByteArray& text)
{
    std::map<QByteArray, quint64> values;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const auto words = KernelFile::tokens(QByteArrayView(line).sliced(colon + 1));
        if (words.empty() || words.size() > 2)
            continue;
        if (words.size() == 2 && words[1] != "kB")
            continue;
        const auto value = KernelFile::parseUnsigned(words[0]);
        // Values past 2^54 kB are no memory size: treat them as garbage.
        if (!value || *value > (quint64(1) << 54))
            continue;
        values[line.left(colon).trimmed()] = words.size() == 2 ? *value * 1024 : *value;
    }
    return values;
}

} // namespace

ProcMeminfoStatisticsSource::ProcMeminfoStatisticsSource(QString root, quint64 pageSize)
    : m_root(std::move(root))
    , m_pageSize(pageSize)
{
    if (m_pageSize == 0) {
        const long size = ::sysconf(_SC_PAGESIZE);
        m_pageSize = size > 0 ? static_cast<quint64>(size) : 4096;
    }
}

MemorySnapshot ProcMeminfoStatisticsSource::read()
{
    const auto meminfo = KernelFile::read(KernelFile::path(m_root, QStringLiteral("proc/meminfo")));
    if (!meminfo) {
        MemorySnapshot empty;
        empty.pageSize = m_pageSize;
        return empty;
    }
    return fromMeminfo(*meminfo, zramCompressedBytes(), m_pageSize);
}

MemorySnapshot ProcMeminfoStatisticsSource::fromMeminfo(const QByteArray& meminfo, quint64 zramCompressedBytes,
                                                        quint64 pageSize)
{
    MemorySnapshot snapshot;
    snapshot.pageSize = pageSize > 0 ? pageSize : 4096;
    const auto values = parseKilobyteLines(meminfo);
    auto value = [&](const char* name) -> std::optional<quint64> {
        const auto it = values.find(QByteArray(name));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };

    const auto total = value("MemTotal");
    snapshot.physicalMemory = total.value_or(0);
    const auto swapTotal = value("SwapTotal");
    const auto swapFree = value("SwapFree");
    if (swapTotal && swapFree && *swapTotal > *swapFree)
        snapshot.swapUsed = *swapTotal - *swapFree;

    const auto memFree = value("MemFree");
    const auto memAvailable = value("MemAvailable");
    if (!total || !memFree || !memAvailable)
        return snapshot; // statistics unreadable

    const quint64 activeAnon = value("Active(anon)").value_or(0);
    const quint64 compressor = value("Zswap").value_or(0) + zramCompressedBytes;
    // MemAvailable can sit below MemFree (it leaves out the reserves); never
    // let a count go below zero.
    const quint64 external = *memAvailable > *memFree ? *memAvailable - *memFree : 0;
    const quint64 taken = *memAvailable + activeAnon + compressor;
    const quint64 wired = *total > taken ? *total - taken : 0;

    const quint64 page = snapshot.pageSize;
    VmStatistics stats;
    stats.freeCount = *memFree / page;
    stats.externalPageCount = external / page;
    stats.purgeableCount = 0;
    stats.activeCount = activeAnon / page;
    stats.compressorPageCount = compressor / page;
    stats.wireCount = wired / page;
    snapshot.statistics = stats;
    return snapshot;
}

quint64 ProcMeminfoStatisticsSource::zramCompressedBytes() const
{
    const QDir block(KernelFile::path(m_root, QStringLiteral("sys/block")));
    quint64 sum = 0;
    const QStringList devices = block.entryList({ QStringLiteral("zram*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& device : devices) {
        const auto stat = KernelFile::readLine(block.filePath(device + QStringLiteral("/mm_stat")));
        if (!stat)
            continue;
        // orig_data_size compr_data_size mem_used_total ...
        const auto words = KernelFile::tokens(*stat);
        if (words.size() < 2)
            continue;
        if (const auto compressed = KernelFile::parseUnsigned(words[1]))
            sum += *compressed;
    }
    return sum;
}

std::unique_ptr<MemoryStatisticsSource> MemoryStatisticsSource::createDefault()
{
    return std::make_unique<ProcMeminfoStatisticsSource>();
}
