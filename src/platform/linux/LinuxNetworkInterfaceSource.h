#pragma once

#include "platform/NetworkInterfaceSource.h"

#include <QStringList>
#include <functional>

// Interfaces that are up, from getifaddrs, with their 64-bit byte counters
// from /sys/class/net/<name>/statistics/{rx,tx}_bytes. Devices stacked on
// another one (a name with "." such as eth0.100, or a lower_* link in the
// device's folder) are left out: their traffic is counted below them.
class LinuxNetworkInterfaceSource final : public NetworkInterfaceSource {
public:
    // Names of the interfaces that are up; none when they cannot be listed.
    using UpInterfaceLister = std::function<std::optional<QStringList>()>;

    explicit LinuxNetworkInterfaceSource(QString root = QStringLiteral("/"),
                                         UpInterfaceLister lister = listUpInterfaces);

    std::optional<std::vector<InterfaceByteCounters>> upInterfaces() override;

    // getifaddrs: every name whose flags hold IFF_UP, once each.
    static std::optional<QStringList> listUpInterfaces();

private:
    QString m_root;
    UpInterfaceLister m_lister;
};
