/*
 * Test double for MonitoringSamplers that answers from one Readings value set by the test. That
 * value is copied in and out under a mutex, so calls from another thread always see a whole set.
 * cpuUsage can be held: after hold(), each CPU call blocks on a condition variable until
 * release(), and isHeld() reports when a call is blocked there, letting a test keep a cycle in
 * progress. Atomic counters record CPU and process calls and cache invalidations for tests to
 * check.
 */
#pragma once

#include "monitoring/MonitoringSamplers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace monitortest {

// Samplers that answer what the test set. The CPU call can be held until
// the test lets it go, to keep a cycle running.
class FakeMonitoringSamplers final : public MonitoringSamplers {
public:
    struct Readings {
        // An empty value mimics the monitor's first, priming CPU reading.
        std::optional<double> cpu = 0.0; // none: the priming reading
        RAMMonitor::RAMDetails ram;
        DiskMonitor::DiskUsage disk;
        std::optional<BatteryMonitor::BatteryDetails> battery;
        NetworkMonitor::NetworkSpeed network;
        QList<ProcessDetail> processes;
        DiskMonitor::SMARTStatus smartStatus = DiskMonitor::SMARTStatus::unknown;
        QString diskModel = QStringLiteral("Unknown");
        MemoryPressureLevel kernelLevel = MemoryPressureLevel::unavailable;
        int thermalState = 0;
    };

    void set(const Readings& readings)
    {
        std::lock_guard lock(m_lock);
        m_readings = readings;
    }
    // Returns a copy, so callers never read the shared value without the lock.
    Readings readings() const
    {
        std::lock_guard lock(m_lock);
        return m_readings;
    }

    // Holds every CPU call until release().
    void hold()
    {
        std::lock_guard lock(m_lock);
        m_holding = true;
    }
    void release()
    {
        std::lock_guard lock(m_lock);
        m_holding = false;
        m_changed.notify_all();
    }
    // True only while at least one CPU call is blocked waiting for release().
    bool isHeld() const
    {
        std::lock_guard lock(m_lock);
        return m_held > 0;
    }

    std::optional<double> cpuUsage() override
    {
        // Counted before taking the lock, so a call blocked by hold() already shows up in
        // cpuCalls.
        ++cpuCalls;
        std::unique_lock lock(m_lock);
        // m_held stays raised for the whole wait, which is what isHeld() reports. The wait
        // releases the lock, so release() and set() can still run.
        ++m_held;
        m_changed.wait(lock, [&] { return !m_holding; });
        --m_held;
        // Read after the wait, so readings set while the call was held are the ones returned.
        return m_readings.cpu;
    }
    RAMMonitor::RAMDetails ramUsage() override { return readings().ram; }
    DiskMonitor::DiskUsage diskUsage(double) override { return readings().disk; }
    std::optional<BatteryMonitor::BatteryDetails> batteryUsage(double) override { return readings().battery; }
    NetworkMonitor::NetworkSpeed networkSpeed() override { return readings().network; }
    QList<ProcessDetail> processes(double) override
    {
        ++processCalls;
        return readings().processes;
    }
    void invalidateBatteryCache() override { ++batteryInvalidations; }
    void invalidateDiskUsageCache() override { ++diskInvalidations; }
    DiskMonitor::SMARTStatus smartStatus() override { return readings().smartStatus; }
    QString diskModel() override { return readings().diskModel; }
    MemoryPressureLevel kernelMemoryPressureLevel() override { return readings().kernelLevel; }
    int thermalState() override { return readings().thermalState; }

    // Atomic because the monitor may call these from another thread while the test reads them.
    std::atomic<int> cpuCalls { 0 };
    std::atomic<int> processCalls { 0 };
    std::atomic<int> batteryInvalidations { 0 };
    std::atomic<int> diskInvalidations { 0 };

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    Readings m_readings;
    bool m_holding = false;
    int m_held = 0;
};

} // namespace monitortest
