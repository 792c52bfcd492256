/*
 * Table-driven tests of IncidentStateMachine. Each case is a list of segments of identical
 * readings fed through ObservationStream, and run turns every transition other than none into a
 * line such as "@60 started cpu warning from 0", so each expectation reads as a timeline in
 * wall-clock seconds. The tests cover when an incident opens, how its kind and severity escalate,
 * how recovery starts, is cancelled and ends, and how an irregular clock step ends an incident at
 * the last regular observation. Unless a machine is passed in, each run starts a fresh machine and
 * a fresh stream.
 */
#include "ObservationStream.h"
#include "QtPrinters.h"
#include "incidents/IncidentStateMachine.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace incidentstatemachinetest {

using namespace incidenttest;

namespace {

// Divides milliseconds by 1000, so an offset of 70000 ms prints as "70", and a fractional offset
// such as 111500 ms prints as "111.5".
QString seconds(const QDateTime& date)
{
    return QString::number(static_cast<double>(streamStart.msecsTo(date)) / 1000.0);
}

// "started cpu warning from 0", "ended combined critical at 130", "none" …
QString describe(const IncidentTransition& t)
{
    using Case = IncidentTransition::Case;
    // Dereferences t.state, so it is only called for cases that carry a state. Any severity other
    // than critical prints as warning.
    const auto state = [&t] {
        return IncidentKinds::rawValue(t.state->kind) + QLatin1Char(' ')
            + (t.state->severity == IncidentSeverity::critical ? QStringLiteral("critical") : QStringLiteral("warning"));
    };
    switch (t.kind) {
    case Case::started: return QStringLiteral("started ") + state() + QStringLiteral(" from ") + seconds(t.state->startedAt);
    case Case::changed: return QStringLiteral("changed ") + state();
    // recoveryStarted and ended carry a date, which is dereferenced here; the other cases print no
    // date.
    case Case::recoveryStarted: return QStringLiteral("recoveryStarted ") + state() + QStringLiteral(" at ") + seconds(*t.date);
    case Case::recoveryCancelled: return QStringLiteral("recoveryCancelled ") + state();
    case Case::ended: return QStringLiteral("ended ") + state() + QStringLiteral(" at ") + seconds(*t.date);
    case Case::none: return QStringLiteral("none");
    }
    // Reached only if the kind matches none of the listed cases.
    return {};
}

// A stretch of identical cycles.
struct Segment {
    Reading reading;
    // Number of consecutive cycles fed with the same reading and rules.
    int count = 1;
    // Seconds between observations on both clocks. The stream's very first observation ignores it
    // and sits at 0.
    double step = 10;
    // Rules passed to every ingest of this segment, so a segment can switch a rule off in the
    // middle of a stream.
    IncidentRuleConfiguration rules = IncidentRuleConfiguration::allEnabled;
};

// Feeds the segments and lists every transition other than none, prefixed
// with the wall-clock second of its observation.
QStringList run(const std::vector<Segment>& segments, IncidentStateMachine& machine)
{
    // A fresh stream, so each run's first observation is at 0 s with uptime 1000.
    ObservationStream stream;
    QStringList out;
    for (const auto& segment : segments) {
        for (int i = 0; i < segment.count; ++i) {
            const auto o = stream.next(segment.reading, segment.step);
            const auto t = machine.ingest(o, segment.rules);
            // elapsed is read after next, so the prefix is the wall-clock second of the
            // observation that caused the transition.
            if (t.kind != IncidentTransition::Case::none)
                out << QLatin1Char('@') + QString::number(stream.elapsed()) + QLatin1Char(' ') + describe(t);
        }
    }
    return out;
}

// Convenience overload that uses a fresh machine, so cases never share incident state.
QStringList run(const std::vector<Segment>& segments)
{
    IncidentStateMachine machine;
    return run(segments, machine);
}

// Clears only the first flag, which the cases use as the CPU rule; allOff clears all three.
const IncidentRuleConfiguration cpuOff { false, true, true };
const IncidentRuleConfiguration allOff { false, false, false };

} // namespace

