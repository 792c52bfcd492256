#include "platform/linux/ProcMeminfoStatisticsSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

// The /proc/meminfo lines the mapping uses.
enum Field {
    kMemTotal,
    kMemFree,
    kMemAvailable,
    kSwapTotal,
    kSwapFree,
    kActiveAnon,
    kInactiveAnon,
    kUnevictable,
    kZswap,
    fieldCount
};

constexpr std::string_view kFieldNames[fieldCount] = {
    "MemTotal", "MemFree", "MemAvailable", "SwapTotal", "SwapFree", "Active(anon)", "Inactive(anon)", "Unevictable", "Zswap",
};

using Fields = std::array<std::optional<quint64>, fieldCount>;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads "Name:   1234 kB" lines of the fields above in place, in bytes. Lines
// that do not read so are left out; a field given twice keeps its last value.
Fields parseFields(std::string_view text)
{
    Fields fields;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        std::string_view name = line.substr(0, colon);
        while (!name.empty() && isBlank(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && isBlank(name.back()))
            name.remove_suffix(1);
        int field = 0;
        while (field < fieldCount && kFieldNames[field] != name)
            ++field;
        if (field == fieldCount)
            continue;

        std::string_view words[3];
        int count = 0;
        std::string_view rest = line.substr(colon + 1);
        while (count < 3) {
            while (!rest.empty() && isBlank(rest.front()))
                rest.remove_prefix(1);
            if (rest.empty())
                break;
            std::size_t end = 0;
            while (end < rest.size() && !isBlank(rest[end]))
                ++end;
            words[count++] = rest.substr(0, end);
            rest.remove_prefix(end);
        }
        if (count == 0 || count > 2 || (count == 2 && words[1] != "kB"))
            continue;
        const auto value = KernelFile::parseUnsigned(QByteArrayView(words[0].data(), qsizetype(words[0].size())));
        // Values past 2^54 kB are no memory size: treat them as garbage.
        if (!value || *value > (quint64(1) << 54))
            continue;
        fields[field] = count == 2 ? *value * 1024 : *value;
    }
    return fields;
}

} // namespace

ProcMeminfoStatisticsSource::ProcMeminfoStatisticsSource(QString root, quint64 pageSize)
    : m_root(std::move(root))
    , m_pageSize(pageSize)
    , m_meminfo(KernelFile::path(m_root, QStringLiteral("proc/meminfo")))
    , m_zramDevices(KernelFile::path(m_root, QStringLiteral("sys/block")), QStringLiteral("zram*"))
{
    if (m_pageSize == 0) {
        const long size = ::sysconf(_SC_PAGESIZE);
        m_pageSize = size > 0 ? static_cast<quint64>(size) : 4096;
    }
}

MemorySnapshot ProcMeminfoStatisticsSource::read()
{
    const auto meminfo = m_meminfo.read();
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
    const Fields fields = parseFields(std::string_view(meminfo.constData(), std::size_t(meminfo.size())));

    const auto& total = fields[kMemTotal];
    snapshot.physicalMemory = total.value_or(0);
    const auto& swapTotal = fields[kSwapTotal];
    const auto& swapFree = fields[kSwapFree];
    if (swapTotal && swapFree && *swapTotal > *swapFree)
        snapshot.swapUsed = *swapTotal - *swapFree;

    const auto& memFree = fields[kMemFree];
    const auto& memAvailable = fields[kMemAvailable];
    if (!total || !memFree || !memAvailable)
        return snapshot; // statistics unreadable

    // MemAvailable can sit below MemFree (it leaves out the reserves); never
    // let a count go below zero.
    const quint64 page = snapshot.pageSize;
    const quint64 freePages = *memFree / page;
    const quint64 externalPages = *memAvailable > *memFree ? (*memAvailable - *memFree) / page : 0;
    const quint64 totalPages = *total / page;
    const quint64 usedPages = totalPages > freePages + externalPages ? totalPages - freePages - externalPages : 0;

    // What is in use splits into three parts that sum to it exactly:
    // - compressed: what zswap and zram hold, in kernel memory of their own;
    // - active: memory programs hold, each page once: the kernel's anonymous
    //   lists (Active(anon) + Inactive(anon)) and the unevictable list
    //   (mlocked and ramfs pages). These hold programs' anonymous pages,
    //   shared memory (tmpfs, shared segments, memfd buffers) and the swap
    //   cache, none of which MemAvailable counts. Without swap they equal
    //   AnonPages + Shmem. With swap, a page read back from swap is at once in
    //   AnonPages and in SwapCached, so AnonPages + Shmem + SwapCached would
    //   count it twice, while the lists hold it once. Active(anon) alone is
    //   no measure: since 5.9 new anonymous pages start on the inactive list,
    //   and where nothing ages them (no swap) they stay there;
    // - wired: the rest, the kernel's own memory (unreclaimable slab, page
    //   tables, stacks, drivers, huge page pools) and the reserves.
    // Figures read at slightly different moments are clamped, so no part
    // goes beyond what is in use.
    const quint64 compressorPages
        = std::min((fields[kZswap].value_or(0) + zramCompressedBytes) / page, usedPages);
    const quint64 programBytes
        = fields[kActiveAnon].value_or(0) + fields[kInactiveAnon].value_or(0) + fields[kUnevictable].value_or(0);
    const quint64 programPages = std::min(programBytes / page, usedPages - compressorPages);

    VmStatistics stats;
    stats.freeCount = freePages;
    stats.externalPageCount = externalPages;
    stats.purgeableCount = 0;
    stats.activeCount = programPages;
    stats.compressorPageCount = compressorPages;
    stats.wireCount = usedPages - compressorPages - programPages;
    snapshot.statistics = stats;
    return snapshot;
}

quint64 ProcMeminfoStatisticsSource::zramCompressedBytes()
{
    const QStringList& devices = m_zramDevices.entries();
    if (m_zramGeneration != m_zramDevices.generation()) {
        // Listed again: each device's statistics file is kept open until the next listing.
        m_zramGeneration = m_zramDevices.generation();
        m_zramStats.clear();
        const QString& block = m_zramDevices.folder();
        for (const QString& device : devices)
            m_zramStats.push_back(
                std::make_unique<KernelFile::KeptFile>(block + QLatin1Char('/') + device + QStringLiteral("/mm_stat")));
    }
    quint64 sum = 0;
    for (const auto& file : m_zramStats) {
        const auto stat = file->read(4096);
        if (!stat)
            continue;
        // orig_data_size compr_data_size mem_used_total ...
        const qsizetype end = stat->indexOf('\n');
        const auto words = KernelFile::tokens(QByteArrayView(*stat).first(end < 0 ? stat->size() : end));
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
