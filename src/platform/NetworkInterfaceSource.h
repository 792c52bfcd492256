#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

// The byte counters of one interface that is up.
struct InterfaceByteCounters {
    QString name;
    quint64 bytesIn = 0;  // received
    quint64 bytesOut = 0; // sent
};

class NetworkInterfaceSource {
public:
    virtual ~NetworkInterfaceSource() = default;

    // Every interface that is up with its counters, leaving out devices
    // stacked on another (their traffic is in the lower device's counters);
    // none when the interfaces cannot be listed (or the list is empty).
    virtual std::optional<std::vector<InterfaceByteCounters>> upInterfaces() = 0;

    static std::unique_ptr<NetworkInterfaceSource> createDefault();
};
