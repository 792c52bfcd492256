// The Bluetooth monitor on a fake system stack: when it refreshes, which
// source it lists, what it publishes and which low-battery notices it asks for.
#include "monitoring/BluetoothMonitor.h"
#include "platform/HidBatteryServices.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/FakeLoginItem.h"
#include "support/FakeClock.h"

#include "RecordingMonitorCollaborators.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace monitortest;
using namespace std::chrono_literals;

namespace {

// Stands in for the system Bluetooth stack. connectedDeviceNames is called off the test thread,
// hence the atomics and the mutex. After hold it blocks until release, which keeps a refresh in
// progress for as long as a test needs.
class FakeBluetoothSource final : public BluetoothDeviceSource {
public:
    std::optional<QStringList> connectedDeviceNames(std::chrono::milliseconds timeout) override
    {
        ++queries;
        lastTimeout = timeout;
        std::unique_lock lock(m_lock);
        // The predicate keeps it waiting through spurious wake-ups, so only release's notify_all
        // lets it return.
        m_changed.wait(lock, [&] { return !m_holding; });
        return m_names;
    }
    void setNames(std::optional<QStringList> names)
    {
        std::lock_guard lock(m_lock);
        m_names = std::move(names);
    }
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
    void notice() { emit connectionChanged(); }

    std::atomic<int> queries { 0 };
    std::atomic<std::chrono::milliseconds> lastTimeout { 0ms };

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    // An empty list means the stack answered with no connected devices. std::nullopt, set by a
    // test, means no answer.
    std::optional<QStringList> m_names = QStringList {};
    bool m_holding = false;
};

// Peripherals that report their charge, by product name.
class FakeBatteryServices final : public HidBatteryServices {
public:
    std::optional<QList<Service>> deviceManagementServices() override
    {
        std::lock_guard lock(m_lock);
        return m_services;
    }
    // The second group always fails, so only the first group's readings reach the list.
    std::optional<QList<Service>> userServices() override { return std::nullopt; }
    void set(QList<Service> services)
    {
        std::lock_guard lock(m_lock);
        m_services = std::move(services);
    }

private:
    std::mutex m_lock;
    QList<Service> m_services;
};

struct BluetoothHarness {
    explicit BluetoothHarness(std::chrono::milliseconds connectionEventDelay = 40ms)
    {
        auto fake = std::make_unique<FakeBluetoothSource>();
        source = fake.get();
        BluetoothMonitor::Dependencies dependencies;
        dependencies.source = std::move(fake);
        // Counts every fallback run and returns a copy of the list under the lock, because the
        // test edits the list between refreshes.
        dependencies.fallbackDevices = [this] {
            ++fallbackRuns;
            std::lock_guard lock(fallbackLock);
            return fallbackList;
        };
        dependencies.batteryServices = &batteries;
        dependencies.notifications = recorded.notifications;
        dependencies.settings = &settings;
        dependencies.clock = &clock;
        dependencies.timing.refreshInterval = 1h; // the tests trigger refreshes themselves
        // By default a connection notice leads to its refresh 40 ms later. The dropped-request
        // test passes 0.
        dependencies.timing.connectionEventDelay = connectionEventDelay;
        monitor = std::make_unique<BluetoothMonitor>(std::move(dependencies));
    }

    // Asks for a refresh and waits until it has been published.
    void refreshNow()
    {
        monitor->refresh();
        // refresh only asks for a refresh, so the harness waits up to five seconds for
        // isRefreshInProgress to clear.
        waitUntilIdle();
    }
    void waitUntilIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor->isRefreshInProgress(); }, 5000)); }

    QStringList names() const
    {
        QStringList result;
        for (const BluetoothDevice& d : monitor->connectedDevices.get())
            result.append(d.name + QLatin1Char(':') + QString::number(d.batteryLevel));
        return result;
    }

    // Declaration order matters: defaults uses the folder, settings uses defaults and the login
    // item, and monitor comes last so it is destroyed before the services, settings and clock it
    // points to.
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    FakeLoginItem loginItem;
    AppSettings settings { defaults, loginItem };
    // Fixed starting time. Tests move it with advance, counted in seconds as the fallback test
    // reads it.
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC), 1000.0, false };
    FakeBatteryServices batteries;
    RecordingMonitorCollaborators recorded;
    std::mutex fallbackLock;
    QList<BluetoothDevice> fallbackList;
    std::atomic<int> fallbackRuns { 0 };
    FakeBluetoothSource* source = nullptr;
    std::unique_ptr<BluetoothMonitor> monitor;
};

