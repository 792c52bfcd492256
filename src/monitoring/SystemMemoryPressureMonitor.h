#pragma once

#include "monitoring/MemoryPressureLevel.h"
#include "platform/MemoryPressureSource.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Follows the kernel's memory pressure on a thread of its own: it reads the
// pressure every pollInterval and, when the level differs from the last one
// it reported, treats that as an event and stores the level. currentLevel()
// answers the last level stored, unavailable until the first event.
class SystemMemoryPressureMonitor {
public:
    static constexpr std::chrono::milliseconds kPollInterval { 2000 };

    SystemMemoryPressureMonitor();
    // start false leaves the thread unstarted; poll() then drives the monitor.
    explicit SystemMemoryPressureMonitor(std::unique_ptr<MemoryPressureSource> source,
                                         std::chrono::milliseconds pollInterval = kPollInterval, bool start = true);
    ~SystemMemoryPressureMonitor();
    SystemMemoryPressureMonitor(const SystemMemoryPressureMonitor&) = delete;
    SystemMemoryPressureMonitor& operator=(const SystemMemoryPressureMonitor&) = delete;

    MemoryPressureLevel currentLevel() const;

    // The strongest event of a set: critical, else warning, else normal, else
    // unavailable.
    static MemoryPressureLevel level(int events);

    // One reading of the pressure; an event when its level changed.
    void poll();

private:
    void handleEvent(int events);
    void run();

    mutable std::mutex m_lock;
    MemoryPressureLevel m_storedLevel = MemoryPressureLevel::unavailable;

    std::unique_ptr<MemoryPressureSource> m_source;
    std::chrono::milliseconds m_pollInterval;
    std::optional<MemoryPressureLevel> m_lastPolledLevel; // only touched by the polling thread

    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    std::thread m_thread;
};
