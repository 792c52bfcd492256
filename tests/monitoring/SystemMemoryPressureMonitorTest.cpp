/*
 * Tests SystemMemoryPressureMonitor, which turns sets of MemoryPressureEvents bits read from a
 * MemoryPressureSource into a MemoryPressureLevel. It also tests PsiMemoryPressureSource, which
 * parses pressure text into those bits. ScriptedPressure replays a fixed queue of readings and
 * counts its reads, so a test can step the monitor by hand with poll() or let it poll on its own
 * thread. The PSI source is checked on inline texts for its thresholds on ten-second averages, and
 * on fixture roots with and without a pressure file.
 */
#include "monitoring/SystemMemoryPressureMonitor.h"
#include "platform/linux/PsiMemoryPressureSource.h"
#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <deque>
#include <gtest/gtest.h>

namespace {

using namespace MemoryPressureEvents;

// Returns the queued readings front first, then nullopt on every later call once the queue is
// empty.
class ScriptedPressure final : public MemoryPressureSource {
public:
    explicit ScriptedPressure(std::deque<std::optional<int>> events) : m_events(std::move(events)) {}
    std::optional<int> currentEvents() override
    {
        ++reads;
        if (m_events.empty())
            return std::nullopt;
        auto next = m_events.front();
        m_events.pop_front();
        return next;
    }
    // Atomic because the monitor's polling thread increments it while the test thread reads it.
    std::atomic<int> reads { 0 };

private:
    std::deque<std::optional<int>> m_events;
};

} // namespace

TEST(SystemMemoryPressureMonitor, StrongestEventOfASetWins)
{
    using L = MemoryPressureLevel;
    // An empty set and the value 0x8 both map to unavailable. Within a set, the strongest event
    // decides the level.
    EXPECT_EQ(SystemMemoryPressureMonitor::level(0), L::unavailable);
    EXPECT_EQ(SystemMemoryPressureMonitor::level(normal), L::normal);
    EXPECT_EQ(SystemMemoryPressureMonitor::level(normal | warning), L::warning);
    EXPECT_EQ(SystemMemoryPressureMonitor::level(warning | critical), L::critical);
    EXPECT_EQ(SystemMemoryPressureMonitor::level(0x8), L::unavailable);
}

TEST(SystemMemoryPressureMonitor, UnavailableUntilTheFirstEventThenTheLatest)
{
    // Built with the default interval and false as the last argument. This test drives the monitor
    // only through poll().
    SystemMemoryPressureMonitor monitor(
        std::make_unique<ScriptedPressure>(std::deque<std::optional<int>> { std::nullopt, warning, normal, std::nullopt, 0 }),
        SystemMemoryPressureMonitor::kPollInterval, false);
    // Each poll consumes one scripted reading in order: nullopt, warning, normal, nullopt, then 0.
    monitor.poll(); // no pressure information
    EXPECT_EQ(monitor.currentLevel(), MemoryPressureLevel::unavailable);
    monitor.poll();
    EXPECT_EQ(monitor.currentLevel(), MemoryPressureLevel::warning);
    monitor.poll();
    EXPECT_EQ(monitor.currentLevel(), MemoryPressureLevel::normal);
    monitor.poll(); // the file vanished: the level stays
    monitor.poll(); // an empty set says nothing either
    EXPECT_EQ(monitor.currentLevel(), MemoryPressureLevel::normal);
}

TEST(SystemMemoryPressureMonitor, PollsOnItsOwnThreadAndStopsPromptly)
{
    auto source = std::make_unique<ScriptedPressure>(std::deque<std::optional<int>> { critical });
    // The raw pointer lets the test read the count after ownership has moved into the monitor. It
    // is used only inside the block where the monitor lives.
    ScriptedPressure* raw = source.get();
    {
        // With a 5 ms interval, the test waits up to 2 s for the critical level and for at least
        // three reads. The extra reads show that polling goes on after the queue is empty.
        SystemMemoryPressureMonitor monitor(std::move(source), std::chrono::milliseconds(5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.currentLevel() == MemoryPressureLevel::critical; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return raw->reads >= 3; }, 2000));
    }
    // The default interval would keep the thread asleep for 2 s; destruction wakes it.
    QElapsedTimer timer;
    timer.start();
    {
        SystemMemoryPressureMonitor idle(std::make_unique<ScriptedPressure>(std::deque<std::optional<int>> {}));
    }
    // The 1000 ms bound is below the 2 s interval, so the test passes only if stopping interrupts
    // the wait.
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(PsiMemoryPressureSource, ThresholdsOnTenSecondAverages)
{
    struct Case {
        const char* text;
        std::optional<int> events;
    };
    // The ten-second averages decide: "some" at 9.99 stays normal even with an avg60 of 50, and
    // "some" at 10.00 is warning. "some" at 35.10 with "full" at 10.00 gives critical.
    // Non-numeric, negative or 250 values, a lone "full" line, cut-short text and empty text give
    // no reading.
    const std::vector<Case> cases = {
        { "some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", normal },
        { "some avg10=9.99 avg60=50.00 avg300=0.00 total=0\nfull avg10=9.99 avg60=0.00 avg300=0.00 total=0\n", normal },
        { "some avg10=10.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=2.00 avg60=0.00 avg300=0.00 total=0\n", warning },
        { "some avg10=35.10 avg60=0.00 avg300=0.00 total=0\nfull avg10=10.00 avg60=0.00 avg300=0.00 total=0\n", critical },
        { "some avg10=12.00 avg60=0.00 avg300=0.00 total=0\n", warning }, // no "full" line
        { "some avg10=abc avg60=0.00\n", std::nullopt },
        { "some avg10=-1.00\n", std::nullopt },
        { "some avg10=250.00\n", std::nullopt },
        { "full avg10=50.00 avg60=0.00\n", std::nullopt },
        { "some avg1", std::nullopt }, // cut short
        { "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PsiMemoryPressureSource::eventsFrom(c.text), c.events) << c.text;
}

TEST(PsiMemoryPressureSource, ReadsTheFixtureAndNothingWithoutPsi)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    // The laptop fixture's pressure file reads as warning.
    EXPECT_EQ(PsiMemoryPressureSource(root.path()).currentEvents(), warning);
    testsupport::FixtureRoot bare;
    // A root without a pressure file gives no reading, so the monitor's level stays unavailable
    // after a poll.
    SystemMemoryPressureMonitor monitor(std::make_unique<PsiMemoryPressureSource>(bare.path()),
                                        SystemMemoryPressureMonitor::kPollInterval, false);
    monitor.poll();
    EXPECT_EQ(monitor.currentLevel(), MemoryPressureLevel::unavailable);
}
