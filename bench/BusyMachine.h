#pragma once

// What the view benchmarks feed the monitor with: samplers that answer at
// once (the benchmark publishes by hand), one cycle's readings of a busy
// machine, and a login item that is never there.
#include "monitoring/SystemMonitor.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <memory>

namespace benchmachine {

constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

class StillSamplers final : public MonitoringSamplers {
public:
    std::optional<double> cpuUsage() override { return 0.0; }
    RAMMonitor::RAMDetails ramUsage() override { return {}; }
    DiskMonitor::DiskUsage diskUsage(double) override { return {}; }
    std::optional<BatteryMonitor::BatteryDetails> batteryUsage(double) override { return std::nullopt; }
    NetworkMonitor::NetworkSpeed networkSpeed() override { return {}; }
    QList<ProcessDetail> processes(double) override { return {}; }
    void invalidateBatteryCache() override { }
    void invalidateDiskUsageCache() override { }
    DiskMonitor::SMARTStatus smartStatus() override { return DiskMonitor::SMARTStatus::verified; }
    QString diskModel() override { return QStringLiteral("Samsung SSD 980"); }
    MemoryPressureLevel kernelMemoryPressureLevel() override { return MemoryPressureLevel::normal; }
    int thermalState() override { return 0; }
};

class NoLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return false; }
    Outcome registerItem() override { return Outcome::success(); }
    Outcome unregisterItem() override { return Outcome::success(); }
};

// One cycle's readings of a busy machine with 350 processes; `step` moves
// the values.
inline SystemMonitor::CycleResults readings(int step)
{
    SystemMonitor::CycleResults r;
    r.cpuUsage = 40 + 30 * std::sin(step / 5.0);
    r.ram.total = 16 * GiB;
    r.ram.available = 6 * GiB + step % 7 * 1e8;
    r.ram.active = 5 * GiB;
    r.ram.wired = 2.5 * GiB;
    r.ram.compressed = 1 * GiB;
    r.ram.swap = 0.4 * GiB;
    r.ram.estimatedPressurePercentage = 35;
    r.ram.estimatedPressureLevel = MemoryPressureLevel::normal;
    r.disk.total = 494e9;
    r.disk.free = 187e9;
    BatteryMonitor::BatteryDetails battery;
    battery.percentage = 82;
    battery.timeRemaining = 130;
    r.battery = battery;
    r.network.upload = 1e5 * (step % 13);
    r.network.download = 2e6 + 1e5 * (step % 11);
    for (int i = 0; i < 350; ++i) {
        ProcessDetail p;
        p.id = 1000 + i;
        p.name = QStringLiteral("process-%1").arg(i);
        p.cpuUsage = std::fmod(i * 7.3 + step, 50.0);
        p.ramUsage = std::fmod(i * 3.1, 9.0);
        p.residentBytes = std::uint64_t(i) * 3'000'000;
        p.kind = QStringLiteral("User");
        r.processes << p;
    }
    return r;
}

// A monitor on still samplers that has published a minute of the busy
// machine's readings, as a view opened then finds it.
inline std::unique_ptr<SystemMonitor> publishedMonitor(AppSettings& settings, UserDefaults& defaults)
{
    SystemMonitor::Dependencies dependencies;
    dependencies.samplers = std::make_unique<StillSamplers>();
    dependencies.settings = &settings;
    dependencies.defaults = &defaults;
    dependencies.startMonitoring = false;
    auto monitor = std::make_unique<SystemMonitor>(std::move(dependencies));
    for (int i = 0; i < 60; ++i)
        monitor->publish(readings(i));
    return monitor;
}

// Settings of their own in a temporary folder, and a monitor on them that
// has published a minute of readings.
struct Machine {
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    NoLoginItem loginItem;
    AppSettings settings { defaults, loginItem };
    std::unique_ptr<SystemMonitor> monitor = publishedMonitor(settings, defaults);
};

} // namespace benchmachine
