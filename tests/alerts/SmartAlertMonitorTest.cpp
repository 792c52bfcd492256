/*
 * Drives SmartAlertMonitor with a fake clock and a fake notification center, then reads its
 * active-alert properties and the notification requests that were posted. The fixture wires one
 * settings store with zero cooldown into a NotificationManager. The monitor gets an anomaly finder
 * that counts its calls, may block in a test hook, and returns the fixture's `anomalies`.
 * Sustained CPU and memory runs must last 60 s on the fake clock before they raise a banner.
 * Battery, thermal and anomaly checks feed the same banner, and anomaly tests run on a worker
 * thread and report back through this thread's event loop.
 */
#include "alerts/SmartAlertMonitor.h"

#include "alerts/FakeNotificationCenter.h"
#include "alerts/NotificationManager.h"
#include "alerts/ProactiveAlertPresentation.h"
#include "alerts/QtPrinters.h"
#include "alerts/SettingsFixture.h"
#include "support/FakeClock.h"

#include <QSemaphore>
#include <QThread>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Defaults of 50% CPU and 5% RAM give a process that is a plausible leader without the tests
// having to spell out values.
ProcessDetail process(const QString& name, double cpu = 50, double ram = 5)
{
    ProcessDetail p;
    p.name = name;
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    return p;
}

constexpr auto kNormal = MemoryPressureLevel::normal;
constexpr auto kCritical = MemoryPressureLevel::critical;

class SmartAlertMonitorTest : public ::testing::Test {
protected:
    SmartAlertMonitorTest()
    {
        fixture.settings->notifyCooldownMinutes = 0; // every notify call shows
    }

    // `top` goes in as both the CPU leader and the memory leader. Tests that need different
    // leaders call checkSystemState directly.
    void check(double cpu, MemoryPressureLevel level = kNormal, std::optional<ProcessDetail> top = process("make"),
               const QList<ProcessDetail>& all = { process("make") })
    {
        monitor->checkSystemState(cpu, level, top, top, all);
    }

    // `count` calm checks (no alert can come of them).
    void calmChecks(int count)
    {
        for (int i = 0; i < count; ++i)
            check(10);
    }