HidBatteryServices::Service reading(std::int64_t level, const char* product)
{
    return { level, QString::fromUtf8(product) };
}

} // namespace

TEST(BluetoothMonitor, FirstRefreshAtCreationListsConnectedPeripheralsByName)
{
    auto h = std::make_unique<BluetoothHarness>();
    // Creating the monitor already starts a refresh: one query with a 2000 ms timeout.
    h->waitUntilIdle();
    EXPECT_EQ(h->source->queries.load(), 1);
    EXPECT_EQ(h->source->lastTimeout.load(), 2000ms);

    h->source->setNames(QStringList { "zebra pad", "Alpha Mouse", "Alpha Mouse", "beta keys", "" });
    h->batteries.set({ reading(55, "beta keys"), reading(70, "Pencil") });
    h->refreshNow();
    // The duplicate "Alpha Mouse" and the empty name are dropped. "Pencil" joins from the battery
    // services alone, though it is not connected. The list is sorted ignoring case.
    EXPECT_EQ(h->names(), (QStringList { "Alpha Mouse:-1", "beta keys:55", "Pencil:70", "zebra pad:-1" }));
    EXPECT_EQ(h->fallbackRuns.load(), 1); // only the first, empty, refresh needed it
}

TEST(BluetoothMonitor, BurstOfConnectionNoticesGivesOneRefreshAfterTheLast)
{
    BluetoothHarness h;
    h.waitUntilIdle();
    // The delay only runs out in the event loop, which does not turn between
    // these notices: each one starts the delay again, however slow the machine.
    for (int i = 0; i < 5; ++i)
        h.source->notice();
    EXPECT_EQ(h.source->queries.load(), 1); // still waiting for the burst to end
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.source->queries.load() == 2; }, 5000));
    h.waitUntilIdle();
    QTest::qWait(100);
    // 100 ms after the single refresh, no further query has come.
    EXPECT_EQ(h.source->queries.load(), 2);
}

TEST(BluetoothMonitor, RequestsDuringARefreshAreDropped)
{
    // No delay: the notice's refresh is asked for at the first turn of the
    // event loop, surely while the held refresh runs.
    BluetoothHarness h(0ms);
    h.waitUntilIdle();
    h.source->hold();
    h.monitor->refresh();
    // The held second query shows the refresh is running. The extra request and the notice below
    // both arrive during it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.source->queries.load() == 2; }, 5000));
    h.monitor->refresh();
    h.source->notice();
    QTest::qWait(80); // the notice's refresh is asked for while the refresh runs
    h.source->release();
    h.waitUntilIdle();
    QTest::qWait(50);
    // Neither the direct request nor the notice produced a third query.
    EXPECT_EQ(h.source->queries.load(), 2);
}

TEST(BluetoothMonitor, FallbackRunsAtMostEveryFiveMinutesWhileNothingIsConnected)
{
    BluetoothHarness h;
    h.waitUntilIdle();
    // The refresh at creation found no names, so it ran the fallback once.
    EXPECT_EQ(h.fallbackRuns.load(), 1);
    {
        std::lock_guard lock(h.fallbackLock);
        h.fallbackList = { BluetoothDevice { QStringLiteral("Desk Mouse"), 40, true } };
    }
    // Within 300 s the cached (empty) result is used, also without an answer.
    h.clock.advance(100);
    h.source->setNames(std::nullopt);
    h.refreshNow();
    EXPECT_EQ(h.fallbackRuns.load(), 1);
    EXPECT_TRUE(h.names().isEmpty());

    h.clock.advance(200);
    // 100 + 200 = 300 s since the last run, enough for the fallback to run again.
    h.refreshNow();
    EXPECT_EQ(h.fallbackRuns.load(), 2);
    EXPECT_EQ(h.names(), (QStringList { "Desk Mouse:40" }));

    // A connected peripheral means no fallback at all; its gate is untouched.
    h.source->setNames(QStringList { "Headphone Pro" });
    h.clock.advance(400);
    h.refreshNow();
    EXPECT_EQ(h.names(), (QStringList { "Headphone Pro:-1" }));
    h.source->setNames(QStringList {});
    h.refreshNow();
    // At 700 s, 400 s after the last run, the fallback runs again. Had the connected refresh at
    // the same moment reset the gate, zero seconds would have passed and it would not have run.
    EXPECT_EQ(h.fallbackRuns.load(), 3);
}

