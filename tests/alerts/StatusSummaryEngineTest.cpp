/*
 * Checks the one-sentence status line that StatusSummaryEngine::summarize builds from a
 * MonitorState. Each case starts from calm(), changes a few fields and expects the sentence of the
 * first rule that matches. Going by these cases the rules run in this order: heat, memory
 * pressure, CPU above 85%, low battery while not charging, battery health below 85%, disk over 95%
 * used, and then the calm line. A FakeClock pins the time because the calm line changes with the
 * minute.
 */
#include "alerts/StatusSummaryEngine.h"

#include "alerts/QtPrinters.h"
#include "support/FakeClock.h"

#include <functional>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace statussummaryenginetest {

namespace {

using State = StatusSummaryEngine::MonitorState;

// Builds a ProcessDetail from a name, a CPU share in percent and resident bytes, which default to
// zero.
ProcessDetail process(const QString& name, double cpu, std::uint64_t bytes = 0)
{
    ProcessDetail p;
    p.name = name;
    p.cpuUsage = cpu;
    p.residentBytes = bytes;
    return p;
}

// A calm machine with a battery, processes and room on disk.
State calm()
{
    // Every field stays short of its rule: Nominal heat, normal pressure, 12% CPU, 80% battery,
    // 95% health and 60% of the disk used, so only the calm line applies.
    State s;
    s.thermalState = QStringLiteral("Nominal");
    s.memoryPressureLevel = MemoryPressureLevel::normal;
    s.cpuUsage = 12;
    // make leads the CPU list at 92.6%. The CPU sentence prints this with one decimal, while the
    // heat sentence rounds it to 93.
    s.topCPU = { process("make", 92.6), process("cc", 10) };
    // 3221225472 bytes are exactly 3 GiB, printed as 3.0 GB when memory is the reason.
    s.topRAM = { process("Web Content", 3, 3221225472) };
    s.batteryPercentage = 80;
    s.batteryHealth = 95;
    s.batteryCycleCount = 300;
    s.diskTotal = 500e9;
    s.diskFree = 200e9;
    return s;
}

TEST(StatusSummaryEngine, FirstMatchingRuleWins)
{
    // At 10:00:30 the calm line is "All systems running smoothly", which calmLine below expects.
    testsupport::FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(10, 0, 30), Qt::UTC));
    struct Case {
        const char* name;
        // Applied to a fresh calm() state, so no case carries over into the next.
        std::function<void(State&)> change;
        QString sentence;
    };
    const QString calmLine = QStringLiteral("All systems running smoothly");
    const std::vector<Case> cases {
        { "heat beats everything",
          [](State& s) {
              // Serious heat, critical pressure and full CPU together still give the heat
              // sentence. The leader's name sits between the Unicode isolate marks U+2068 and
              // U+2069.
              s.thermalState = "Serious";
              s.memoryPressureLevel = MemoryPressureLevel::critical;
              s.cpuUsage = 100;
          },
          "Your computer is running warm \u2014 \u2068make\u2069 is using 93% CPU." },
        { "heat without processes",
          [](State& s) {
              s.thermalState = "Critical";
              s.topCPU.clear();
          },
          "Your computer is running warm. Close unused apps to help it cool down." },
        { "fair is not heat", [](State& s) { s.thermalState = "Fair"; }, calmLine },
        { "unknown is not heat", [](State& s) { s.thermalState = "Unknown"; }, calmLine },
        { "critical memory with its leader",
          [](State& s) {
              // Critical pressure beats 99% CPU, so memory is checked before CPU. 1610612736 bytes
              // are 1.5 GiB; with a leader the sentence ends in "swapped." rather than "swapped to
              // disk."
              s.memoryPressureLevel = MemoryPressureLevel::critical;
              s.ramSwap = 1610612736;
              s.cpuUsage = 99;
          },
          "Memory pressure critical \u2014 \u2068Web Content\u2069 using 3.0 GB. 1.5 GB swapped." },
        { "critical memory, leader without bytes, no swap",
          [](State& s) {
              s.memoryPressureLevel = MemoryPressureLevel::critical;
              // A leader with zero bytes is left out, yet a critical level still reports swap,
              // here printed as 0.0 GB since calm() leaves ramSwap unset.
              s.topRAM = { process("idle", 0, 0) };
          },
          "Memory pressure critical. 0.0 GB swapped to disk." },
        { "critical memory without processes",
          [](State& s) {
              s.memoryPressureLevel = MemoryPressureLevel::critical;
              s.topRAM.clear();
              s.ramSwap = 1073741824;
          },
          "Memory pressure critical. 1.0 GB swapped to disk." },
        { "elevated, swap just under 0.05 GiB",
          [](State& s) {
              s.memoryPressureLevel = MemoryPressureLevel::warning;
              // 0.05 GiB is 53687091.2 bytes, so 53687091 falls just under it, and an elevated
              // level then says nothing of swap.
              s.ramSwap = 53687091;
          },
          "Memory pressure elevated." },
        { "elevated, one byte more",
          [](State& s) {
              s.memoryPressureLevel = MemoryPressureLevel::warning;
              // 53687092 bytes pass 0.05 GiB and round up to 0.1 GB, so the swap is reported.
              s.ramSwap = 53687092;
          },
          "Memory pressure elevated. 0.1 GB swapped to disk." },
        { "unavailable level is never memory", [](State& s) { s.memoryPressureLevel = MemoryPressureLevel::unavailable; },
          calmLine },
        { "CPU exactly 85 is not high", [](State& s) { s.cpuUsage = 85; }, calmLine },
        { "CPU 85.01", [](State& s) { s.cpuUsage = 85.01; }, "\u200E\u2068make\u2069 is using 92.6% CPU, keeping your computer busy." },
        { "high CPU without processes",
          [](State& s) {
              // Without a leader the sentence gives the total, rounded to a whole percent: 92.6
              // shows as 93%.
              s.cpuUsage = 92.6;
              s.topCPU.clear();
          },
          "CPU usage is high at 93%. Your computer is working hard." },
        { "high CPU before the processes' shares are measured",
          [](State& s) {
              s.cpuUsage = 96;
              // Leaders whose share is still 0% count as no leader at all.
              s.topCPU = { process("process_api", 0), process("kthreadd", 0) };
          },
          "CPU usage is high at 96%. Your computer is working hard." },
        { "high CPU, the leader's share just shows",
          [](State& s) {
              s.cpuUsage = 96;
              // 0.05% prints as 0.1% with one decimal, which is enough to name the leader; the CPU
              // sentence starts with a left-to-right mark, U+200E.
              s.topCPU = { process("cc", 0.05) };
          },
          "\u200E\u2068cc\u2069 is using 0.1% CPU, keeping your computer busy." },
        { "heat, the leader's share rounds to nothing",
          [](State& s) {
              s.thermalState = "Serious";
              // In the heat sentence the share is rounded to a whole percent, and 0.49 gives 0, so
              // the generic heat sentence is used.
              s.topCPU = { process("idle", 0.49) };
          },
          "Your computer is running warm. Close unused apps to help it cool down." },
        { "battery at 20 is not low", [](State& s) { s.batteryPercentage = 20; }, calmLine },
        { "battery 19 with time left",
          [](State& s) {
              s.batteryPercentage = 19;
              // A count of minutes takes the plural; the next case checks the singular.
              s.batteryTimeRemaining = 42;
          },
          "19% battery \u2014 about 42 minutes remaining." },
        { "battery 19 with a minute left",
          [](State& s) {
              s.batteryPercentage = 19;
              s.batteryTimeRemaining = 1;
          },
          "19% battery \u2014 about 1 minute remaining." },
        { "battery low, no time left",
          [](State& s) {
              s.batteryPercentage = 7;
              // Zero minutes left drops the time estimate and asks to plug in.
              s.batteryTimeRemaining = 0;
          },
          "7% battery remaining. Plug in soon." },
        { "battery low while charging goes on to later rules",
          [](State& s) {
              s.batteryPercentage = 5;
              // Charging skips the low-battery rule even at 5%, so health 84, under 85, decides.
              s.isBatteryCharging = true;
              s.batteryHealth = 84;
          },
          "Battery health at 84% (300 cycles). Consider service." },
        { "worn after one cycle",
          [](State& s) {
              s.batteryHealth = 80;
              s.batteryCycleCount = 1;
          },
          "Battery health at 80% (1 cycle). Consider service." },
        { "worn after no cycle",
          [](State& s) {
              s.batteryHealth = 80;
              // A cycle count of zero takes the plural, just as counts above one do.
              s.batteryCycleCount = 0;
          },
          "Battery health at 80% (0 cycles). Consider service." },
        { "health 85 is fine", [](State& s) { s.batteryHealth = 85; }, calmLine },
        { "health without cycles",
          [](State& s) {
              s.batteryHealth = 70;
              // An empty cycle count leaves the parentheses out.
              s.batteryCycleCount.reset();
          },
          "Battery health at 70%. Consider service." },
        { "no disk size", [](State& s) { s.diskTotal = 0; s.diskFree = 0; }, calmLine },
        { "exactly 95 % used", [](State& s) { s.diskFree = 25e9; }, calmLine },
        { "95.01 % used", [](State& s) { s.diskFree = 24.95e9; }, "Only 24.9 GB free on disk. Consider cleaning up." },
    };
    // The disk cases start from 500e9 bytes in total. 25e9 free is exactly 95% used and stays
    // calm, 24.95e9 free is 95.01% used and prints as 24.9 GB, and a total of zero turns the disk
    // rule off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State state = calm();
        c.change(state);
        EXPECT_EQ(StatusSummaryEngine::summarize(state), c.sentence);
    }
}

TEST(StatusSummaryEngine, CalmLineFollowsTheMinute)
{
    // 10:00:59 still gives the first calm line. advance(1) moves the fake clock into 10:01:00,
    // where the other calm line applies.
    testsupport::FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(10, 0, 59), Qt::UTC));
    EXPECT_EQ(StatusSummaryEngine::summarize(calm()), "All systems running smoothly");
    clock.advance(1);
    EXPECT_EQ(StatusSummaryEngine::summarize(calm()), "Running normally");
    // A default-constructed State, with no readings, also reaches the calm line.
    EXPECT_EQ(StatusSummaryEngine::summarize(State {}), "Running normally");
}

} // namespace

} // namespace statussummaryenginetest
