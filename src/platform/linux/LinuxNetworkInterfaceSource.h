#pragma once

#include "platform/NetworkInterfaceSource.h"

#include <QHash>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// Interfaces that are up, from getifaddrs, with their 64-bit byte counters
// from one read of /proc/net/dev (where that file is missing, from
// /sys/class/net/<name>/statistics/{rx,tx}_bytes). Devices stacked on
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
    // Whether a name is unsafe or a device stacked on another.
    bool isStacked(const QString& name);

    QString m_root;
    UpInterfaceLister m_lister;
    QHash<QString, bool> m_stacked;
    std::optional<std::chrono::steady_clock::time_point> m_stackedCheckedAt;
};
