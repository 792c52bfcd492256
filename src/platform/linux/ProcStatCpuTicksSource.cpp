/*
 * Reads per-processor tick counters from /proc/stat. readTicks reads the kept file and hands the
 * bytes to parse. parse keeps each cpuN line that has at least four numeric fields and folds up to
 * eight of them into the four CpuTicks buckets, keyed by N. createDefault makes this the CPU ticks
 * source.
 */
#include "platform/linux/ProcStatCpuTicksSource.h"

#include "platform/linux/KernelFile.h"

#include <array>

namespace {

// Fields of a cpuN line, in the kernel's order.
enum Field { User, Nice, System, Idle, IoWait, Irq, SoftIrq, Steal, FieldCount };
// Kernels before 2.6 had only the first four.
constexpr int kRequiredFields = 4;

} // namespace

ProcStatCpuTicksSource::ProcStatCpuTicksSource(QString root)
    : m_file(KernelFile::path(root, QStringLiteral("proc/stat")))
{
}

std::optional<std::map<int, CpuTicks>> ProcStatCpuTicksSource::readTicks()
{
    // The read is capped at 256 KiB; a failed read gives none, not an empty map.
    const auto data = m_file.read(256 * 1024);
    if (!data)
        return std::nullopt;
    return parse(*data);
}

std::optional<std::map<int, CpuTicks>> ProcStatCpuTicksSource::parse(const QByteArray& stat)
{
    std::map<int, CpuTicks> result;
    const QByteArrayView text(stat);
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype lineEnd = text.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QByteArrayView line = text.sliced(lineStart, lineEnd - lineStart);
        // The next line starts past the '\n'. For a last line without one, lineStart becomes size
        // + 1 and the loop ends.
        lineStart = lineEnd + 1;
        // Only "cpuN": the aggregate "cpu" line is not a processor.
        if (line.size() < 4 || !line.startsWith("cpu") || line[3] < '0' || line[3] > '9')
            continue;
        const auto tokens = KernelFile::tokens(line);
        // The first token is "cpuN", so slicing off three bytes leaves N.
        const auto number = KernelFile::parseInteger(tokens.front().sliced(3));
        // A number above 2^20 (1048576) is taken as garbage and its line is skipped.
        if (!number || *number < 0 || *number > (1 << 20))
            continue;
        std::array<quint64, FieldCount> fields {};
        int read = 0;
        bool valid = true;
        // Fields past steal, such as guest and guest_nice, are never read.
        for (size_t i = 1; i < tokens.size() && read < FieldCount; ++i, ++read) {
            const auto value = KernelFile::parseUnsigned(tokens[i]);
            if (!value) {
                valid = false;
                break;
            }
            fields[read] = *value;
        }
        // A line cut short or holding garbage tells nothing about its processor.
        if (!valid || read < kRequiredFields)
            continue;
        CpuTicks ticks;
        ticks.user = fields[User];
        // For fields 10 2 30 400 5 1 3 0 this gives user 10, system 30+1+3+0 = 34, idle 405 and
        // nice 2. A four-field line leaves irq, softirq and steal at 0.
        ticks.system = fields[System] + fields[Irq] + fields[SoftIrq] + fields[Steal];
        ticks.idle = fields[Idle] + fields[IoWait];
        ticks.nice = fields[Nice];
        // If the same cpuN line appears twice, the later one replaces the earlier.
        result[static_cast<int>(*number)] = ticks;
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

std::unique_ptr<CpuTicksSource> CpuTicksSource::createDefault()
{
    return std::make_unique<ProcStatCpuTicksSource>();
}