TEST(IncidentStateMachine, OpensOnSustainedSignals)
{
    struct Case {
        const char* name;
        std::vector<Segment> stream;
        QStringList expected;
    };
    // The CPU threshold is inclusive: 85.0 opens an incident and 84.9 never does. A CPU or memory
    // run matures once it spans 60 s, so the observation at 60 opens it with start 0; thermal
    // needs only 10 s. In "a dip restarts the run", CPU 90 runs from 0 to 40 and 84 falls at 50.
    // The next run starts at 60 and matures at 120. Unavailable memory with CPU 80 stays below
    // every threshold.
    const Case cases[] = {
        { "cpu at 85.0 for 60 s", { { cpu(85.0), 8 } }, { "@60 started cpu warning from 0" } },
        { "cpu at 84.9 never", { { cpu(84.9), 20 } }, {} },
        { "memory warning for 60 s", { { memory(MemoryPressureLevel::warning), 8 } },
          { "@60 started memory warning from 0" } },
        { "memory critical", { { memory(MemoryPressureLevel::critical), 8 } }, { "@60 started memory critical from 0" } },
        { "unavailable memory is not elevated", { { memory(MemoryPressureLevel::unavailable, 80), 20 } }, {} },
        { "cpu 70 with warning memory is combined", { { memory(MemoryPressureLevel::warning, 70), 8 } },
          { "@60 started combined warning from 0" } },
        { "cpu and memory runs together are combined", { { memory(MemoryPressureLevel::warning, 90), 8 } },
          { "@60 started combined warning from 0" } },
        { "thermal serious for 10 s", { { thermal(QStringLiteral("Serious")), 3 } },
          { "@10 started thermal warning from 0" } },
        { "thermal text in any case", { { thermal(QStringLiteral("CRITICAL")), 3 } },
          { "@10 started thermal critical from 0" } },
        { "fair, unknown and odd texts are not elevated",
          { { thermal(QStringLiteral("Fair")), 3 }, { thermal(QStringLiteral("Unknown")), 3 },
            { thermal(QStringLiteral("hot")), 3 }, { thermal(QString()), 3 } },
          {} },
        { "cpu 96 is critical", { { cpu(96), 8 } }, { "@60 started cpu critical from 0" } },
        { "a dip restarts the run", { { cpu(90), 5 }, { cpu(84), 1 }, { cpu(90), 8 } },
          { "@120 started cpu warning from 60" } },
        // A thermal run that starts 50 s after a CPU run matures with it: thermal, from the CPU start.
        { "thermal outranks cpu", { { cpu(90), 5 }, { thermal(QStringLiteral("Serious"), 90), 3 } },
          { "@60 started thermal warning from 0" } },
        { "NaN and negative readings", { { cpu(std::nan("")), 10 }, { cpu(-50), 10 } }, {} },
        { "every rule off", { { Segment { memory(MemoryPressureLevel::critical, 99), 20, 10, allOff } } }, {} },
    };
    // Each case runs through the one-argument run, so it gets its own machine and stream.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.stream), c.expected) << c.name;
}

