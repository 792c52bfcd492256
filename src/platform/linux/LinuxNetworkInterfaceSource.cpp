#include "platform/linux/LinuxNetworkInterfaceSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Interface names never hold a slash; anything else could leave the folder.
bool isSafeInterfaceName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The received and sent byte counters of every interface in /proc/net/dev,
// in the file's order: after two heading lines, "  name: rx_bytes rx_packets
// … (8 receive fields) tx_bytes …". Names never hold a colon.
std::vector<InterfaceByteCounters> parseNetDev(const QByteArray& text)
{
    std::vector<InterfaceByteCounters> counters;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line(text.constData() + start, end - start);
        start = end + 1;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon).trimmed();
        const auto fields = KernelFile::tokens(line.sliced(colon + 1));
        if (name.isEmpty() || fields.size() < 9)
            continue;
        const auto received = KernelFile::parseUnsigned(fields[0]);
        const auto sent = KernelFile::parseUnsigned(fields[8]);
        if (received && sent)
            counters.push_back({ QString::fromLocal8Bit(name), *received, *sent });
    }
    return counters;
}

// A device stacked on another one (a VLAN such as eth0.100, a bridge or a
// bond over its ports) carries traffic that the lower device counts already.
bool sitsOnAnotherDevice(const QString& root, const QString& name)
{
    if (name.contains(QLatin1Char('.')))
        return true;
    const QDir device(KernelFile::path(root, QStringLiteral("sys/class/net/") + name));
    return !device.entryList({ QStringLiteral("lower_*") }, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

} // namespace

LinuxNetworkInterfaceSource::LinuxNetworkInterfaceSource(QString root, UpInterfaceLister lister)
    : m_root(std::move(root))
    , m_netDev(KernelFile::path(m_root, QStringLiteral("proc/net/dev")))
    , m_lister(std::move(lister))
{
}

std::optional<QStringList> LinuxNetworkInterfaceSource::listUpInterfaces()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    QStringList names;
    QSet<QString> seen;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name || !(entry->ifa_flags & IFF_UP))
            continue;
        const QString name = QString::fromLocal8Bit(entry->ifa_name);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    ::freeifaddrs(list);
    return names;
}

LinuxNetworkInterfaceSource::~LinuxNetworkInterfaceSource()
{
    if (m_flagsSocket >= 0)
        ::close(m_flagsSocket);
}

std::optional<bool> LinuxNetworkInterfaceSource::isUp(const QString& name)
{
    if (m_flagsSocket < 0)
        m_flagsSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_flagsSocket < 0)
        return std::nullopt;
    const QByteArray encoded = QFile::encodeName(name);
    ifreq request {};
    if (encoded.isEmpty() || encoded.size() >= static_cast<qsizetype>(sizeof request.ifr_name))
        return false;
    std::memcpy(request.ifr_name, encoded.constData(), static_cast<size_t>(encoded.size()));
    if (::ioctl(m_flagsSocket, SIOCGIFFLAGS, &request) != 0)
        return false; // gone since it was listed
    return (request.ifr_flags & IFF_UP) != 0;
}

std::optional<std::vector<InterfaceByteCounters>> LinuxNetworkInterfaceSource::upInterfaces()
{
    // One read gives every interface's counters; each interface's own
    // statistics files serve where that file is missing.
    const auto netDev = m_netDev.read();
    if (netDev && !m_lister) {
        // The interfaces the file lists, each asked whether it is up: far
        // cheaper than a listing of every interface and address.
        std::vector<InterfaceByteCounters> result;
        bool anyUp = false;
        for (InterfaceByteCounters& entry : parseNetDev(*netDev)) {
            const std::optional<bool> up = isUp(entry.name);
            if (!up)
                break; // no socket to ask with: the listing below decides
            anyUp = anyUp || *up;
            if (*up && !isStacked(entry.name))
                result.push_back(std::move(entry));
        }
        if (m_flagsSocket >= 0)
            return anyUp ? std::optional(std::move(result)) : std::nullopt;
    }

    const auto names = m_lister ? m_lister() : listUpInterfaces();
    if (!names || names->isEmpty())
        return std::nullopt;
    std::vector<InterfaceByteCounters> result;
    result.reserve(static_cast<size_t>(names->size()));
    if (netDev) {
        const std::vector<InterfaceByteCounters> counters = parseNetDev(*netDev);
        for (const QString& name : *names) {
            if (isStacked(name))
                continue;
            // An interface that vanished between the listing and the read is left out.
            const auto found = std::find_if(counters.begin(), counters.end(),
                                            [&](const InterfaceByteCounters& entry) { return entry.name == name; });
            if (found != counters.end())
                result.push_back(*found);
        }
        return result;
    }
    for (const QString& name : *names) {
        if (!isSafeInterfaceName(name) || isStacked(name))
            continue;
        const QString folder = QStringLiteral("sys/class/net/") + name + QStringLiteral("/statistics/");
        const auto rx = KernelFile::readUnsigned(KernelFile::path(m_root, folder + QStringLiteral("rx_bytes")));
        const auto tx = KernelFile::readUnsigned(KernelFile::path(m_root, folder + QStringLiteral("tx_bytes")));
        // An interface that vanished between the listing and the read is left out.
        if (!rx || !tx)
            continue;
        result.push_back({ name, *rx, *tx });
    }
    return result;
}

bool LinuxNetworkInterfaceSource::isStacked(const QString& name)
{
    // How devices stack changes only when one is set up: each name's answer
    // is kept for a minute.
    const auto now = std::chrono::steady_clock::now();
    if (!m_stackedCheckedAt || now - *m_stackedCheckedAt >= std::chrono::minutes(1) || now < *m_stackedCheckedAt) {
        m_stacked.clear();
        m_stackedCheckedAt = now;
    }
    const auto known = m_stacked.constFind(name);
    if (known != m_stacked.constEnd())
        return *known;
    const bool stacked = !isSafeInterfaceName(name) || sitsOnAnotherDevice(m_root, name);
    m_stacked.insert(name, stacked);
    return stacked;
}

std::unique_ptr<NetworkInterfaceSource> NetworkInterfaceSource::createDefault()
{
    return std::make_unique<LinuxNetworkInterfaceSource>();
}
