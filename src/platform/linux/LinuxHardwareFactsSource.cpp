/*
 * Gathers fixed hardware facts from /proc and /sys below a root folder. It takes the processor
 * brand from cpuinfo and the machine model from DMI or the device tree, skipping firmware
 * placeholder strings. It also reads the online processor list. Physical cores are the distinct
 * topology triples of those processors. Logical cores are the list's length, or else the injected
 * count function, whose system form is sysconf.
 */
#include "platform/linux/LinuxHardwareFactsSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <QRegularExpression>
#include <set>
#include <tuple>
#include <unistd.h>

namespace {

// The widest CPU list worth reading.
constexpr int kMaxProcessors = 1 << 16;

// Keys that name the processor in /proc/cpuinfo, in order of preference
// (x86 and most others, then older ARM kernels).
const char* const kBrandKeys[] = { "model name", "Processor", "cpu model" };

// Example: the bytes "Board X\0\0" give "Board X", with nothing after the first NUL kept.
QString decodeFirmwareText(QByteArray bytes)
{
    // Device-tree strings end with a NUL byte.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

LinuxHardwareFactsSource::LinuxHardwareFactsSource(QString root, ProcessorCount onlineProcessors)
    : m_root(std::move(root))
    , m_onlineProcessors(std::move(onlineProcessors))
{
}

long LinuxHardwareFactsSource::systemOnlineProcessors()
{
    return ::sysconf(_SC_NPROCESSORS_ONLN);
}

QString LinuxHardwareFactsSource::processorBrand()
{
    const auto cpuinfo = KernelFile::read(KernelFile::path(m_root, QStringLiteral("proc/cpuinfo")), 1024 * 1024);
    if (!cpuinfo)
        return {};
    const QList<QByteArray> lines = cpuinfo->split('\n');
    // Key order outranks line order: a "model name" line anywhere wins over an earlier "Processor"
    // line. Within a key, the first non-empty value wins.
    for (const char* key : kBrandKeys) {
        for (const QByteArray& line : lines) {
            const qsizetype colon = line.indexOf(':');
            // A colon at position 0 or no colon at all skips the line, since there is no key to
            // compare.
            if (colon <= 0 || line.left(colon).trimmed() != key)
                continue;
            const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

bool LinuxHardwareFactsSource::isPlaceholderModel(const QString& model)
{
    static const QStringList placeholders = {
        QStringLiteral("to be filled by o.e.m."), QStringLiteral("system product name"),
        QStringLiteral("default string"),         QStringLiteral("not applicable"),
        QStringLiteral("not specified"),          QStringLiteral("none"),
        QStringLiteral("o.e.m."),                 QStringLiteral("oem"),
    };
    const QString normalized = model.simplified().toLower();
    // Compares simplified lower-case text, so "  To Be Filled By O.E.M. " matches. An empty or
    // blank model also counts as a placeholder.
    return normalized.isEmpty() || placeholders.contains(normalized);
}

QString LinuxHardwareFactsSource::modelName()
{
    const QStringList candidates = {
        QStringLiteral("sys/class/dmi/id/product_name"),
        QStringLiteral("sys/firmware/devicetree/base/model"),
        QStringLiteral("proc/device-tree/model"),
    };
    // The first readable, non-placeholder source wins: DMI first, then the two device-tree paths.
    for (const QString& candidate : candidates) {
        const auto bytes = KernelFile::read(KernelFile::path(m_root, candidate), 4096);
        if (!bytes)
            continue;
        const QString model = decodeFirmwareText(*bytes);
        if (!isPlaceholderModel(model))
            return model;
    }
    return {};
}

std::optional<QList<int>> LinuxHardwareFactsSource::parseCpuList(const QByteArray& list)
{
    QList<int> numbers;
    const QByteArray text = list.trimmed();
    // A blank list is a valid empty result, unlike malformed text, which gives none.
    if (text.isEmpty())
        return numbers;
    for (const QByteArray& part : text.split(',')) {
        const qsizetype dash = part.indexOf('-');
        const auto first = KernelFile::parseUnsigned(dash < 0 ? part : part.left(dash));
        const auto last = dash < 0 ? first : KernelFile::parseUnsigned(part.mid(dash + 1));
        // Example: "0-3,8" gives 0,1,2,3,8. "3-1", "0-x" and "65536" each give none, since
        // kMaxProcessors is 65536.
        if (!first || !last || *last < *first || *last >= kMaxProcessors)
            return std::nullopt;
        for (quint64 n = *first; n <= *last; ++n)
            numbers.append(static_cast<int>(n));
        // Caps the total as well, since overlapping parts such as "0-65535,0-65535" could
        // otherwise exceed it.
        if (numbers.size() > kMaxProcessors)
            return std::nullopt;
    }
    return numbers;
}

QList<int> LinuxHardwareFactsSource::onlineProcessors()
{
    const auto online = KernelFile::read(KernelFile::path(m_root, QStringLiteral("sys/devices/system/cpu/online")), 4096);
    if (online) {
        // An unreadable, malformed or empty list all end in an empty result, so callers fall back
        // to their other sources.
        if (auto numbers = parseCpuList(*online); numbers && !numbers->isEmpty())
            return *numbers;
    }
    return {};
}

int LinuxHardwareFactsSource::physicalCores()
{
    // A core is a distinct (package, cluster, core) of the online processors.
    std::set<std::tuple<qint64, qint64, qint64>> cores;
    const QString cpuFolder = KernelFile::path(m_root, QStringLiteral("sys/devices/system/cpu"));
    QList<int> processors = onlineProcessors();
    // Without an online list, every cpuN folder is taken, whether that processor is online or not.
    if (processors.isEmpty()) {
        const QStringList entries = QDir(cpuFolder).entryList({ QStringLiteral("cpu*") }, QDir::Dirs | QDir::NoDotAndDotDot);
        static const QRegularExpression numbered(QStringLiteral("^cpu(\\d+)$"));
        for (const QString& entry : entries) {
            const auto match = numbered.match(entry);
            if (match.hasMatch())
                processors.append(match.captured(1).toInt());
        }
    }
    for (int cpu : processors) {
        const QString topology = cpuFolder + QStringLiteral("/cpu") + QString::number(cpu) + QStringLiteral("/topology/");
        const auto core = KernelFile::readInteger(topology + QStringLiteral("core_id"));
        // Processors without core_id are skipped. Missing package or cluster ids count as 0, so
        // two hyperthreads reporting package 0 and core 0 make one core.
        if (!core)
            continue;
        const auto package = KernelFile::readInteger(topology + QStringLiteral("physical_package_id"));
        const auto cluster = KernelFile::readInteger(topology + QStringLiteral("cluster_id"));
        cores.insert({ package.value_or(0), cluster.value_or(0), *core });
    }
    return static_cast<int>(cores.size());
}

int LinuxHardwareFactsSource::logicalCores()
{
    const QList<int> processors = onlineProcessors();
    if (!processors.isEmpty())
        return static_cast<int>(processors.size());
    // Counts of 0 or below, such as sysconf's -1 on failure, or counts above the cap give 0.
    const long count = m_onlineProcessors ? m_onlineProcessors() : 0;
    return count > 0 && count <= kMaxProcessors ? static_cast<int>(count) : 0;
}

QString LinuxHardwareFactsSource::genericMachineName()
{
    return QStringLiteral("Computer");
}

std::unique_ptr<HardwareFactsSource> HardwareFactsSource::createDefault()
{
    return std::make_unique<LinuxHardwareFactsSource>();
}
