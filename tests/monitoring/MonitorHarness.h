/*
 * Builds a SystemMonitor for tests from fake samplers, a fake clock, a fake sleeper, fake
 * power-source and low-power sources, and settings kept in a temporary folder. Its neighbours
 * record every call unless the test replaces some of them in collaborators before start(). start()
 * moves the pending samplers into the monitor and leaves the test only the raw samplers pointer;
 * destroyMonitor() and the destructor reset the monitor and clear that pointer.
 * FakePowerSourceChanges puts the monitor's change handler into the shared powerSourceChanged
 * slot, so the test can call it. process() builds one ProcessDetail for cycle results.
 */
#pragma once

#include "monitoring/SystemMonitor.h"
#include "platform/LowPowerModeSource.h"
#include "platform/PowerSourceChangeSource.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/FakeLoginItem.h"
#include "support/FakeClock.h"

#include "FakeMonitoringSamplers.h"
#include "FakeSleeper.h"
#include "RecordingMonitorCollaborators.h"

#include <QTemporaryDir>
#include <atomic>
#include <memory>

namespace monitortest {

class FakeLowPowerMode final : public LowPowerModeSource {
public:
    bool isLowPowerModeEnabled() const override { return enabled.load(); }
    void change(bool value)
    {
        enabled = value;
        // The flag is set before the signal, so a handler that reads isLowPowerModeEnabled()
        // already sees the new value.
        emit powerStateDidChange();
    }
    std::atomic<bool> enabled { false };
};

// Hands the change handler back to the test.
class FakePowerSourceChanges final : public PowerSourceChangeSource {
public:
    explicit FakePowerSourceChanges(std::shared_ptr<std::function<void()>> handler) : m_handler(std::move(handler)) {}
    // Each call overwrites the shared slot, so only the last handler given can be called through
    // powerSourceChanged.
    void start(std::function<void()> onChange) override { *m_handler = std::move(onChange); }

private:
    std::shared_ptr<std::function<void()>> m_handler;
};

// A monitor on fake samplers, a fake clock, a fake sleeper, settings of its
// own and neighbours that record every call.
struct MonitorHarness {
    // The callback is handed to FakeSleeper; the default answers false for every duration.
    explicit MonitorHarness(std::function<bool(FakeSleeper::Duration)> sleepsPassingAtOnce =
                                [](FakeSleeper::Duration) { return false; })
        : sleeper(std::make_shared<FakeSleeper>(std::move(sleepsPassingAtOnce)))
    {
    }

    ~MonitorHarness()
    {
        // release() is called while the monitor that owns the samplers still exists; after
        // destroyMonitor() the pointer is null.
        if (samplers)
            samplers->release();
        destroyMonitor();
    }

    // The samplers, which the test may prepare before start().
    SystemMonitor& start(bool loop)
    {
        // m_pendingSamplers is moved out, so only the first start() passes the samplers the test
        // prepared.
        SystemMonitor::Dependencies dependencies;
        dependencies.samplers = std::move(m_pendingSamplers);
        // collaborators is copied here, so replacing an entry has an effect only before start().
        dependencies.collaborators = collaborators;
        dependencies.sleeper = sleeper;
        dependencies.powerSourceChanges = std::make_unique<FakePowerSourceChanges>(powerSourceChanged);
        dependencies.lowPowerMode = &lowPowerMode;
        dependencies.settings = &settings;
        dependencies.defaults = &defaults;
        dependencies.clock = &clock;
        dependencies.startMonitoring = loop;
        monitor = std::make_unique<SystemMonitor>(std::move(dependencies));
        return *monitor;
    }

    // Declaration order matters: folder is built before defaults and defaults before settings,
    // because each is constructed from the one above it.
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    FakeLoginItem loginItem;
    AppSettings settings { defaults, loginItem };
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC), 1000.0, false };
    FakeLowPowerMode lowPowerMode;
    std::shared_ptr<FakeSleeper> sleeper;
    std::shared_ptr<std::function<void()>> powerSourceChanged = std::make_shared<std::function<void()>>();
    RecordingMonitorCollaborators recorded;
    MonitorCollaborators collaborators = recorded.collaborators(); // what start() hands in
    void destroyMonitor()
    {
        monitor.reset();
        // The object behind samplers died with the monitor, so the raw pointer is cleared too.
        samplers = nullptr;
    }

private:
    // This must stay declared above samplers, which is initialised from m_pendingSamplers.get() in
    // member order.
    std::unique_ptr<FakeMonitoringSamplers> m_pendingSamplers = std::make_unique<FakeMonitoringSamplers>();

public:
    FakeMonitoringSamplers* samplers = m_pendingSamplers.get(); // owned by the monitor once started
    std::unique_ptr<SystemMonitor> monitor;
};

inline ProcessDetail process(qint64 id, const char* name, double cpu, double ram, quint64 resident = 0)
{
    ProcessDetail detail;
    detail.id = id;
    detail.name = QString::fromUtf8(name);
    detail.cpuUsage = cpu;
    detail.ramUsage = ram;
    detail.residentBytes = resident;
    detail.kind = QStringLiteral("User");
    return detail;
}

} // namespace monitortest