    // The check's result comes back as an event on this thread; wait for it
    // however long a busy machine takes (the test runner's timeout bounds a
    // check that never ends).
    void waitForTrendCheck()
    {
        // Spins the event loop until the worker's result has been delivered and applied, so the
        // assertions that follow see the outcome.
        while (monitor->isTrendChecking())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    QStringList posted() const { return center.identifiers(); }

    // Members are built in declaration order and destroyed in reverse. `notifications` needs
    // `center` and the fixture's settings, and the monitor needs `notifications`, so the monitor
    // goes first on teardown.
    testsupport::FakeClock clock;
    SettingsFixture fixture;
    FakeNotificationCenter center;
    NotificationManager notifications { center, *fixture.settings };
    std::vector<Anomaly> anomalies; // what the next anomaly test finds
    // Atomic because the finder increments it on the worker thread while the test thread reads it.
    std::atomic<int> anomalyChecks { 0 };
    std::function<void()> duringAnomalyCheck; // runs on the worker thread
    // The finder reads `anomalies` and `duringAnomalyCheck` each time it is called, so tests can
    // set them after the monitor has been built.
    std::unique_ptr<SmartAlertMonitor> monitor = std::make_unique<SmartAlertMonitor>(notifications, [this] {
        ++anomalyChecks;
        if (duringAnomalyCheck)
            duringAnomalyCheck();
        return anomalies;
    });
};

TEST_F(SmartAlertMonitorTest, CpuAlertComesAtTheFirstCheckSixtySecondsIntoTheRun)
{
    struct Step {
        double advance, cpu;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int raisingStep; // -1: none
    };
    // Each advance is relative. In "84.9 restarts the run" the run starts again at t=60 and raises
    // at t=120 (step 4). In the clock case the clock drops to -30 without resetting the run that
    // started at 0, so the banner comes once 60 s past that start is reached at step 3.
    const std::vector<Case> cases {
        { "60 s exactly", { { 0, 90 }, { 59.9, 90 }, { 0.1, 90 } }, 2 },
        { "85 counts as high", { { 0, 85 }, { 60, 85 } }, 1 },
        { "84.9 restarts the run", { { 0, 90 }, { 30, 84.9 }, { 30, 90 }, { 59.9, 90 }, { 0.1, 90 } }, 4 },
        { "a clock set back only delays", { { 0, 90 }, { -30, 90 }, { 60, 90 }, { 30, 90 } }, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh monitor per case keeps one case's run from leaking into the next, while the
        // shared clock simply carries on.
        monitor = std::make_unique<SmartAlertMonitor>(notifications, [] { return std::vector<Anomaly> {}; });
        int raisedAt = -1;
        for (int i = 0; i < static_cast<int>(c.steps.size()); ++i) {
            clock.advance(c.steps[i].advance);
            check(c.steps[i].cpu);
            if (raisedAt < 0 && monitor->activeAlertMessage.get())
                raisedAt = i;
        }
        EXPECT_EQ(raisedAt, c.raisingStep);
    }
}

TEST_F(SmartAlertMonitorTest, CpuAlertBannerNotificationAndDismissal)
{
    // Three entries are named "make", so the alert counts 3. The top-instance share of 60 comes
    // from all[0].
    const QList<ProcessDetail> all { process("make", 60), process("cc"), process("make"), process("make") };
    check(92.4, kNormal, all[0], all);
    clock.advance(60);
    check(92.4, kNormal, all[0], all);

    const auto expected = ProactiveAlertPresentation::performance("make", 3, "CPU", 92.4, 60);
    EXPECT_EQ(monitor->activeAlertTitle.get(), "High CPU detected");
    EXPECT_EQ(monitor->activeAlertMessage.get(),
              QString::fromUtf8("System CPU reached 92%. 3 \u2068make\u2069 processes led the sustained load."));
    EXPECT_EQ(monitor->activeAlertIcon.get(), "cpu");
    EXPECT_EQ(monitor->activeAlertColor.get(), NamedColor::Orange);
    EXPECT_EQ(monitor->activeAlertProcess.get(), "make");
    EXPECT_EQ(monitor->activeAlertDestination.get(), SmartAlertDestination::aiExplanation);
    EXPECT_EQ(monitor->activeAlertAIContext.get(), expected.aiContext);
    // Raising the alert clears the CPU run's start time.
    EXPECT_FALSE(monitor->highCpuStartTime());

    ASSERT_EQ(center.requests.size(), 1u);
    EXPECT_EQ(center.requests[0].identifier, QString::fromUtf8("com.corvanta.proactive_CPU_make (\u00D73)"));
    // The count follows the name, which is set off alone.
    EXPECT_EQ(center.requests[0].content.title, QString::fromUtf8("High CPU Alert: \u2068make\u2069 (\u00D73)"));
    EXPECT_EQ(center.requests[0].content.body, expected.message);

    // Dismissal clears the text, process, destination and context but leaves the icon and colour
    // as they were.
    monitor->dismissAlert();
    EXPECT_FALSE(monitor->activeAlertTitle.get());
    EXPECT_FALSE(monitor->activeAlertMessage.get());
    EXPECT_FALSE(monitor->activeAlertProcess.get());
    EXPECT_EQ(monitor->activeAlertDestination.get(), SmartAlertDestination::none);
    EXPECT_FALSE(monitor->activeAlertAIContext.get());
    EXPECT_EQ(monitor->activeAlertIcon.get(), "cpu");
    EXPECT_EQ(monitor->activeAlertColor.get(), NamedColor::Orange);

    // The load persists: the timer starts again at the next check.
    clock.advance(1);
    // At t=61 this check starts a new run. At t=120 it is 59 s old and stays silent, and at t=121
    // it reaches 60 s and a second request is posted, since the cooldown is zero.
    check(92.4, kNormal, all[0], all);
    clock.advance(59);
    check(92.4, kNormal, all[0], all);
    EXPECT_FALSE(monitor->activeAlertMessage.get());
    clock.advance(1);
    check(92.4, kNormal, all[0], all);
    EXPECT_TRUE(monitor->activeAlertMessage.get());
    EXPECT_EQ(center.requests.size(), 2u);
}

TEST_F(SmartAlertMonitorTest, TheCountOfAGroupedNameFollowsTheSetOffName)
{
    // A right-to-left name would take a count inside its isolate to its own
    // side: "High CPU Alert: abc (x9) <hebrew>".
    const struct {
        QString name;
        int count;
        QString title;
    } cases[] = {
        { QStringLiteral("\u05E9\u05DC\u05D5\u05DD abc"), 9,
          QStringLiteral("High CPU Alert: \u2068\u05E9\u05DC\u05D5\u05DD abc\u2069 (\u00D79)") },
        { QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), 1, QStringLiteral("High CPU Alert: \u2068\u05E9\u05DC\u05D5\u05DD\u2069") },
        { QStringLiteral("two\nlines"), 2, QStringLiteral("High CPU Alert: \u2068two\u21B5lines\u2069 (\u00D72)") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case begins from an empty request list, no banner, and a clock an hour further on.
        center.requests.clear();
        monitor->dismissAlert();
        clock.advance(3600);
        QList<ProcessDetail> all;
        for (int i = 0; i < c.count; ++i)
            all << process(c.name, 60);
        // The first check starts the run and the second, 60 s later, raises it.
        check(92.4, kNormal, all[0], all);
        clock.advance(60);
        check(92.4, kNormal, all[0], all);
        ASSERT_EQ(center.requests.size(), 1u);
        EXPECT_EQ(center.requests[0].content.title, c.title);
        // The type keeps the notified name: the name and its count, as they are.
        const QString notified = c.count > 1 ? c.name + QStringLiteral(" (\u00D7") + QString::number(c.count) + QLatin1Char(')')
                                             : c.name;
        EXPECT_EQ(center.requests[0].identifier, QStringLiteral("com.corvanta.proactive_CPU_") + notified.toLower());
    }
}

TEST_F(SmartAlertMonitorTest, MemoryAlertUsesTheMemoryLeaderAndItsShare)
{
    const ProcessDetail leader = process("Web Content", 3, 12.5);
    // The memory leader is not in `all`, yet the alert counts it as one matching process.
    const QList<ProcessDetail> all { process("make") }; // the leader is not in the list: it counts as one
    // The CPU leader is "make" but the memory alert names the memory leader and uses its 12.5% RAM
    // share.
    monitor->checkSystemState(20, kCritical, process("make"), leader, all);
    clock.advance(60);
    monitor->checkSystemState(20, kCritical, process("make"), leader, all);

    EXPECT_EQ(monitor->activeAlertTitle.get(), "Critical memory pressure detected");
    EXPECT_EQ(monitor->activeAlertIcon.get(), "memorychip");
    EXPECT_EQ(monitor->activeAlertColor.get(), NamedColor::Purple);
    EXPECT_EQ(monitor->activeAlertProcess.get(), "Web Content");
    ASSERT_TRUE(monitor->activeAlertAIContext.get());
    EXPECT_EQ(monitor->activeAlertAIContext.get()->reason, "RAM");
    EXPECT_TRUE(monitor->activeAlertAIContext.get()->usageContext.contains("top_instance_memory_percent=12.5"));
    EXPECT_EQ(posted(), QStringList { "com.corvanta.proactive_RAM_web content" });
}

TEST_F(SmartAlertMonitorTest, CpuWinsWhenBothAreDueAndTheMemoryRunRestarts)
{
    // CPU and memory runs both start at t=0 and are both due at t=60.
    check(95, kCritical);
    clock.advance(60);
    check(95, kCritical);
    EXPECT_EQ(monitor->activeAlertTitle.get(), "High CPU detected");
    EXPECT_EQ(posted(), QStringList { "com.corvanta.proactive_CPU_make" });
    ASSERT_TRUE(monitor->highRamStartTime());
    // The memory run is not dropped but restarted at the check where CPU won.
    EXPECT_EQ(*monitor->highRamStartTime(), clock.now());

    clock.advance(1);
    monitor->dismissAlert();
    // A new CPU run starts at t=61 while the memory run dates from t=60, so memory reaches 60 s
    // first, at t=120.
    check(95, kCritical);
    clock.advance(58);
    check(95, kCritical);
    EXPECT_FALSE(monitor->activeAlertMessage.get());
    clock.advance(1); // 60 s after the memory run restarted, 59 s into the new CPU run
    check(95, kCritical);
    EXPECT_EQ(monitor->activeAlertTitle.get(), "Critical memory pressure detected");
}

TEST_F(SmartAlertMonitorTest, NoLeadingProcessKeepsTheTimerRunning)
{
    // With no leader and an empty list, no alert is raised even after 120 s, yet the run's start
    // time is kept.
    check(90, kNormal, std::nullopt, {});
    clock.advance(120);
    check(90, kNormal, std::nullopt, {});
    EXPECT_FALSE(monitor->activeAlertMessage.get());
    EXPECT_TRUE(monitor->highCpuStartTime());
    clock.advance(1);
    // With a leader present, the run that began at t=0 is already past 60 s, so the alert comes at
    // once.
    check(90);
    EXPECT_TRUE(monitor->activeAlertMessage.get());
}

TEST_F(SmartAlertMonitorTest, WhileABannerShowsOnlyClearingAndThermalWork)
{
    // A cycle count of 812 raises a battery banner straight away, which then blocks the checks
    // below.
    monitor->checkBatteryLifecycle(812, std::nullopt);
    ASSERT_TRUE(monitor->activeAlertMessage.get());
    const auto counter = monitor->trendCheckCounter();
    for (int i = 0; i < 40; ++i) {
        clock.advance(10);
        // 40 checks over 400 s at 99% CPU and critical pressure: while the banner shows they
        // neither start runs, advance the trend counter nor call the finder.
        check(99, kCritical);
    }
    EXPECT_EQ(monitor->trendCheckCounter(), counter);
    EXPECT_FALSE(monitor->highCpuStartTime());
    EXPECT_FALSE(monitor->highRamStartTime());
    EXPECT_EQ(anomalyChecks, 0);

    // Missing readings do not reset the battery signature while the banner is up.
    monitor->checkBatteryLifecycle(std::nullopt, std::nullopt); // would clear the signature
    EXPECT_EQ(monitor->lastBatteryLifecycleSignature(), "cycles:16");

    // Thermal notifications still go out while a banner shows.
    monitor->checkThermalState(QStringLiteral("Serious"));
    EXPECT_EQ(posted(), QStringList { "com.corvanta.thermal_throttling_Serious" });
}

TEST_F(SmartAlertMonitorTest, ThermalNotifiesOnChangesToSeriousOrCritical)
{
    // Only a change into Serious or Critical posts. A repeated Serious does not, and Serious after
    // Fair posts again. lastThermalState follows every state, "Unknown" included.
    for (const char* state : { "Nominal", "Serious", "Serious", "Critical", "Nominal", "Fair", "Serious", "Unknown" })
        monitor->checkThermalState(QString::fromLatin1(state));
    EXPECT_EQ(posted(),
              (QStringList { "com.corvanta.thermal_throttling_Serious", "com.corvanta.thermal_throttling_Critical",
                             "com.corvanta.thermal_throttling_Serious" }));
    EXPECT_EQ(monitor->lastThermalState(), "Unknown");
}

TEST_F(SmartAlertMonitorTest, BatteryBannersOncePerStep)
{
    const QString cycles = QStringLiteral("Cycle count is high at %1. Consider having the battery inspected.");
    const QString health = QStringLiteral("Maximum capacity has declined to %1%. Consider having the battery inspected.");
    struct Step {
        std::optional<int> cycles, health;
        QString raised; // empty: no banner
    };
    // Per the row comments, 812 and 830 share step 16 and 850 is a new step. Health 79 and 76
    // share step 15 and 74 is a new one. A row where neither value alerts clears the step, so the
    // same reading can alert again.
    const std::vector<Step> steps {
        { 812, std::nullopt, cycles.arg(812) },
        { 830, std::nullopt, {} },    // same step (16)
        { 850, std::nullopt, cycles.arg(850) },
        { 799, 80, {} },              // neither: forgets the step
        { 812, 60, cycles.arg(812) }, // cycles win over health
        { 820, 60, {} },              // same step: health is not looked at
        { std::nullopt, 79, health.arg(79) },
        { std::nullopt, 76, {} },     // same step (15)
        { std::nullopt, 74, health.arg(74) },
        { std::nullopt, std::nullopt, {} },
        { std::nullopt, 74, health.arg(74) },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Dismissing first means a banner left over from the previous step cannot block this one.
        monitor->dismissAlert();
        monitor->checkBatteryLifecycle(steps[i].cycles, steps[i].health);
        if (steps[i].raised.isEmpty()) {
            EXPECT_FALSE(monitor->activeAlertMessage.get());
            continue;
        }
        EXPECT_EQ(monitor->activeAlertMessage.get(), steps[i].raised);
        EXPECT_EQ(monitor->activeAlertTitle.get(), "Battery needs attention");
        EXPECT_EQ(monitor->activeAlertIcon.get(), "battery.100.exclamationmark");
        EXPECT_EQ(monitor->activeAlertColor.get(), NamedColor::Orange);
        EXPECT_EQ(monitor->activeAlertDestination.get(), SmartAlertDestination::none);
    }
    // Battery banners are shown without posting a notification.
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(SmartAlertMonitorTest, AnomalyTestOnEveryThirtiethCheckAndNotForAnHourAfterABanner)
{
    // The memory-pressure anomaly has the higher score (7.0 against 4.0), so it is the one shown.
    anomalies = { { AnomalyMetric::cpu, 50, 20, 4.0 }, { AnomalyMetric::memoryPressure, 80, 40, 7.0 } };
    calmChecks(29);
    EXPECT_EQ(anomalyChecks, 0);
    calmChecks(1);
    // The thirtieth check sets the counter back to 0 and hands the test to the worker.
    EXPECT_EQ(monitor->trendCheckCounter(), 0);
    // The check may already be over here: a busy machine can hold this
    // thread back until the worker is done.
    waitForTrendCheck();
    EXPECT_EQ(anomalyChecks, 1);

    EXPECT_EQ(monitor->activeAlertTitle.get(), "Unusual activity");
    EXPECT_EQ(monitor->activeAlertMessage.get(), anomalies[1].detail());
    EXPECT_EQ(monitor->activeAlertIcon.get(), "waveform.path.ecg");
    EXPECT_EQ(monitor->activeAlertColor.get(), NamedColor::Red);
    EXPECT_EQ(monitor->activeAlertDestination.get(), SmartAlertDestination::history);
    EXPECT_FALSE(monitor->activeAlertAIContext.get());
    EXPECT_EQ(monitor->lastTrendAlertTime(), clock.now());
    ASSERT_EQ(center.requests.size(), 1u);
    EXPECT_EQ(center.requests[0].identifier, "com.corvanta.anomaly_memory_pressure");
    EXPECT_EQ(center.requests[0].content.body, anomalies[1].detail());

    monitor->dismissAlert();
    // At 3599 s after the banner, a full thirty checks do not reach the finder. One more second
    // opens the hour, and the next thirtieth check calls it again.
    clock.advance(3599);
    calmChecks(30);
    waitForTrendCheck();
    EXPECT_EQ(anomalyChecks, 1);
    clock.advance(1);
    calmChecks(30);
    waitForTrendCheck();
    EXPECT_EQ(anomalyChecks, 2);
}

TEST_F(SmartAlertMonitorTest, AnomalyColourAndTies)
{
    struct Case {
        std::vector<Anomaly> found;
        AnomalyMetric shown;
        NamedColor color;
    };
    // A CPU anomaly at 6.0 shows orange, while memory pressure at 6.01 (and 7.0 above) shows red.
    // On a 4.0 tie the CPU anomaly, listed first, is the one shown.
    const std::vector<Case> cases {
        { { { AnomalyMetric::cpu, 50, 20, 6.0 } }, AnomalyMetric::cpu, NamedColor::Orange },
        { { { AnomalyMetric::memoryPressure, 70, 20, 6.01 } }, AnomalyMetric::memoryPressure, NamedColor::Red },
        { { { AnomalyMetric::cpu, 50, 20, 4.0 }, { AnomalyMetric::memoryPressure, 70, 20, 4.0 } },
          AnomalyMetric::cpu, NamedColor::Orange },
    };
    for (const auto& c : cases) {
        // Each case gets its own monitor whose finder returns a copy of that case's list.
        monitor = std::make_unique<SmartAlertMonitor>(notifications, [found = c.found] { return found; });
        calmChecks(30);
        waitForTrendCheck();
        ASSERT_TRUE(monitor->activeAlertMessage.get());
        EXPECT_TRUE(monitor->activeAlertMessage.get()->startsWith(AnomalyMetrics::displayName(c.shown)));
        EXPECT_EQ(monitor->activeAlertColor.get(), c.color);
    }
}

TEST_F(SmartAlertMonitorTest, NothingFoundChangesNothingAndTestsAgainAtTheNextThirtieth)
{
    calmChecks(30);
    waitForTrendCheck();
    EXPECT_FALSE(monitor->activeAlertMessage.get());
    // With nothing found, the trend-alert time keeps its unset value, whose year is below 2.
    EXPECT_LT(monitor->lastTrendAlertTime().date().year(), 2);
    calmChecks(30);
    waitForTrendCheck();
    EXPECT_EQ(anomalyChecks, 2);
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(SmartAlertMonitorTest, AnAnomalyReturningIntoABannerIsDroppedAndTestsNeverOverlap)
{
    QSemaphore started, release;
    // The hook signals that the worker has started, then holds the worker until the test releases
    // it.
    duringAnomalyCheck = [&] {
        started.release();
        release.acquire();
    };
    anomalies = { { AnomalyMetric::cpu, 90, 10, 9.0 } };
    calmChecks(30);
    ASSERT_TRUE(started.tryAcquire(1, 5000));
    // These thirty checks reach another thirtieth while the first test is still blocked, yet the
    // finder is not called a second time.
    calmChecks(30); // a second test does not start meanwhile
    // The battery banner goes up before the anomaly result returns. The result is then dropped: no
    // notification is posted and the trend-alert time stays unset.
    monitor->checkBatteryLifecycle(900, std::nullopt);
    release.release();
    waitForTrendCheck();

    EXPECT_EQ(anomalyChecks, 1);
    EXPECT_EQ(monitor->activeAlertTitle.get(), "Battery needs attention");
    EXPECT_LT(monitor->lastTrendAlertTime().date().year(), 2);
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(SmartAlertMonitorTest, AMonitorGoneBeforeItsAnomalyResultArrivesIsLeftAlone)
{
    QSemaphore started, release;
    std::atomic<bool> returned { false };
    duringAnomalyCheck = [&] {
        started.release();
        release.acquire();
        returned = true;
    };
    anomalies = { { AnomalyMetric::cpu, 90, 10, 9.0 } };
    calmChecks(30);
    ASSERT_TRUE(started.tryAcquire(1, 5000));
    release.release();
    // Gone before the event loop hands the result back (no events run meanwhile).
    for (int i = 0; i < 5000 && !returned; ++i)
        QThread::msleep(1);
    ASSERT_TRUE(returned);
    monitor.reset(); // its pool goes with it: whatever the check handed back is posted by now
    // Events queued for the destroyed monitor are run here. Nothing may be posted and the finder
    // must not be called again.
    QCoreApplication::processEvents();
    EXPECT_EQ(anomalyChecks, 1);
    EXPECT_TRUE(posted().isEmpty());
}

} // namespace