TEST(BluetoothMonitor, PublishesOnlyWhenTheListChanged)
{
    BluetoothHarness h;
    h.waitUntilIdle();
    h.source->setNames(QStringList { "Keyboard" });
    int announcements = 0;
    // objectWillChange is counted as the announcement of a new published list.
    QObject::connect(h.monitor.get(), &ObservableObject::objectWillChange, [&] { ++announcements; });
    h.refreshNow();
    EXPECT_EQ(announcements, 1);
    h.refreshNow();
    // Same names and the same levels, so there is no announcement.
    EXPECT_EQ(announcements, 1);
    h.batteries.set({ reading(80, "Keyboard") });
    h.refreshNow();
    EXPECT_EQ(announcements, 2);
}

TEST(BluetoothMonitor, LowBatteryNoticesOncePerDischarge)
{
    struct Step {
        QStringList listed;                       // connected names
        QList<HidBatteryServices::Service> levels;
        bool switchesOn;
        QStringList notices;                      // expected new notices
    };
    const QStringList mouse { "Desk Mouse" };
    // Traced: a level at or below 20 gives one notice per discharge. It re-arms only above 25 with
    // notices switched on, so 23 does nothing and 26 re-arms for 18. Leaving the list forgets the
    // device, and -1 neither notifies nor re-arms. "Desk Mouse" and "desk mouse" share one
    // identity, so 30 re-arms it and 5 brings a single notice.
    const std::vector<Step> steps {
        { mouse, { reading(20, "Desk Mouse") }, true, { "notifyLowBluetoothBattery:Desk Mouse:20" } },
        { mouse, { reading(15, "Desk Mouse") }, true, {} },
        { mouse, { reading(23, "Desk Mouse") }, true, {} },                 // 21–25 neither notifies nor re-arms
        { mouse, { reading(12, "Desk Mouse") }, true, {} },
        { mouse, { reading(26, "Desk Mouse") }, true, {} },                 // re-armed
        { mouse, { reading(18, "Desk Mouse") }, true, { "notifyLowBluetoothBattery:Desk Mouse:18" } },
        { {}, {}, true, {} },                                               // left the list: forgotten
        { mouse, { reading(15, "Desk Mouse") }, true, { "notifyLowBluetoothBattery:Desk Mouse:15" } },
        { mouse, { reading(40, "Desk Mouse") }, false, {} },                // switched off: no re-arming
        { mouse, { reading(10, "Desk Mouse") }, true, {} },
        { mouse, { reading(-1, "Desk Mouse") }, true, {} },                 // unknown: never low, never re-armed
        { mouse, { reading(10, "Desk Mouse") }, true, {} },
        { { "Desk Mouse", "desk mouse" }, { reading(30, "Desk Mouse") }, true, {} },
        { { "Desk Mouse", "desk mouse" }, { reading(5, "Desk Mouse"), reading(5, "desk mouse") }, true,
          { "notifyLowBluetoothBattery:Desk Mouse:5" } },                   // one identity for both
        { {}, {}, false, {} },                                              // switched off, still forgotten
        { mouse, { reading(5, "Desk Mouse") }, true, { "notifyLowBluetoothBattery:Desk Mouse:5" } },
    };

    BluetoothHarness h;
    h.waitUntilIdle();
    int index = 0;
    for (const Step& step : steps) {
        h.source->setNames(step.listed);
        h.batteries.set(step.levels);
        h.settings.notifyOnLowBluetoothBattery = step.switchesOn;
        // Only the calls recorded during this step are compared with its expected notices.
        const qsizetype before = h.recorded.log->calls.size();
        h.refreshNow();
        EXPECT_EQ(h.recorded.log->calls.mid(before), step.notices) << "step " << index;
        ++index;
    }
}

TEST(BluetoothMonitor, NamesBecomeRecordsOncePerName)
{
    const QList<BluetoothDevice> devices =
        BluetoothMonitor::devicesNamed({ "Trackpad", "", "Trackpad", "trackpad" });
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], (BluetoothDevice { "Trackpad", -1, true }));
    EXPECT_EQ(devices[1], (BluetoothDevice { "trackpad", -1, true }));
}
