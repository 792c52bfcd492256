#pragma once

#include "platform/NetworkInterfaceSource.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

class Clock;

// Throughput of the preferred network interfaces between two calls.
class NetworkMonitor {
public:
    struct InterfaceCounter {
        quint64 bytesIn = 0;
        quint64 bytesOut = 0;
        bool operator==(const InterfaceCounter&) const = default;
    };

    struct NetworkSpeed {
        double upload = 0;   // bytes sent per second
        double download = 0; // bytes received per second
        bool operator==(const NetworkSpeed&) const = default;
    };

    NetworkMonitor();
    // clock: the wall clock of the rates; nullptr reads Clock::shared().
    explicit NetworkMonitor(std::unique_ptr<NetworkInterfaceSource> source, const Clock* clock = nullptr);
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    // Bytes per second since the previous successful call; 0 and 0 on the
    // first call and when the interfaces cannot be listed.
    NetworkSpeed getNetworkSpeed();

    // The names whose traffic counts: the first group that is not empty of
    // (1) "en", "pdp_ip", "eth", "wl", "ww", "usb"; (2) "bridge", "br";
    // (3) "utun", "ipsec", "tun", "wg", "tap", "ppp" (the result even when
    // empty). Loopback, "docker", "veth" and "virbr" names never count.
    static QSet<QString> preferredInterfaceNames(const QSet<QString>& names);

private:
    std::mutex m_sampleLock;
    std::unique_ptr<NetworkInterfaceSource> m_source;
    const Clock* m_clock;
    QHash<QString, InterfaceCounter> m_lastCounters;
    std::optional<QDateTime> m_lastTime;
};
