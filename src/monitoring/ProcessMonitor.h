#pragma once

#include "monitoring/MonitoringRefreshGate.h"
#include "monitoring/ProcessDetail.h"

#include <QList>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class Clock;
class ProcessSource;

// Lists every process with its CPU share, memory share, CPU time, threads
// and resident memory. A full scan runs at most once every 10 seconds of
// uptime; calls in between get the last list.
class ProcessMonitor {
public:
    // Reads the running machine.
    ProcessMonitor();
    // Reads through the given source; the clock (default: the shared one)
    // times the interval between two scans for the CPU shares.
    explicit ProcessMonitor(std::unique_ptr<ProcessSource> source, Clock* clock = nullptr);
    ~ProcessMonitor();

    ProcessMonitor(const ProcessMonitor&) = delete;
    ProcessMonitor& operator=(const ProcessMonitor&) = delete;

    // The processes in the order the system lists them. nowUptime defaults
    // to the current uptime; forceRefresh scans without asking the gate.
    QList<ProcessDetail> getAllProcesses(bool forceRefresh = false,
                                         std::optional<double> nowUptime = std::nullopt);

    static constexpr double kMinimumInterval = 10.0;

private:
    Clock& clock() const;

    std::unique_ptr<ProcessSource> m_source;
    Clock* m_clock;

    std::mutex sampleLock;
    struct Sample {
        double cpuTime;
        std::uint64_t startTime; // a different start time means a new process under a reused identifier
    };
    std::unordered_map<std::int64_t, Sample> previousSamples;
    std::optional<double> lastPollTime; // uptime of the previous scan
    MonitoringRefreshGate refreshGate { kMinimumInterval };
    QList<ProcessDetail> cachedProcesses;
    double physicalRAM;

    std::vector<std::int64_t> m_pids; // reused between scans
};
