#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

// One sampled process, with the texts the process lists show of it.
struct ProcessDetail {
    std::int64_t id = 0;               // the process identifier
    QString name;                      // the system's name, trimmed; "pid-<id>" when it has none
    double cpuUsage = 0;               // percent of one core since the previous scan; may pass 100
    double ramUsage = 0;               // resident memory in percent of physical memory
    double cpuTime = 0;                // user + system CPU time, seconds
    std::int64_t threads = 0;
    std::uint64_t residentBytes = 0;
    QString kind;                      // "Kernel" for identifier 0, "User" otherwise
    // When the process started, in the kernel's clock ticks after boot (0 when
    // unknown). Tells a process apart from a later one that reuses its
    // identifier; process control checks it before signalling.
    std::uint64_t startTime = 0;

    bool operator==(const ProcessDetail&) const = default;

    QString cpuUsageString() const;    // "%.1f%%"
    QString ramUsageString() const;    // "%.1f%%"
    QString cpuTimeString() const;     // "59s", "1:00", "1:00:00"
    QString memoryString() const;      // "—" for 0 bytes, else a memory-style byte count

    // The texts above as plain functions, for the processes window's groups.
    static QString percentString(double percent);
    static QString cpuTimeString(double seconds);
    static QString memoryString(std::uint64_t residentBytes);
};

Q_DECLARE_METATYPE(ProcessDetail)
