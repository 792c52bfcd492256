#pragma once

#include "platform/NetworkInterfaceSource.h"
#include "platform/linux/KernelFile.h"

#include <QHash>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// Interfaces that are up, with their 64-bit byte counters from one read of
// /proc/net/dev, each interface there asked for its flags (where that file is
// missing: the interfaces getifaddrs lists as up, with the counters of
// /sys/class/net/<name>/statistics/{rx,tx}_bytes). Devices stacked on
// another one (a name with "." such as eth0.100, or a lower_* link in the
// device's folder) are left out: their traffic is counted below them.
class LinuxNetworkInterfaceSource final : public NetworkInterfaceSource {
public:
    // Names of the interfaces that are up; none when they cannot be listed.
    using UpInterfaceLister = std::function<std::optional<QStringList>()>;

    // Without a lister, the kernel says which interfaces are up.
    explicit LinuxNetworkInterfaceSource(QString root = QStringLiteral("/"), UpInterfaceLister lister = {});
    ~LinuxNetworkInterfaceSource() override;

    LinuxNetworkInterfaceSource(const LinuxNetworkInterfaceSource&) = delete;
    LinuxNetworkInterfaceSource& operator=(const LinuxNetworkInterfaceSource&) = delete;

    std::optional<std::vector<InterfaceByteCounters>> upInterfaces() override;

    // getifaddrs: every name whose flags hold IFF_UP, once each.
    static std::optional<QStringList> listUpInterfaces();

private:
    // Whether a name is unsafe or a device stacked on another.
    bool isStacked(const QString& name);
    // The interface's IFF_UP flag (false when it has gone); none without a
    // socket to ask with.
    std::optional<bool> isUp(const QString& name);

    QString m_root;
    KernelFile::KeptFile m_netDev;
    UpInterfaceLister m_lister;
    int m_flagsSocket = -1;
    QHash<QString, bool> m_stacked;
    std::optional<std::chrono::steady_clock::time_point> m_stackedCheckedAt;
};
