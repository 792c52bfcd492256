#include "ObservationStream.h"
#include "QtPrinters.h"
#include "incidents/IncidentDetector.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace incidenttest;

namespace {

QString seconds(const QDateTime& date)
{
    return QString::number(static_cast<double>(streamStart.msecsTo(date)) / 1000.0);
}

QString severityText(IncidentSeverity severity)
{
    return severity == IncidentSeverity::critical ? QStringLiteral("critical") : QStringLiteral("warning");
}

// Records every write as one line; hands out row ids 1, 2, … unless refusing.
class FakePersistence final : public IncidentPersistence {
public:
    QStringList calls;
    bool refuseCreate = false;

    std::optional<std::int64_t> createIncident(const ActiveIncidentState& state, const QDateTime& detectedAt) override
    {
        calls << QStringLiteral("create %1 %2 from %3 detected %4")
                     .arg(IncidentKinds::rawValue(state.kind), severityText(state.severity), seconds(state.startedAt),
                          seconds(detectedAt));
        if (refuseCreate)
            return std::nullopt;
        return ++m_lastID;
    }
    void updateIncidentClassification(std::int64_t id, IncidentKind kind, IncidentSeverity severity) override
    {
        calls << QStringLiteral("classify #%1 %2 %3").arg(id).arg(IncidentKinds::rawValue(kind), severityText(severity));
    }
    void setIncidentRecoveryStarted(std::int64_t id, const std::optional<QDateTime>& at) override
    {
        calls << (at ? QStringLiteral("recovery #%1 at %2").arg(id).arg(seconds(*at))
                     : QStringLiteral("recovery #%1 cleared").arg(id));
    }
    void endIncident(std::int64_t id, const QDateTime& endedAt) override
    {
        calls << QStringLiteral("end #%1 at %2").arg(id).arg(seconds(endedAt));
    }
    void endInterruptedIncident(std::int64_t id, const QDateTime& endedAt) override
    {
        calls << QStringLiteral("interrupted #%1 at %2").arg(id).arg(seconds(endedAt));
    }
    void updateIncidentEvidence(std::int64_t id, const IncidentObservation& observation) override
    {
        calls << QStringLiteral("evidence #%1 at %2").arg(id).arg(seconds(observation.timestamp));
    }

private:
    std::int64_t m_lastID = 0;
};

// Drives a detector the way the sampling loop does: observe every cycle and
// record the evidence of the cycles that stored a history row.
struct Harness {
    FakePersistence port;
    IncidentRuleConfiguration rules = IncidentRuleConfiguration::allEnabled;
    IncidentDetector detector { port, [this] { return rules; } };
    ObservationStream stream;

    void cycles(const Reading& reading, int count, bool storeRows = false, double step = 10)
    {
        for (int i = 0; i < count; ++i) {
            const auto o = stream.next(reading, step);
            detector.observe(o);
            if (storeRows)
                detector.recordPersistedObservation(o);
        }
    }
};

} // namespace

TEST(IncidentDetector, WritesTheLifeOfAnIncident)
{
    Harness h;
    h.cycles(cpu(90), 6, true); // before the incident: no evidence is written
    EXPECT_TRUE(h.port.calls.isEmpty());

    h.cycles(cpu(90), 1, true);  // @60 opens; its own cycle's row joins the evidence
    h.cycles(cpu(97), 1);        // @70 critical
    h.cycles(cpu(10), 2, true);  // @80 recovery begins
    h.cycles(cpu(90), 1);        // @100 cancelled
    h.cycles(cpu(10), 9);        // @110 recovery begins again …
    h.cycles(cpu(10), 1, true);  // @200 … and is confirmed: the end is where it began, no evidence after it
    h.cycles(cpu(10), 2, true);
    EXPECT_EQ(h.port.calls,
              (QStringList { "create cpu warning from 0 detected 60", "evidence #1 at 60", "classify #1 cpu critical",
                             "recovery #1 at 80", "evidence #1 at 80", "evidence #1 at 90", "recovery #1 cleared",
                             "recovery #1 at 110", "end #1 at 110" }));
    EXPECT_FALSE(h.detector.activeIncidentID());
}

TEST(IncidentDetector, GapEndsTheRowAsInterruptedAndTheNextIncidentGetsANewRow)
{
    Harness h;
    h.cycles(memory(MemoryPressureLevel::warning), 7);
    h.cycles(memory(MemoryPressureLevel::warning), 1, false, 120); // sampling stalled for two minutes
    EXPECT_FALSE(h.detector.activeIncidentID());
    h.cycles(memory(MemoryPressureLevel::warning), 6);
    EXPECT_EQ(h.port.calls,
              (QStringList { "create memory warning from 0 detected 60", "interrupted #1 at 60",
                             "create memory warning from 180 detected 240" }));
    EXPECT_EQ(h.detector.activeIncidentID(), 2);

    // A gap while recovering goes the same way: the row keeps the recovery start it has.
    h.port.calls.clear();
    h.cycles(calm, 1);
    h.cycles(calm, 1, false, -30); // wall clock set back
    EXPECT_EQ(h.port.calls, (QStringList { "recovery #2 at 250", "interrupted #2 at 250" }));
}

TEST(IncidentDetector, RefusedCreateSkipsEveryLaterWriteAndTheNextIncidentTriesAgain)
{
    Harness h;
    h.port.refuseCreate = true;
    h.cycles(cpu(90), 7, true);
    h.cycles(cpu(99), 1, true);
    h.cycles(cpu(10), 10, true);
    EXPECT_EQ(h.port.calls, QStringList { "create cpu warning from 0 detected 60" });
    EXPECT_FALSE(h.detector.activeIncidentID());

    // The machine went on tracking: the incident ended, so a new one opens after a full run.
    h.port.refuseCreate = false;
    h.port.calls.clear();
    h.cycles(cpu(90), 7);
    EXPECT_EQ(h.port.calls, QStringList { "create cpu warning from 180 detected 240" });
    EXPECT_EQ(h.detector.activeIncidentID(), 1);
}

TEST(IncidentDetector, RulesAreReadOnEveryObservation)
{
    Harness h;
    h.cycles(cpu(90), 7);
    h.rules = IncidentRuleConfiguration { false, true, true }; // CPU rule switched off mid-incident
    h.cycles(cpu(90), 10);
    EXPECT_EQ(h.port.calls,
              (QStringList { "create cpu warning from 0 detected 60", "recovery #1 at 70", "end #1 at 70" }));

    // With every rule off nothing opens.
    Harness off;
    off.rules = IncidentRuleConfiguration { false, false, false };
    off.cycles(memory(MemoryPressureLevel::critical, 99), 20, true);
    off.cycles(thermal(QStringLiteral("Critical")), 20, true);
    EXPECT_TRUE(off.port.calls.isEmpty());
}

TEST(IncidentDetector, ClassificationChangesReachTheSameRow)
{
    Harness h;
    h.cycles(cpu(90), 7);
    h.cycles(memory(MemoryPressureLevel::critical, 90), 7);
    EXPECT_EQ(h.port.calls,
              (QStringList { "create cpu warning from 0 detected 60", "classify #1 cpu critical",
                             "classify #1 combined critical" }));
}
