// The decisions of the overview's cards: the health texts, the incident
// subtitle and status words, the network scale and the process rows.
#include "views/center/overview/CenterCardsPresenter.h"

#include "platform/RunningSystem.h"
#include "CenterCardsSamples.h"

#include <gtest/gtest.h>

#include <limits>

namespace P = CenterCardsPresenter;
using centercards::incident;
using centercards::process;
using centercards::report;

namespace {

// kNaN and kInf stand for broken readings; the tests below expect the presenter to print a dash
// for them or to leave them out of a scale, and never to print them or scale by them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// The switch between the two texts sits at 30 samples: 29 samples and no report at all both read
// as a baseline still being built, and 30 already reads as stored history. Days print with one
// decimal, so 0.04 gives 0.0 and 6.96 gives 7.0, while a NaN day count prints an em dash instead.
TEST(CenterCardsPresenter, HealthSubtitleAndDetailFollowTheSampleCount)
{
    const QString baseline = QStringLiteral("Building a trustworthy baseline");
    EXPECT_EQ(P::healthSubtitle(std::nullopt), baseline);
    EXPECT_EQ(P::healthSubtitle(report(29, 0.1)), baseline);
    EXPECT_EQ(P::healthSubtitle(report(30, 0.1)), QStringLiteral("Based on locally stored history"));

    // Below 30 samples the detail ignores the day count and names the machine with the noun that
    // RunningSystem gives, so the expected text is built from that same call.
    EXPECT_EQ(P::healthDetail(report(29, 0.1)),
              QStringLiteral("Corvanta needs a few minutes of history before scoring this ")
                  + RunningSystem::machineNoun() + QStringLiteral("."));
    EXPECT_FALSE(P::healthDetail(report(0, 0)).contains(QStringLiteral("Mac")));
    EXPECT_EQ(P::healthDetail(report(30, 0.04)), QStringLiteral("30 samples across 0.0 days"));
    EXPECT_EQ(P::healthDetail(report(4032, 6.96)), QStringLiteral("4032 samples across 7.0 days"));
    EXPECT_EQ(P::healthDetail(report(40, kNaN)), QStringLiteral("40 samples across \u2014 days"));
}

// Zero gets its own sentence rather than "0 visible records", and only exactly one takes the
// singular. The count passed in is the length of the whole list, not the number of rows shown.
TEST(CenterCardsPresenter, IncidentSubtitleCountsTheWholeList)
{
    EXPECT_EQ(P::incidentsSubtitle(0), QStringLiteral("No recorded slowdowns"));
    EXPECT_EQ(P::incidentsSubtitle(1), QStringLiteral("1 visible record"));
    EXPECT_EQ(P::incidentsSubtitle(2), QStringLiteral("2 visible records"));
    EXPECT_EQ(P::incidentsSubtitle(97), QStringLiteral("97 visible records"));
}

TEST(CenterCardsPresenter, StatusWordsAndSymbolColours)
{
    // Each case fixes the two flags that choose the status and the severity that chooses the
    // symbol's colour, with the expected result for both.
    struct Case {
        const char* what;
        bool ended;
        bool recoveryStarted;
        IncidentSeverity severity;
        P::IncidentStatus status;
        NamedColor symbol;
    };
    // The status follows the flags alone: not ended is "Active" in orange even once recovery has
    // started, ended without recovery is "Monitoring ended" in the secondary colour, and ended
    // with recovery is "Recovered" in green. The symbol's colour follows severity alone, red for
    // critical and orange for warning.
    const Case cases[] = {
        { "active critical", false, false, IncidentSeverity::critical, { "Active", NamedColor::Orange }, NamedColor::Red },
        { "recovering, not ended", false, true, IncidentSeverity::warning, { "Active", NamedColor::Orange }, NamedColor::Orange },
        { "interrupted elevated", true, false, IncidentSeverity::warning, { "Monitoring ended", NamedColor::Secondary }, NamedColor::Orange },
        { "recovered", true, true, IncidentSeverity::critical, { "Recovered", NamedColor::Green }, NamedColor::Red },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One incident per case, so rows[0] is that incident; id 7 and the cpu kind keep the
        // symbol "cpu" and the label "CPU load" the same in every case.
        const std::vector<PerformanceIncident> list { incident(7, IncidentKind::cpu, c.severity, c.ended, c.recoveryStarted) };
        const QList<P::IncidentRow> rows = P::incidentRows(list);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].status, c.status);
        EXPECT_EQ(rows[0].symbolColor, c.symbol);
        EXPECT_EQ(rows[0].symbol, QStringLiteral("cpu"));
        EXPECT_EQ(rows[0].label, QStringLiteral("CPU load"));
        // The accessible name joins the label and the status word in lower case, for example "CPU
        // load, monitoring ended".
        EXPECT_EQ(rows[0].accessibleName, QStringLiteral("CPU load, ") + c.status.word.toLower());
    }
}