TEST(IncidentStateMachine, Escalates)
{
    struct Case {
        const char* name;
        std::vector<Segment> stream;
        QStringList expected;
    };
    // The incident starts at 60 after 0–60 s of CPU 90; at 70, CPU 96 raises it to critical, and
    // later readings of 90 bring no change. With memory warning from 70, the combined run matures
    // at 130 and thermal at 80. In the thermal-then-CPU case, thermal opens at 10, and at 70 only
    // the CPU run remains, which turns the incident combined.
    const Case cases[] = {
        { "severity rises and never falls", { { cpu(90), 7 }, { cpu(96), 1 }, { cpu(90), 3 } },
          { "@60 started cpu warning from 0", "@70 changed cpu critical" } },
        { "cpu turns combined when memory is sustained",
          { { cpu(90), 7 }, { memory(MemoryPressureLevel::warning, 90), 7 } },
          // The combined run (cpu >= 70 and warning) is sustained 60 s after it began at 70.
          { "@60 started cpu warning from 0", "@130 changed combined warning" } },
        { "cpu turns combined when thermal is sustained",
          { { cpu(90), 7 }, { thermal(QStringLiteral("Serious"), 90), 3 } },
          { "@60 started cpu warning from 0", "@80 changed combined warning" } },
        { "thermal stays thermal with a sustained cpu run",
          { { thermal(QStringLiteral("Serious"), 90), 10 } }, { "@10 started thermal warning from 0" } },
        { "thermal turns combined when only the cpu run remains",
          { { thermal(QStringLiteral("Serious"), 90), 7 }, { cpu(90), 1 } },
          { "@10 started thermal warning from 0", "@70 changed combined warning" } },
        { "combined never changes kind",
          { { memory(MemoryPressureLevel::warning, 90), 7 }, { cpu(90), 3 }, { thermal(QStringLiteral("Serious"), 90), 3 } },
          { "@60 started combined warning from 0" } },
        { "cpu rule off: cpu 96 still makes a memory incident critical",
          { { Segment { memory(MemoryPressureLevel::warning), 7, 10, cpuOff } },
            { Segment { memory(MemoryPressureLevel::warning, 96), 1, 10, cpuOff } } },
          { "@60 started memory warning from 0", "@70 changed memory critical" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.stream), c.expected) << c.name;
}

TEST(IncidentStateMachine, Recovers)
{
    struct Case {
        const char* name;
        std::vector<Segment> stream;
        QStringList expected;
    };
    // Readings of 75 neither open nor end recovery. With 69.9 from 70, recovery starts at 70 and
    // ends 90 s later at 160, dated at the recovery start. A 9 s step puts an elevated reading at
    // 159, 89 s in, which cancels recovery, so the next recovery starts over at 169 and ends at
    // 259. CPU 97 at 90 travels inside recoveryCancelled as critical, with no separate changed.
    const Case cases[] = {
        { "cpu between 70 and 85 keeps the incident", { { cpu(90), 7 }, { cpu(75), 20 } },
          { "@60 started cpu warning from 0" } },
        { "ends 90 s after recovery began, at its start",
          { { cpu(90), 7 }, { cpu(69.9), 10 }, { cpu(90), 3 } },
          { "@60 started cpu warning from 0", "@70 recoveryStarted cpu warning at 70",
            "@160 ended cpu warning at 70" } },
        { "elevation at 89 s cancels; the next recovery starts over",
          { { cpu(90), 7 }, { cpu(10), 9 }, { cpu(90), 1, 9 }, { cpu(10), 10 } },
          { "@60 started cpu warning from 0", "@70 recoveryStarted cpu warning at 70",
            "@159 recoveryCancelled cpu warning", "@169 recoveryStarted cpu warning at 169",
            "@259 ended cpu warning at 169" } },
        { "a severity rise travels only inside recoveryCancelled",
          { { cpu(90), 7 }, { cpu(10), 2 }, { cpu(97), 1 }, { cpu(97), 2 } },
          { "@60 started cpu warning from 0", "@70 recoveryStarted cpu warning at 70",
            "@90 recoveryCancelled cpu critical" } },
        { "cpu rule switched off mid-incident",
          { { cpu(90), 7 }, { Segment { cpu(90), 10, 10, cpuOff } } },
          { "@60 started cpu warning from 0", "@70 recoveryStarted cpu warning at 70",
            "@160 ended cpu warning at 70" } },
        { "a full new run after an end",
          { { cpu(90), 7 }, { cpu(10), 10 }, { cpu(90), 7 } },
          { "@60 started cpu warning from 0", "@70 recoveryStarted cpu warning at 70",
            "@160 ended cpu warning at 70", "@230 started cpu warning from 170" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.stream), c.expected) << c.name;
}

TEST(IncidentStateMachine, GapsEndTheIncidentAtTheLastRegularObservation)
{
    struct Case {
        const char* name;
        double uptimeStep;
        double wallStep;
        bool gap;
        int gapsAfter = 0; // a NaN reading makes the step after it irregular too
    };
    // Steps of exactly 30 s on both clocks are regular. A step over 30 s on either clock, a zero
    // or backward step, or a NaN uptime is a gap.
    const Case cases[] = {
        { "30 s on both clocks", 30, 30, false },
        { "30.5 s of uptime", 30.5, 10, true },
        { "30.5 s of wall clock", 10, 30.5, true },
        { "uptime stands still", 0, 10, true },
        { "wall clock stands still", 10, 0, true },
        { "uptime goes back (restart)", -500, 10, true },
        { "wall clock set back", 10, -3600, true },
        { "uptime not a number", std::nan(""), 10, true, 1 },
        { "machine slept", 10, 7200, true },
    };
    for (const auto& c : cases) {
        IncidentStateMachine machine;
        ObservationStream stream;
        IncidentTransition t;
        // Seven observations from 0 to 60 open the incident at 60, the last regular observation.
        for (int i = 0; i < 7; ++i)
            t = machine.ingest(stream.next(cpu(99)));
        ASSERT_EQ(t.kind, IncidentTransition::Case::started);
        // Copied before the gap, because the ended transition must carry this state unchanged.
        const ActiveIncidentState before = *machine.activeIncident;

        // The gap observation itself, placed at 60 plus the wall-clock step.
        t = machine.ingest(stream.next(cpu(99), c.uptimeStep, c.wallStep));
        EXPECT_EQ(machine.lastStepWasGap(), c.gap) << c.name;
        if (!c.gap) {
            EXPECT_EQ(t.kind, IncidentTransition::Case::none) << c.name;
            continue;
        }
        // The end is dated at 60, the last regular observation, not the gap observation's own
        // time.
        EXPECT_EQ(t, IncidentTransition::ended(before, at(60))) << c.name;
        EXPECT_FALSE(machine.activeIncident) << c.name;

        // The elevated observation after the gap begins a new run: a full 60 s is needed again.
        for (int i = 0; i < 5 + c.gapsAfter; ++i) {
            t = machine.ingest(stream.next(cpu(99)));
            EXPECT_EQ(t.kind, IncidentTransition::Case::none) << c.name;
            // In the NaN case, the step after the NaN observation is the only follow-up step that
            // counts as a gap.
            EXPECT_EQ(machine.lastStepWasGap(), i < c.gapsAfter) << c.name;
        }
        // Five more regular steps after the run began bring it to 60 s, so the next one opens the
        // incident.
        t = machine.ingest(stream.next(cpu(99)));
        EXPECT_EQ(t.kind, IncidentTransition::Case::started) << c.name;
    }

    // A gap without an incident reports nothing; a gap during recovery carries the state as before it.
    EXPECT_EQ(run({ { cpu(90), 3 }, { cpu(90), 1, 45 }, { cpu(90), 5 } }), QStringList {});
    // Calm readings start recovery at 70. A 31 s step lands CPU 96 at 111, which is a gap, so the
    // incident ends at 80 with its memory warning state, and the elevated reading does not cancel
    // the recovery.
    EXPECT_EQ(run({ { memory(MemoryPressureLevel::warning), 7 }, { calm, 2 }, { cpu(96), 1, 31 } }),
              (QStringList { "@60 started memory warning from 0", "@70 recoveryStarted memory warning at 70",
                             "@111 ended memory warning at 80" }));
}

TEST(IncidentStateMachine, FirstObservationIsNeverAGap)
{
    IncidentStateMachine machine;
    IncidentObservation first;
    first.timestamp = streamStart;
    // There is no earlier observation to compare this uptime with, so even -1 does not count as a
    // gap.
    first.systemUptime = -1; // whatever the clocks say
    EXPECT_EQ(machine.ingest(first), IncidentTransition::none());
    EXPECT_FALSE(machine.lastStepWasGap());
    EXPECT_FALSE(machine.activeIncident);
}

} // namespace incidentstatemachinetest
