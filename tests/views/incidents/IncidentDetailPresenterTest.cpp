/*
 * Tests for the IncidentDetailPresenter functions, which turn a stored PerformanceIncident and its
 * timeline samples into badges, time-range text, metric and narrative cards, process evidence and
 * chart data. Each test builds incidents and samples at second offsets from the fixed kNow through
 * incidentAt and sampleAt, and passes kNow wherever a function needs the current time. Which of
 * endedAt and recoveryStartedAt are set decides the incident's stage, and the stage decides where
 * its window ends: at the end, else at the recovery start, else at now, and never before the
 * start. Most tests are tables, so each row is one case traced through the same call.
 */
#include "incidents/IncidentNarrativeBuilder.h"
#include "support/HandWrittenHistory.h"
#include "views/incidents/DisplayDates.h"
#include "views/incidents/IncidentDetailPresenter.h"

#include <gtest/gtest.h>
#include <limits>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace incidentdetailpresentertest {

using namespace IncidentDetailPresenter;

namespace {

// Fixed reference instant: every offset below is counted from it, so the results never depend on
// the wall clock.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

// The end and recovery start stay unset when their offsets are nullopt, so the arguments given
// pick the stage: start only is active, start and recovery is recovering, and an end makes it
// ended.
PerformanceIncident incidentAt(qint64 startOffset, std::optional<qint64> endOffset = std::nullopt,
                               std::optional<qint64> recoveryOffset = std::nullopt)
{
    PerformanceIncident i;
    i.id = 1;
    i.startedAt = kNow.addSecs(startOffset);
    if (endOffset)
        i.endedAt = kNow.addSecs(*endOffset);
    if (recoveryOffset)
        i.recoveryStartedAt = kNow.addSecs(*recoveryOffset);
    // A fixed thermal state, so cards and captions that show it have a known value unless a test
    // overrides it.
    i.worstThermalState = QStringLiteral("Nominal");
    return i;
}

IncidentTimelineSample sampleAt(qint64 offset)
{
    IncidentTimelineSample s;
    // The id is the offset, which lets a test tell which samples a filter kept (see the ids
    // checked near the end of the battery test).
    s.id = offset;
    s.timestamp = kNow.addSecs(offset);
    s.thermalState = QStringLiteral("Nominal");
    return s;
}

TEST(IncidentDetailPresenter, BadgeAndTimeRangeFollowTheIncidentsStage)
{
    // Active for 125 s, so the range runs to kNow and the duration reads 2 minutes and 5 seconds;
    // the badge colour follows the severity while active.
    auto active = incidentAt(-125);
    active.severity = IncidentSeverity::critical;
    EXPECT_EQ(statusBadge(active), (StatusBadge { NamedColor::Red, "Recording", "Incident recording in progress" }));
    active.severity = IncidentSeverity::warning;
    EXPECT_EQ(statusBadge(active).tint, NamedColor::Orange);
    EXPECT_EQ(timeRangeText(active, kNow),
              DisplayDates::abbreviatedDateTime(active.startedAt) + " \u2013 " + DisplayDates::shortTime(kNow)
                  + " \u00B7 2m 5s");

    // Recovering: started 600 s ago, recovery 60 s ago, so the range ends at the recovery start
    // and lasts 540 s, shown as 9m 0s; the badge is green even though the severity is critical.
    auto recovering = incidentAt(-600, std::nullopt, -60);
    recovering.severity = IncidentSeverity::critical;
    EXPECT_EQ(statusBadge(recovering), (StatusBadge { NamedColor::Green, "Confirming recovery",
                                                      "Incident pressure ended; confirming stable recovery" }));
    EXPECT_TRUE(timeRangeText(recovering, kNow).endsWith(DisplayDates::shortTime(kNow.addSecs(-60)) + " \u00B7 9m 0s"));

    // Ended: the severity, and the window ends at the end even with a recovery start.
    auto ended = incidentAt(-7200, -7200 + 3725, -7200 + 100);
    // Severity is never set on this incident, and its default value shows as Elevated in orange.
    EXPECT_EQ(statusBadge(ended), (StatusBadge { NamedColor::Orange, "Elevated", "Severity Elevated" }));
    EXPECT_EQ(ended.windowEnd(kNow), kNow.addSecs(-7200 + 3725));
    // 3725 s is 1 h 2 m 5 s; once hours are shown the seconds are left off.
    EXPECT_TRUE(timeRangeText(ended, kNow).endsWith(" \u00B7 1h 2m"));

    // Across midnight the end shows its time only.
    auto night = incidentAt(0, 0);
    night.startedAt = QDateTime(QDate(2026, 12, 14), QTime(23, 50), Qt::UTC);
    night.endedAt = QDateTime(QDate(2026, 12, 15), QTime(0, 10), Qt::UTC);
    EXPECT_EQ(timeRangeText(night, kNow), "Dec 14, 2026, " + DisplayDates::shortTime(night.startedAt)
                                              + " \u2013 " + DisplayDates::shortTime(*night.endedAt) + " \u00B7 20m 0s");

    // The date follows the user's locale.
    {
        // The default locale is saved and put back, so the other tests, which compare English
        // text, keep it; EXPECT_TRUE does not return on failure, so the restore always runs.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_TRUE(timeRangeText(night, kNow).startsWith("14. Dez. 2026, " + DisplayDates::shortTime(night.startedAt)));
        QLocale::setDefault(before);
    }

    // One incident in the group gives no note; a second one gives a note that counts both.
    IncidentHistoryGroup group { ended, { ended } };
    EXPECT_FALSE(recurrenceNote(group));
    group.incidents.push_back(ended);
    EXPECT_TRUE(recurrenceNote(group)->startsWith("2 similar incidents occurred within six hours."));
}

TEST(IncidentDetailPresenter, ATimeWindowNeverRunsBackwardsAndFiguresStayInRange)
{
    // Stored by a clock that went back: the end and the recovery start lie
    // before the start; an active incident's start lies after now.
    const struct {
        const char* name;
        PerformanceIncident incident;
    } reversed[] = {
        { "ended before its start", incidentAt(-60, -420) },
        { "recovering before its start", incidentAt(-60, std::nullopt, -420) },
        { "active, started after now", incidentAt(360) },
    };
    for (const auto& c : reversed) {
        SCOPED_TRACE(c.name);
        // In each reversed case the window end is clamped to the start, so the range shows the
        // start twice and a zero duration.
        EXPECT_EQ(c.incident.windowEnd(kNow), c.incident.startedAt);
        EXPECT_EQ(timeRangeText(c.incident, kNow), DisplayDates::abbreviatedDateTime(c.incident.startedAt) + " \u2013 "
                                                       + DisplayDates::shortTime(c.incident.startedAt) + " \u00B7 0s");
    }

    // Peaks are rounded and then held to 0–100 %: -0.4 rounds to 0 and 99.6 to 100, while an
    // infinite value shows as a dash, both on the cards and in the spoken text.
    const struct {
        double stored;
        const char* shown;
        const char* spoken;
    } peaks[] = {
        { -5, "0%", "0 percent" },
        { -0.4, "0%", "0 percent" },
        { 99.6, "100%", "100 percent" },
        { 130, "100%", "100 percent" },
        { std::numeric_limits<double>::infinity(), "\u2014", "\u2014" },
    };
    for (const auto& p : peaks) {
        SCOPED_TRACE(p.stored);
        auto incident = incidentAt(-600, -10);
        incident.peakCPU = p.stored;
        incident.peakMemoryPressure = p.stored;
        const auto cards = metricCards(incident);
        // Card 0 is peak CPU and card 2 the peak memory-pressure estimate, the same order the
        // metric-card test checks.
        EXPECT_EQ(cards[0].value, QString::fromUtf8(p.shown));
        EXPECT_EQ(cards[2].value, QString::fromUtf8(p.shown));
        // The spoken value leads with the CPU peak and ends with the pressure estimate, so both
        // clamped figures are checked in one string.
        const QString spoken = resourceChart(incident, {}).accessibleValue;
        EXPECT_TRUE(spoken.startsWith("Peak CPU " + QString::fromUtf8(p.spoken) + "; ")) << spoken.toStdString();
        EXPECT_TRUE(spoken.endsWith("peak counter estimate " + QString::fromUtf8(p.spoken))) << spoken.toStdString();
    }
}

TEST(IncidentDetailPresenter, StoredFiguresThatAreTextReadAsMissing)
{
    // Read through the store from a file another hand wrote: its peak CPU
    // and throughput are text, neither 0 % nor 0 B/s.
    testsupport::HandWrittenStore store(kNow.toSecsSinceEpoch());
    testsupport::IncidentHistorySeed(store.database.databasePath())
        .exec("UPDATE performance_incidents SET peak_network = 'lots', peak_memory_pressure = '12,5' WHERE id = 5;");
    const std::vector<PerformanceIncident> incidents = store.database.fetchIncidents();
    // ASSERT rather than EXPECT, so a missing row stops the test before incidents[0] is read.
    ASSERT_EQ(incidents.size(), 1u);
    const auto cards = metricCards(incidents[0]);
    EXPECT_EQ(cards[0].value, QStringLiteral("\u2014"));
    EXPECT_EQ(cards[2].value, QStringLiteral("\u2014"));
    // Card 3 is network throughput; every figure that does not read as a number shows as a dash,
    // not as zero.
    EXPECT_EQ(cards[3].value, QStringLiteral("\u2014"));
    EXPECT_EQ(networkChart(incidents[0], {}).accessibleValue, QStringLiteral("Peak throughput \u2014"));
}

TEST(IncidentDetailPresenter, ChartsShareTheSpanOfSamplesStartAndRecoveryRule)
{
    // Spans are compared in epoch seconds, so this turns an offset into the same unit.
    const auto secs = [](qint64 offset) { return kNow.addSecs(offset).toSecsSinceEpoch(); };
    std::vector<IncidentTimelineSample> aroundNow;
    for (qint64 t = -360; t <= 0; t += 10)
        aroundNow.push_back(sampleAt(t));
    const struct {
        const char* name;
        PerformanceIncident incident;
        std::vector<IncidentTimelineSample> samples;
        ChartTimeSpan expected;
    } cases[] = {
        { "young, samples up to now", incidentAt(-60), aroundNow, { secs(-360), secs(0) } },
        { "no samples: the start alone", incidentAt(-60), {}, { secs(-60), secs(-60) } },
        { "no samples, recovering", incidentAt(-600, std::nullopt, -100), {}, { secs(-600), secs(-100) } },
        { "ended: the end, not the recovery start", incidentAt(-900, -200, -400), {}, { secs(-900), secs(-200) } },
        // The recovery rule stands at the start, never before it.
        { "end stored before the start", incidentAt(-60, -420), { sampleAt(-30) }, { secs(-60), secs(-30) } },
        { "recovery stored before the start", incidentAt(-60, std::nullopt, -420), {}, { secs(-60), secs(-60) } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chartTimeSpan(c.incident, c.samples), c.expected) << c.name;

    // A clock set back meanwhile: the recovery rule at the start, not before it.
    for (const auto& incident : { incidentAt(-60, -420), incidentAt(-60, std::nullopt, -420) }) {
        const ResourceChartData resource = resourceChart(incident, {});
        ASSERT_TRUE(resource.recovery);
        EXPECT_EQ(resource.recovery->at, incident.startedAt);
    }
}

TEST(IncidentDetailPresenter, NarrativeCardsByResolutionAndConfidence)
{
    IncidentNarrative narrative;
    // The trigger card copies title, detail and icon from the narrative and is orange in every
    // row.
    narrative.trigger = { "Sustained CPU", "detail", "cpu" };
    const struct {
        IncidentResolutionState state;
        IncidentConfidence confidence;
        const char* title;
        const char* icon;
        NamedColor color;
        const char* confidenceTitle;
        NamedColor confidenceColor;
    } cases[] = {
        { IncidentResolutionState::active, IncidentConfidence::limited, "Active", "record.circle", NamedColor::Orange,
          "Limited evidence", NamedColor::Orange },
        { IncidentResolutionState::recovering, IncidentConfidence::moderate, "Confirming recovery", "hourglass.circle",
          NamedColor::Green, "Moderate confidence", NamedColor::Blue },
        { IncidentResolutionState::recovered, IncidentConfidence::strong, "Recovered", "checkmark.circle.fill",
          NamedColor::Green, "Strong confidence", NamedColor::Green },
        { IncidentResolutionState::interrupted, IncidentConfidence::strong, "Monitoring ended", "stop.circle",
          NamedColor::Secondary, "Strong confidence", NamedColor::Green },
    };
    // Each row sets both resolution and confidence; the card count stays three, and card 2 always
    // uses the same seal icon while its colour follows the confidence.
    for (const auto& c : cases) {
        narrative.resolutionState = c.state;
        narrative.confidence = c.confidence;
        const auto cards = narrativeCards(narrative);
        ASSERT_EQ(cards.size(), 3u);
        EXPECT_EQ(cards[0], (NarrativeCard { "Sustained CPU", "detail", "cpu", NamedColor::Orange }));
        EXPECT_EQ(cards[1].title, c.title);
        EXPECT_EQ(cards[1].icon, c.icon);
        EXPECT_EQ(cards[1].color, c.color);
        EXPECT_EQ(cards[2].title, c.confidenceTitle);
        EXPECT_EQ(cards[2].icon, "checkmark.seal");
        EXPECT_EQ(cards[2].color, c.confidenceColor);
    }
}

TEST(IncidentDetailPresenter, BatteryContextUsesTheFirstAndLastLevelInsideTheWindow)
{
    // The window runs from -600 to -100, with both ends inside.
    const auto incident = incidentAt(-600, -100);
    const auto withLevels = [](std::vector<std::pair<qint64, std::optional<int>>> levels) {
        std::vector<IncidentTimelineSample> samples;
        for (auto [offset, level] : levels) {
            auto s = sampleAt(offset);
            if (level)
                s.batteryPercentage = *level;
            samples.push_back(s);
        }
        return samples;
    };
    const struct {
        std::vector<std::pair<qint64, std::optional<int>>> levels;
        const char* text;
    } cases[] = {
        { {}, "Battery data unavailable" },
        { { { -700, 10 }, { -600, std::nullopt }, { -50, 90 } }, "Battery data unavailable" },
        { { { -500, 57 } }, "Battery held at 57%" },
        { { { -600, 80 }, { -100, 79 } }, "Battery fell 1 point to 79%" },
        { { { -600, 79 }, { -100, 80 } }, "Battery rose 1 point to 80%" },
        { { { -600, 80 }, { -100, 78 } }, "Battery fell 2 points to 78%" },
        { { { -700, 99 }, { -600, 40 }, { -300, 38 }, { -100, 45 }, { -99, 10 } }, "Battery rose 5 points to 45%" },
        { { { -500, 48 }, { -400, std::nullopt }, { -300, 42 } }, "Battery fell 6 points to 42%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(batteryContext(incident, withLevels(c.levels), kNow), c.text);

    // Charging counts only on samples with a level.
    auto samples = withLevels({ { -500, 50 }, { -400, std::nullopt } });
    // The charging flag sits on the sample with no level, so it does not count yet.
    samples[1].isCharging = true;
    EXPECT_FALSE(chargingObserved(incident, samples, kNow));
    samples[0].isCharging = true;
    EXPECT_TRUE(chargingObserved(incident, samples, kNow));

    // The window: both ends included; a recovering incident ends at its recovery start.
    const auto recovering = incidentAt(-600, std::nullopt, -200);
    // The samples at -601 and -199 lie just outside start and recovery start; only the two on the
    // ends are kept.
    std::vector<IncidentTimelineSample> around { sampleAt(-601), sampleAt(-600), sampleAt(-200), sampleAt(-199) };
    const auto inside = incidentSamples(recovering, around, kNow);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].id, -600);
    EXPECT_EQ(inside[1].id, -200);
}

TEST(IncidentDetailPresenter, ProcessEvidenceRanksByCpuOrGibibytesAndKeepsSix)
{
    const auto incident = incidentAt(-600, -10);
    std::vector<IncidentTimelineSample> samples;
    // Each call adds one sample at -300 (inside the window) unless an offset is given.
    const auto add = [&](std::optional<QString> cpu, double usage, std::optional<QString> ram, std::uint64_t bytes,
                         qint64 offset = -300) {
        auto s = sampleAt(offset);
        s.topCPUProcess = cpu;
        s.topCPUUsage = usage;
        s.topRAMProcess = ram;
        s.topRAMBytes = bytes;
        samples.push_back(s);
    };
    add(QStringLiteral("compiler"), 150, std::nullopt, 0);
    add(std::nullopt, 0, QStringLiteral("database"), 3ull << 30);
    // The name is trimmed before grouping, so this folds into "compiler": the record keeps the
    // higher CPU, 150, and takes the 1 MiB memory from this sample.
    add(QStringLiteral(" compiler\n"), 120, QStringLiteral("compiler"), 1ull << 20);
    // Grouping is case-sensitive, so "Compiler" stays a record of its own; the blank RAM name is
    // dropped, so its 99 bytes go nowhere.
    add(QStringLiteral("Compiler"), 10, QStringLiteral("   "), 99);
    add(QStringLiteral("idle"), 0, std::nullopt, 0);
    // At -700 this sample lies before the window and is left out despite its high CPU.
    add(QStringLiteral("outside"), 900, std::nullopt, 0, -700);
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("tool%1").arg(i), 20 + i, std::nullopt, 0);

    const auto evidence = processEvidence(incident, samples, kNow, 4);
    // database, compiler, tool2, tool1, tool0 and Compiler make six; idle, with nothing to score,
    // would be seventh and is dropped.
    ASSERT_EQ(evidence.size(), 6u);
    // 3 GiB of memory ranks database ahead of compiler's 150 % CPU.
    EXPECT_EQ(evidence[0].name, "database");
    // A record with no CPU figure has no CPU text, just as Compiler below has no memory text.
    EXPECT_FALSE(evidence[0].cpuText());
    EXPECT_EQ(evidence[0].memoryText(), "3 GB");
    EXPECT_EQ(evidence[1], (ProcessEvidence { "compiler", 150, 1ull << 20 }));
    EXPECT_EQ(evidence[1].cpuText(), "150.0% CPU");
    EXPECT_EQ(evidence[2].name, "tool2");
    EXPECT_EQ(evidence[5].name, "Compiler");
    EXPECT_FALSE(evidence[5].memoryText());
    for (const auto& record : evidence)
        EXPECT_NE(record.name, "idle"); // score 0 falls behind six better ones
    EXPECT_TRUE(processEvidence(incident, {}, kNow, 4).empty());
}

TEST(IncidentDetailPresenter, MetricCardsFiveOrSixWithThermalColours)
{
    auto incident = incidentAt(-600, -10);
    incident.peakCPU = 96.6;
    incident.worstMemoryPressureState = MemoryPressureLevel::warning;
    incident.peakMemoryPressure = 41.2;
    incident.peakNetworkBytesPerSecond = 2'000'000;
    incident.worstThermalState = QStringLiteral("SERIOUS");
    auto cards = metricCards(incident);
    ASSERT_EQ(cards.size(), 5u);
    // 96.6 rounds to 97 % on the card.
    EXPECT_EQ(cards[0], (MetricCard { "Peak CPU", "97%", "cpu", NamedColor::Blue }));
    EXPECT_EQ(cards[1].value, "Warning");
    EXPECT_EQ(cards[1].color, NamedColor::Orange);
    EXPECT_TRUE(cards[1].title.endsWith(" memory pressure"));
    EXPECT_EQ(cards[2].value, "41%");
    // 2,000,000 bytes per second shows as 2.0 MB/s.
    EXPECT_EQ(cards[3].value, "2.0 MB/s");
    EXPECT_EQ(cards[4].color, NamedColor::Orange);
    // The state as stored, set off on one line.
    EXPECT_EQ(cards[4].value, "\u2068SERIOUS\u2069");
    incident.worstThermalState = QStringLiteral("a\nb\u202E");
    // The newline becomes a visible return symbol and the right-to-left override is removed,
    // keeping the value on one line.
    EXPECT_EQ(metricCards(incident)[4].value, "\u2068a\u21B5b\u2069");
    incident.minimumBatteryPercentage = 42;
    incident.peakCPU = std::numeric_limits<double>::quiet_NaN();
    cards = metricCards(incident);
    // Setting a minimum battery level adds a sixth card; the NaN CPU peak shows as a dash.
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(cards[5], (MetricCard { "Lowest battery", "42%", "battery.50", NamedColor::Green }));
    EXPECT_EQ(cards[0].value, "\u2014");

    const struct {
        const char* state;
        NamedColor color;
    } thermal[] = { { "critical", NamedColor::Red }, { "Serious", NamedColor::Orange }, { "FAIR", NamedColor::Yellow },
                    { "Nominal", NamedColor::Green }, { "", NamedColor::Green }, { "odd", NamedColor::Green } };
    // States are matched without regard to case; an empty or unknown state falls back to green.
    for (const auto& t : thermal)
        EXPECT_EQ(thermalColor(QString::fromLatin1(t.state)), t.color) << t.state;

    EXPECT_EQ(copyButton(true).label, "Copied");
    EXPECT_EQ(copyButton(false).symbol, "doc.on.doc");
    EXPECT_EQ(dismissButton(true).label, "Restore to history");
    EXPECT_EQ(dismissButton(false).symbol, "eye.slash");
}

TEST(IncidentDetailPresenter, ChartDataPlotsEverySampleWithRulesByStage)
{
    auto incident = incidentAt(-600);
    incident.peakCPU = 96.6;
    incident.worstMemoryPressureState = MemoryPressureLevel::critical;
    incident.peakMemoryPressure = 41.2;

    // Empty samples: only the start rule, annotated "Incident", no recovery rule while active.
    auto resource = resourceChart(incident, {});
    // With no samples nothing is plotted, but the start rule is still drawn with its "Incident"
    // annotation.
    EXPECT_TRUE(resource.cpu.empty());
    EXPECT_EQ(resource.start, (RuleMark { incident.startedAt, "Incident start", NamedColor::Orange, "Incident", false }));
    EXPECT_FALSE(resource.recovery);
    EXPECT_TRUE(resource.accessibleValue.startsWith("Peak CPU 97 percent; "));
    EXPECT_TRUE(resource.accessibleValue.endsWith(" memory pressure Critical; peak counter estimate 41 percent"));

    // Once recovering, a green recovery rule appears at the recovery start, annotated.
    incident.recoveryStartedAt = kNow.addSecs(-60);
    resource = resourceChart(incident, {});
    ASSERT_TRUE(resource.recovery);
    EXPECT_EQ(*resource.recovery,
              (RuleMark { *incident.recoveryStartedAt, "Recovery started", NamedColor::Green, "Recovery", true }));
    incident.endedAt = kNow.addSecs(-10);
    resource = resourceChart(incident, {});
    // After the end the recovery rule moves to the end and loses its annotation.
    EXPECT_EQ(resource.recovery->at, *incident.endedAt);
    EXPECT_FALSE(resource.recovery->annotation);

    // Every sample is plotted, also the pre- and post-roll.
    std::vector<IncidentTimelineSample> samples;
    // The samples at -900 and 60 lie outside the incident's window but are still plotted.
    for (const auto& [offset, thermal, battery] : std::vector<std::tuple<qint64, const char*, std::optional<int>>> {
             { -900, "Serious", 80 }, { -600, "FAIR", std::nullopt }, { -300, "Nominal", 78 }, { 60, "critical", 77 } }) {
        auto s = sampleAt(offset);
        s.cpuUsage = 50;
        s.memoryPressure = 30;
        s.thermalState = QString::fromLatin1(thermal);
        if (battery)
            s.batteryPercentage = *battery;
        s.uploadSpeed = -5;
        s.downloadSpeed = 2'000'000;
        samples.push_back(s);
    }
    resource = resourceChart(incident, samples);
    EXPECT_EQ(resource.cpu.size(), 4u);
    // Chart x values are epoch seconds; y is the stored value.
    EXPECT_EQ(resource.pressure[3], QPointF(static_cast<double>(kNow.addSecs(60).toSecsSinceEpoch()), 30));
    const auto network = networkChart(incident, samples);
    ASSERT_EQ(network.throughput.size(), 4u);
    // The negative upload adds nothing, so the throughput is the download speed alone.
    EXPECT_EQ(network.throughput[0].y(), 2'000'000);
    // A direction that cannot be real leaves the other one plotted, as the
    // stored peak counts it.
    samples[1].uploadSpeed = std::numeric_limits<double>::infinity();
    EXPECT_EQ(networkChart(incident, samples).throughput[1].y(), 2'000'000);
    // The Nominal sample at -300 is the one left out of the three thermal points, and the sample
    // without a level is left out of the three battery points.
    const auto battery = batteryAndThermalChart(incident, samples, kNow);
    EXPECT_EQ(battery.battery.size(), 3u);
    ASSERT_EQ(battery.thermal.size(), 3u);
    EXPECT_EQ(battery.thermal[0].color, NamedColor::Orange);
    EXPECT_EQ(battery.thermal[0].symbolArea, 42);
    EXPECT_EQ(battery.thermal[1].color, NamedColor::Yellow);
    EXPECT_EQ(battery.thermal[1].symbolArea, 24);
    EXPECT_EQ(battery.thermal[2].color, NamedColor::Red);
    EXPECT_EQ(battery.thermal[2].point.y(), 100);
    EXPECT_FALSE(battery.start.annotation);
    // Only the -300 sample has a level inside the window, which ends at -10, so the battery reads
    // as held at 78 %.
    EXPECT_EQ(battery.batteryCaption, "Battery held at 78%");
    EXPECT_EQ(battery.batteryCaptionSymbol, "battery.50");
    // The caption uses the incident's stored worst state, not the states of the samples.
    EXPECT_EQ(battery.thermalCaption, "Worst thermal state: \u2068Nominal\u2069");
    EXPECT_EQ(battery.accessibleValue, "Battery held at 78%. Worst thermal state Nominal.");
}

} // namespace

} // namespace incidentdetailpresentertest