TEST(CenterCardsPresenter, FiveIncidentsGiveTheThreeNewestRows)
{
    std::vector<PerformanceIncident> list;
    // The loop pushes ids 5 down to 1, so the list is newest first; odd ids are memory and even
    // ids are thermal, which makes id 4 the thermal one checked below.
    for (std::int64_t id = 5; id >= 1; --id)
        list.push_back(incident(id, id % 2 ? IncidentKind::memory : IncidentKind::thermal, IncidentSeverity::warning,
                                true, true));
    const QList<P::IncidentRow> rows = P::incidentRows(list);
    // Only the first three of the five are kept, in list order, so the rows are ids 5, 4 and 3.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, 5);
    EXPECT_EQ(rows[1].id, 4);
    EXPECT_EQ(rows[2].id, 3);
    EXPECT_EQ(rows[1].label, QStringLiteral("Thermal pressure"));
    EXPECT_EQ(rows[1].symbol, QStringLiteral("thermometer.high"));
    // Abbreviated date with the short time, in the user's locale and zone.
    EXPECT_TRUE(rows[0].startedAt.startsWith(QStringLiteral("Oct 9, 2025, 1:53"))) << rows[0].startedAt.toStdString();
    EXPECT_TRUE(rows[0].startedAt.endsWith(QStringLiteral("PM")));
    // The subtitle still counts all five incidents, even though only three rows are built.
    EXPECT_EQ(P::incidentsSubtitle(qsizetype(list.size())), QStringLiteral("5 visible records"));
}

TEST(CenterCardsPresenter, NetworkScaleIsThePeakOfBothDirectionsAtLeastOne)
{
    using S = SystemMonitor::NetworkSample;
    // The scale is the largest up or down rate over every sample, never below 1.0. So an empty
    // list, all zeros and rates under one all give 1.0. In the next case the peaks are 50000 up
    // and 2000000 down, so the scale is 2000000.
    EXPECT_EQ(P::networkScale({}), 1.0);
    EXPECT_EQ(P::networkScale({ S { 0, 0 }, S { 0, 0 } }), 1.0);
    EXPECT_EQ(P::networkScale({ S { 0.2, 0.5 } }), 1.0);
    EXPECT_EQ(P::networkScale({ S { 50'000, 10 }, S { 3, 2'000'000 }, S { 7, 9 } }), 2'000'000.0);
    EXPECT_EQ(P::networkScale({ S { 80'000, 10 }, S { 3, 2'000 } }), 80'000.0);
    // A broken sample never becomes the scale.
    EXPECT_EQ(P::networkScale({ S { kNaN, kInf }, S { 40, 30 } }), 40.0);
    // The trailing text is an up arrow and the upload text, two spaces, then a down arrow and the
    // download text; both rate strings go in exactly as given.
    EXPECT_EQ(P::networkTrailing(QStringLiteral("1.2 MB/s"), QStringLiteral("340 KB/s")),
              QStringLiteral("\u2191 1.2 MB/s  \u2193 340 KB/s"));
}

TEST(CenterCardsPresenter, ProcessRowsRankTheFirstFiveWithOneDecimal)
{
    QList<ProcessDetail> list;
    // Seven processes with CPU 12.34 − i and RAM 3.05 + i, pids 100 to 106, already in descending
    // CPU order.
    for (int i = 0; i < 7; ++i)
        list << process(100 + i, QStringLiteral("p%1").arg(i), 12.34 - i, 3.05 + i);
    list[2].cpuUsage = kNaN;

    // Only five rows come out, ranked "1" to "5" in input order (pids 100 to 104). Values carry
    // one decimal and a percent sign: 12.34 gives "12.3%", and the second process's RAM of 4.05
    // gives "4.0%". The NaN CPU at index 2 shows as an em dash.
    const QList<P::ProcessRow> cpu = P::processRows(list, P::ProcessMetric::cpu);
    ASSERT_EQ(cpu.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cpu[i].rank, QString::number(i + 1));
        EXPECT_EQ(cpu[i].pid, 100 + i);
    }
    EXPECT_EQ(cpu[0].value, QStringLiteral("12.3%"));
    EXPECT_EQ(cpu[0].name, QStringLiteral("p0"));
    EXPECT_EQ(cpu[2].value, QStringLiteral("\u2014"));
    EXPECT_EQ(P::processRows(list, P::ProcessMetric::memory)[1].value, QStringLiteral("4.0%"));

    // A shorter list gives that many rows, and an empty list gives none; no rows are padded out to
    // five.
    EXPECT_EQ(P::processRows(list.mid(0, 2), P::ProcessMetric::cpu).size(), 2);
    EXPECT_TRUE(P::processRows({}, P::ProcessMetric::memory).isEmpty());
}
