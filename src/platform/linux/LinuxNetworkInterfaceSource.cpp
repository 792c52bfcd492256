#include "platform/linux/LinuxNetworkInterfaceSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <QSet>
#include <ifaddrs.h>
#include <net/if.h>

namespace {

// Interface names never hold a slash; anything else could leave the folder.
bool isSafeInterfaceName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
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

std::optional<std::vector<InterfaceByteCounters>> LinuxNetworkInterfaceSource::upInterfaces()
{
    const auto names = m_lister ? m_lister() : std::nullopt;
    if (!names || names->isEmpty())
        return std::nullopt;
    std::vector<InterfaceByteCounters> result;
    result.reserve(static_cast<size_t>(names->size()));
    for (const QString& name : *names) {
        if (!isSafeInterfaceName(name) || sitsOnAnotherDevice(m_root, name))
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

std::unique_ptr<NetworkInterfaceSource> NetworkInterfaceSource::createDefault()
{
    return std::make_unique<LinuxNetworkInterfaceSource>();
}
