/*
 * Tests the narrative built for one stored incident, together with the correlation helpers it
 * quotes and the number and duration formatters. Build takes the incident, the timeline rows
 * around it, the current time and the core count. The helpers make an incident starting at a fixed
 * instant, end it, and lay rows ten seconds apart at offsets from that instant, so each test reads
 * its windows in seconds from the start. Build compares a baseline window before the start with an
 * active window that ends at the recovery start, the end or now. From these it derives the
 * headline, trigger, overview, resolution, confidence, change items and overlapping signals, which
 * shareableSummary joins into lines.
 */
#include "QtPrinters.h"
#include "incidents/IncidentCorrelation.h"
#include "incidents/IncidentNarrativeBuilder.h"
#include "platform/RunningSystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace incidentnarrativetest {

namespace {

// Expected texts below say "macOS" where the running system's name appears.
QString sys(const char* text)
{
    // Every occurrence is replaced, so a text that names the system twice gets both replaced.
    QString result = QString::fromUtf8(text);
    result.replace(QStringLiteral("macOS"), RunningSystem::name());
    return result;
}

// Every incident time and row timestamp below is a number of seconds from this instant.
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

// The machine's logical cores, as the view passes them.
constexpr int kCores = 8;

// A minimal incident with id 7, detected 60 s after it starts, with normal memory pressure and
// Nominal thermal state; each test sets the figures it checks.
PerformanceIncident incident(IncidentKind kind)
{
    PerformanceIncident i;
    i.id = 7;
    i.startedAt = t0;
    i.detectedAt = t0.addSecs(60);
    i.kind = kind;
    i.worstMemoryPressureState = MemoryPressureLevel::normal;
    i.worstThermalState = QStringLiteral("Nominal");
    return i;
}

// Ends the incident `seconds` after its start. With recovered, the recovery start is set to the
// same moment; without it no recovery start is set, so the incident reads as interrupted.
PerformanceIncident ended(PerformanceIncident i, int seconds, bool recovered = true)
{
    i.endedAt = t0.addSecs(seconds);
    if (recovered)
        i.recoveryStartedAt = i.endedAt;
    return i;
}

IncidentTimelineSample sample(int offsetSeconds, double cpu)
{
    IncidentTimelineSample s;
    // The id equals the offset, so rows keep distinct ids as long as their offsets differ.
    s.id = offsetSeconds;
    s.timestamp = t0.addSecs(offsetSeconds);
    s.cpuUsage = cpu;
    s.memoryPressureState = MemoryPressureLevel::normal;
    s.thermalState = QStringLiteral("Nominal");
    return s;
}

// `count` samples every ten seconds from `from`.
std::vector<IncidentTimelineSample> samples(int from, int count, double cpu)
{
    std::vector<IncidentTimelineSample> list;
    for (int i = 0; i < count; ++i)
        list.push_back(sample(from + i * 10, cpu));
    return list;
}

std::vector<IncidentTimelineSample> operator+(std::vector<IncidentTimelineSample> a,
                                              const std::vector<IncidentTimelineSample>& b)
{
    // Appends b to a copy of a, so a baseline list and an active list can be written as separate
    // samples calls and joined with +.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QStringList details(const std::vector<IncidentNarrativeItem>& items)
{
    QStringList list;
    for (const auto& item : items)
        list << item.detail;
    return list;
}

// Returns a pointer into items, valid only while that vector lives, or nullptr when no item has
// the title.
const IncidentNarrativeItem* findItem(const std::vector<IncidentNarrativeItem>& items, const QString& title)
{
    for (const auto& item : items) {
        if (item.title == title)
            return &item;
    }
    return nullptr;
}

} // namespace

TEST(IncidentNarrative, RecoveredCpuIncidentReadsAsTheExample)
{
    // Ended 250 s after start, with the recovery start equal to the end, so the resolution reads
    // 4m 10s.
    auto cpu = ended(incident(IncidentKind::cpu), 250);
    cpu.peakCPU = 97.4;
    cpu.topCPUProcess = QStringLiteral("worker");
    cpu.topCPUUsage = 97.0;
    cpu.sampleCount = 40;
    // 30 baseline rows at 20 % and 25 active rows at 91.6 %, plus rows outside both windows.
    const auto rows = std::vector { sample(-400, 99) } + samples(-300, 30, 20) + samples(0, 25, 91.6)
        + std::vector { sample(251, 5) };

    // The row at −400 lies before the baseline window and the one at 251 after the end. That
    // leaves a baseline from −300 to −10 at 20 % and an active run from 0 to 240 at 91.6 %. The
    // change therefore reads 20 % to 92 %, and 71.6 points round to +72.
    const auto narrative = IncidentNarrativeBuilder::build(cpu, rows, t0.addSecs(9000), kCores);
    // Strong needs a score of 6; the stored samples, process evidence, confirmed recovery and the
    // 30 baseline rows each add to it.
    EXPECT_EQ(narrative.confidence, IncidentConfidence::strong);
    EXPECT_EQ(narrative.resolutionState, IncidentResolutionState::recovered);
    ASSERT_EQ(narrative.changes.size(), 1u);
    EXPECT_EQ(narrative.changes[0].systemImage, QStringLiteral("arrow.up.right"));
    EXPECT_EQ(narrative.trigger.systemImage, QStringLiteral("cpu"));
    EXPECT_EQ(details(narrative.overlappingSignals), QStringList { QStringLiteral("System CPU peaked at 97%.") });

    // Line order: headline, overview ending with the contributor sentence, trigger, resolution,
    // confidence, process evidence, then the change items under their heading. The process's 97.0
    // keeps one decimal while the system peak of 97.4 is rounded to 97.
    EXPECT_EQ(narrative.shareableSummary(),
              QStringLiteral("The strongest signal was sustained CPU load\n"
                             "CPU remained elevated and peaked at 97%. The most prominent process observed was worker.\n"
                             "Trigger: CPU stayed at or above 85% for at least 60 seconds.\n"
                             "Resolution: Recovered after 4m 10s. Corvanta confirmed normal conditions remained stable "
                             "for 90 seconds.\n"
                             "Confidence: Strong confidence \u2014 Sustained signal, sufficient samples, recovery "
                             "evidence, and a usable pre-incident baseline were recorded.\n"
                             "Correlated process evidence: worker reached 97.0% process CPU.\n"
                             "What changed:\n"
                             "\u2022 Average CPU moved from 20% to 92% (+72 points)."));
}

TEST(IncidentNarrative, HeadlineTriggerAndSummaryByKind)
{
    struct Case {
        IncidentKind kind;
        const char* headline;
        const char* trigger;
        const char* symbol;
        const char* overview;
    };
    // Every kind gets the same peak CPU of 87.5, memory estimate of 72.6, warning memory and
    // Serious thermal, so the cases differ only in which of these each kind's text quotes and how.
    const Case cases[] = {
        { IncidentKind::cpu, "The strongest signal was sustained CPU load",
          "CPU stayed at or above 85% for at least 60 seconds.", "cpu", "CPU remained elevated and peaked at 88%." },
        { IncidentKind::memory, "macOS reported sustained memory pressure",
          "macOS memory pressure stayed elevated for at least 60 seconds.", "memorychip",
          "macOS reported warning memory pressure. Corvanta's supporting counter estimate peaked at 73%." },
        { IncidentKind::thermal, "Thermal pressure reduced performance headroom",
          "macOS thermal pressure stayed serious or critical for at least 10 seconds.", "thermometer.high",
          "macOS reported serious thermal pressure during this period." },
        { IncidentKind::combined, "Several pressure signals overlapped",
          "Two or more sustained CPU, memory, or thermal pressure signals overlapped.", "waveform.path.ecg",
          "Multiple pressure signals overlapped. CPU peaked at 88%, macOS memory pressure reached warning, and the "
          "worst macOS thermal state was serious." },
    };
    for (const auto& c : cases) {
        auto i = incident(c.kind);
        i.peakCPU = 87.5; // "%.0f" rounds half to even
        i.peakMemoryPressure = 72.6;
        i.worstMemoryPressureState = MemoryPressureLevel::warning;
        i.worstThermalState = QStringLiteral("Serious");
        // With no rows and now 30 s after start, every text comes from the incident's stored
        // figures alone.
        const auto narrative = IncidentNarrativeBuilder::build(i, {}, t0.addSecs(30), kCores);
        const QString kind = IncidentKinds::rawValue(c.kind);
        EXPECT_EQ(narrative.headline, sys(c.headline)) << kind.toStdString();
        EXPECT_EQ(narrative.trigger.title, QStringLiteral("Trigger"));
        EXPECT_EQ(narrative.trigger.detail, sys(c.trigger)) << kind.toStdString();
        EXPECT_EQ(narrative.trigger.systemImage, QString::fromUtf8(c.symbol));
        EXPECT_EQ(narrative.overview, sys(c.overview)) << kind.toStdString();
    }
}

TEST(IncidentNarrative, ResolutionByStage)
{
    struct Case {
        const char* name;
        std::optional<int> endedAt;
        std::optional<int> recoveryStartedAt;
        int now;
        IncidentResolutionState state;
        const char* detail;
    };
    // The state follows from which times are set: end and recovery start give recovered, end alone
    // gives interrupted, neither gives active, and recovery start alone gives recovering.
    const Case cases[] = {
        { "recovered", 250, 250, 9000, IncidentResolutionState::recovered,
          "Recovered after 4m 10s. Corvanta confirmed normal conditions remained stable for 90 seconds." },
        { "recovered, recovery start kept", 3725, 3600, 9000, IncidentResolutionState::recovered,
          "Recovered after 1h 2m. Corvanta confirmed normal conditions remained stable for 90 seconds." },
        { "interrupted", 95, std::nullopt, 9000, IncidentResolutionState::interrupted,
          "Monitoring stopped after 1m 35s. Corvanta did not record the 90-second stable window required to "
          "confirm recovery." },
        { "active", std::nullopt, std::nullopt, 130, IncidentResolutionState::active,
          "Pressure remains above the incident threshold after 2m 10s." },
        { "recovering", std::nullopt, 100, 130, IncidentResolutionState::recovering,
          "Pressure returned below the incident threshold after 1m 40s. Confirming stable recovery for another 1m 0s." },
        { "recovering, window over", std::nullopt, 100, 190, IncidentResolutionState::recovering,
          "Pressure returned below the incident threshold after 1m 40s. Finishing recovery confirmation." },
        { "recovering, clock behind", std::nullopt, 100, 50, IncidentResolutionState::recovering,
          "Pressure returned below the incident threshold after 1m 40s. Confirming stable recovery for another 2m 20s." },
    };
    // Durations run from the start to the end, the recovery start or now. The second case ends at
    // 3725 s, which reads 1h 2m even though recovery began at 3600. Recovering with now 130 has 30
    // of the 90 stable seconds done, leaving 1m 0s. At now 190 the window is over, and at now 50
    // the remainder is 90 + 50 = 140 s, which reads 2m 20s.
    for (const auto& c : cases) {
        auto i = incident(IncidentKind::cpu);
        if (c.endedAt)
            i.endedAt = t0.addSecs(*c.endedAt);
        if (c.recoveryStartedAt)
            i.recoveryStartedAt = t0.addSecs(*c.recoveryStartedAt);
        const auto narrative = IncidentNarrativeBuilder::build(i, {}, t0.addSecs(c.now), kCores);
        EXPECT_EQ(narrative.resolutionState, c.state) << c.name;
        EXPECT_EQ(narrative.resolutionDetail, QString::fromUtf8(c.detail)) << c.name;
    }
}

TEST(IncidentNarrative, ConfidenceScore)
{
    const QString strongLead = QStringLiteral(
        "The sustained signal, supporting samples, process evidence, and pre-incident baseline are clear. ");
    struct Case {
        const char* name;
        IncidentKind kind;
        double peakCPU;
        std::int64_t sampleCount;
        bool process;
        int baselineRows;
        std::optional<int> endedAt;
        std::optional<int> recoveryStartedAt;
        IncidentConfidence confidence;
        QString detail;
    };
    // The detail texts for limited and moderate; strong uses strongLead followed by a sentence
    // that depends on the recovery stage.
    const QString limited = QStringLiteral(
        "The incident is retained, but too few supporting samples were available for a stronger conclusion.");
    const QString moderate
        = QStringLiteral("The sustained system signal is clear, but baseline or process evidence is incomplete.");
    // Across these cases a score of 6 reads strong, 3 to 5 reads moderate, and 1 or 2 reads
    // limited.
    const Case cases[] = {
        // 2 base points (unclear CPU signal with 10 samples) + process + baseline + ended = 5.
        { "cpu under 85 is not clear", IncidentKind::cpu, 80, 10, true, 3, 200, 200, IncidentConfidence::moderate,
          moderate },
        // 4 + 1 + 1 = 6 while open.
        { "open can be strong", IncidentKind::cpu, 90, 10, true, 3, std::nullopt, std::nullopt,
          IncidentConfidence::strong,
          strongLead + QStringLiteral("Recovery evidence is not available while the incident remains active.") },
        { "recovering", IncidentKind::memory, 10, 10, true, 3, std::nullopt, 100, IncidentConfidence::strong,
          strongLead + QStringLiteral("Corvanta is still confirming that recovery remains stable.") },
        { "interrupted", IncidentKind::thermal, 10, 10, true, 3, 200, std::nullopt, IncidentConfidence::strong,
          strongLead + QStringLiteral("Monitoring ended before a stable recovery could be confirmed.") },
        // 2 base points with no samples, nothing else.
        { "no evidence", IncidentKind::memory, 0, 0, false, 0, std::nullopt, std::nullopt,
          IncidentConfidence::limited, limited },
        // 3 base points (3 samples) only: moderate; two baseline rows earn nothing.
        { "three samples", IncidentKind::combined, 0, 3, false, 2, std::nullopt, std::nullopt,
          IncidentConfidence::moderate, moderate },
        // Not clear with 2 samples: 0 + ended 1 = 1.
        { "unclear and thin", IncidentKind::cpu, 50, 2, false, 0, 100, 100, IncidentConfidence::limited, limited },
    };
    for (const auto& c : cases) {
        auto i = incident(c.kind);
        i.peakCPU = c.peakCPU;
        i.sampleCount = c.sampleCount;
        if (c.process) {
            i.topCPUProcess = QStringLiteral("builder");
            i.topCPUUsage = 50;
        }
        if (c.endedAt)
            i.endedAt = t0.addSecs(*c.endedAt);
        if (c.recoveryStartedAt)
            i.recoveryStartedAt = t0.addSecs(*c.recoveryStartedAt);
        // The baseline rows start 100 s before the start, inside the baseline window. No row falls
        // at or after the start, so the active window holds none and the stored sample count alone
        // supplies the samples.
        const auto narrative = IncidentNarrativeBuilder::build(i, samples(-100, c.baselineRows, 10), t0.addSecs(120), kCores);
        EXPECT_EQ(narrative.confidence, c.confidence) << c.name;
        EXPECT_EQ(narrative.confidenceDetail, c.detail) << c.name;
    }

    // Active rows count toward the supporting samples when the stored count is lower.
    auto thin = incident(IncidentKind::memory);
    thin.sampleCount = 1;
    // The six rows at 0 to 50 lie inside the active window, which ends at now, 120 s, and they
    // outnumber the stored count of 1.
    EXPECT_EQ(IncidentNarrativeBuilder::build(thin, samples(0, 6, 10), t0.addSecs(120), kCores).confidence,
              IncidentConfidence::moderate); // 4 points
}

TEST(IncidentNarrative, WithoutSamplesTheIncidentSpeaksForItself)
{
    // A combined incident ended at 120 s with no rows, so signals and changes can only come from
    // its stored worst states and peaks.
    auto i = ended(incident(IncidentKind::combined), 120);
    i.peakCPU = 72;
    i.worstMemoryPressureState = MemoryPressureLevel::warning;
    i.worstThermalState = QStringLiteral("Serious");
    i.peakNetworkBytesPerSecond = 2'500'000;
    i.sampleCount = 4;

    const auto narrative = IncidentNarrativeBuilder::build(i, {}, t0.addSecs(500), kCores);
    // The 72 % CPU peak gives no signal line here. Memory, thermal and network each give one, and
    // 2 500 000 B/s reads as 2.5 MB/s.
    EXPECT_EQ(details(narrative.overlappingSignals),
              (QStringList { sys("macOS memory pressure reached warning."),
                             sys("macOS thermal state reached serious."),
                             QStringLiteral("Network activity peaked at 2.5 MB/s.") }));
    // With no baseline rows, each change starts from unavailable.
    EXPECT_EQ(details(narrative.changes),
              (QStringList { sys("macOS memory pressure moved from unavailable to warning."),
                             QStringLiteral("Thermal state moved from unavailable to serious.") }));
    EXPECT_EQ(narrative.changes[0].title, QStringLiteral("Memory changed"));
    EXPECT_EQ(narrative.changes[1].systemImage, QStringLiteral("thermometer.medium"));
    // No process is set, so there is no contributor sentence.
    EXPECT_FALSE(narrative.contributorDetail);
    // 3 (4 stored samples) + ended = 4.
    EXPECT_EQ(narrative.confidence, IncidentConfidence::moderate);
    // Five fixed lines, then the two changes under their heading.
    EXPECT_EQ(narrative.shareableSummary().split(QLatin1Char('\n')).size(), 8);

    // A cpu incident with no rows, no process and no other stored figure gives just the five fixed
    // lines: no change item and no change heading.
    auto quiet = ended(incident(IncidentKind::cpu), 120);
    quiet.peakCPU = 90;
    EXPECT_EQ(IncidentNarrativeBuilder::build(quiet, {}, t0.addSecs(500), kCores).shareableSummary().split(QLatin1Char('\n')).size(),
              5);
}

TEST(IncidentNarrative, SignalsFromSamplesQuoteTheIncidentsOwnValues)
{
    auto i = incident(IncidentKind::memory);
    i.peakCPU = 60;
    i.worstThermalState = QStringLiteral("Fair");
    auto rows = samples(0, 3, 20);
    rows[1].cpuUsage = 85;
    rows[1].memoryPressureState = MemoryPressureLevel::critical;
    rows[2].thermalState = QStringLiteral("CRITICAL");
    // The rows hold harsher values than the incident (85 % CPU, critical memory, CRITICAL
    // thermal). The signals still quote the incident's own 60 %, normal and Fair, with Fair
    // lower-cased.
    const auto narrative = IncidentNarrativeBuilder::build(i, rows, t0.addSecs(100), kCores);
    EXPECT_EQ(details(narrative.overlappingSignals),
              (QStringList { QStringLiteral("System CPU peaked at 60%."),
                             sys("macOS memory pressure reached normal."),
                             sys("macOS thermal state reached fair.") }));
}

TEST(IncidentNarrative, ChangeItems)
{
    // Active rows without a baseline: the CPU peak sentence.
    auto open = incident(IncidentKind::cpu);
    open.peakCPU = 93.2;
    // Three active rows at 90 % and none before the start give the CPU peak item, which quotes the
    // stored 93.2 rounded rather than the rows' mean.
    auto narrative = IncidentNarrativeBuilder::build(open, samples(0, 3, 90), t0.addSecs(100), kCores);
    ASSERT_EQ(narrative.changes.size(), 1u);
    EXPECT_EQ(narrative.changes[0].title, QStringLiteral("CPU peak"));
    EXPECT_EQ(narrative.changes[0].detail,
              QStringLiteral("CPU peaked at 93%; no usable pre-incident baseline was available."));
    EXPECT_EQ(narrative.changes[0].systemImage, QStringLiteral("chart.line.uptrend.xyaxis"));

    // Equal means: +0 points, pointing up; a fall points down.
    narrative = IncidentNarrativeBuilder::build(open, samples(-50, 3, 40) + samples(0, 3, 40), t0.addSecs(100), kCores);
    EXPECT_EQ(narrative.changes[0].detail, QStringLiteral("Average CPU moved from 40% to 40% (+0 points)."));
    // A zero difference is written +0 and takes the upward arrow; only a negative difference
    // points down.
    EXPECT_EQ(narrative.changes[0].systemImage, QStringLiteral("arrow.up.right"));
    narrative = IncidentNarrativeBuilder::build(open, samples(-50, 3, 60) + samples(0, 3, 40), t0.addSecs(100), kCores);
    EXPECT_EQ(narrative.changes[0].detail, QStringLiteral("Average CPU moved from 60% to 40% (-20 points)."));
    EXPECT_EQ(narrative.changes[0].systemImage, QStringLiteral("arrow.down.right"));
    // A move of one point, either way, reads in the singular.
    const struct {
        double before, during;
        const char* detail;
    } onePoint[] = { { 40, 41, "Average CPU moved from 40% to 41% (+1 point)." },
                     { 41, 40, "Average CPU moved from 41% to 40% (-1 point)." },
                     { 40, 42, "Average CPU moved from 40% to 42% (+2 points)." } };
    // Each case uses three baseline rows and three active rows, so the means equal the before and
    // during values exactly.
    for (const auto& c : onePoint) {
        narrative = IncidentNarrativeBuilder::build(open, samples(-50, 3, c.before) + samples(0, 3, c.during),
                                                    t0.addSecs(100), kCores);
        EXPECT_EQ(narrative.changes[0].detail, QString::fromLatin1(c.detail));
    }

    // Memory: no item when the baseline was already at the incident's level.
    auto memory = incident(IncidentKind::memory);
    memory.worstMemoryPressureState = MemoryPressureLevel::critical;
    auto baseline = samples(-50, 2, 10);
    baseline[1].memoryPressureState = MemoryPressureLevel::warning;
    // The memory change compares the worst baseline state with the incident's worst state. Here
    // the baseline's worst is warning, below critical, so an item is made.
    narrative = IncidentNarrativeBuilder::build(memory, baseline, t0.addSecs(100), kCores);
    EXPECT_TRUE(findItem(narrative.changes, QStringLiteral("Memory changed")));
    EXPECT_EQ(findItem(narrative.changes, QStringLiteral("Memory changed"))->detail,
              sys("macOS memory pressure moved from warning to critical."));
    baseline[0].memoryPressureState = MemoryPressureLevel::critical;
    // Once any baseline row is already critical, there is no memory change to report.
    narrative = IncidentNarrativeBuilder::build(memory, baseline, t0.addSecs(100), kCores);
    EXPECT_FALSE(findItem(narrative.changes, QStringLiteral("Memory changed")));

    // Thermal: the baseline's worst text is quoted as stored, lower-cased.
    auto thermal = incident(IncidentKind::thermal);
    thermal.worstThermalState = QStringLiteral("Critical");
    baseline = samples(-50, 3, 10);
    baseline[1].thermalState = QStringLiteral("Fair");
    baseline[2].thermalState = QStringLiteral("FAIR");
    // Fair and FAIR both appear in the baseline, and the detail names it once as fair.
    narrative = IncidentNarrativeBuilder::build(thermal, baseline, t0.addSecs(100), kCores);
    EXPECT_EQ(findItem(narrative.changes, QStringLiteral("Thermal changed"))->detail,
              QStringLiteral("Thermal state moved from fair to critical."));
    // A text of any kind stays on the item's one line, literally.
    baseline = samples(-50, 1, 10);
    baseline[0].thermalState = QStringLiteral("Odd\nState\u202E");
    narrative = IncidentNarrativeBuilder::build(thermal, baseline, t0.addSecs(100), kCores);
    EXPECT_EQ(findItem(narrative.changes, QStringLiteral("Thermal changed"))->detail,
              QStringLiteral("Thermal state moved from odd\u21B5state to critical."));
}

TEST(IncidentNarrative, NetworkAndBatteryChanges)
{
    const auto networkDetail = [](double baselineAverage, double peak) -> std::optional<QString> {
        auto i = incident(IncidentKind::cpu);
        i.peakNetworkBytesPerSecond = peak;
        // Two baseline rows at −100 and −90. The first downloads twice the requested average and
        // the second's negative upload counts as zero, so their mean equals baselineAverage.
        auto rows = samples(-100, 2, 10);
        rows[0].downloadSpeed = baselineAverage * 2;
        rows[1].uploadSpeed = -50; // counts as nothing
        const auto narrative = IncidentNarrativeBuilder::build(i, rows, t0.addSecs(100), kCores);
        const auto* item = findItem(narrative.changes, QStringLiteral("Network changed"));
        return item ? std::optional(item->detail) : std::nullopt;
    };
    // A 1.5 MB/s peak over an 800 KB/s baseline gives no item, while the same peak over 400 KB/s
    // gives one.
    EXPECT_FALSE(networkDetail(800'000, 1'500'000));
    EXPECT_EQ(networkDetail(400'000, 1'500'000),
              QStringLiteral("Network throughput rose from an average of 400 KB/s to a peak of 1.5 MB/s."));
    // A peak under 1 MB/s gives no item even over a zero baseline.
    EXPECT_FALSE(networkDetail(0, 999'999));

    struct Case {
        std::vector<std::optional<std::int64_t>> levels;
        const char* detail; // empty: no item
    };
    // Levels belong to the active rows, and absent readings are skipped. 80 then 79 moves only one
    // point and gives no item, 80 then 78 falls 2, 50 then 53 rises 3, and all absent gives none.
    const Case cases[] = {
        { { 80, 79 }, "" },
        { { 80, std::nullopt, 78 }, "Battery fell 2 percentage points during the incident." },
        { { 50, 51, 53 }, "Battery rose 3 percentage points during the incident." },
        { { std::nullopt, std::nullopt }, "" },
    };
    for (const auto& c : cases) {
        auto rows = samples(0, static_cast<int>(c.levels.size()), 10);
        for (std::size_t k = 0; k < rows.size(); ++k)
            rows[k].batteryPercentage = c.levels[k];
        const auto narrative = IncidentNarrativeBuilder::build(incident(IncidentKind::cpu), rows, t0.addSecs(100), kCores);
        const auto* item = findItem(narrative.changes, QStringLiteral("Battery context"));
        if (*c.detail == '\0') {
            EXPECT_FALSE(item) << c.levels.size();
        } else {
            ASSERT_TRUE(item) << c.detail;
            EXPECT_EQ(item->detail, QString::fromUtf8(c.detail));
            // Rise and fall use the same battery image.
            EXPECT_EQ(item->systemImage, QStringLiteral("battery.50"));
        }
    }
}

TEST(IncidentNarrative, ActiveWindowEndsAtRecoveryStartOrNow)
{
    // Recovering: rows after the recovery start count for neither window.
    auto recovering = incident(IncidentKind::cpu);
    recovering.recoveryStartedAt = t0.addSecs(60);
    auto rows = samples(0, 3, 90); // 0, 10, 20
    rows.push_back(sample(60, 90)); // the bound itself is inside
    rows.push_back(sample(70, 0));
    rows.push_back(sample(80, 0));
    // Recovery starts at 60, so rows 0, 10, 20 and 60 at 90 % form the active window. The rows at
    // 70 and 80 at 0 % are left out even though now is 100.
    auto narrative = IncidentNarrativeBuilder::build(recovering, samples(-300, 3, 10) + rows, t0.addSecs(100), kCores);
    EXPECT_EQ(narrative.changes[0].detail, QStringLiteral("Average CPU moved from 10% to 90% (+80 points)."));

    // Open: the window ends at now; the baseline starts exactly 300 s before the start.
    auto open = incident(IncidentKind::cpu);
    // Now is 10 s after start, so the active window holds rows 0 and 10 at 50 %. The row at −310
    // at 99 % lies before the baseline window, while the one at −300 at 10 % is inside it.
    narrative = IncidentNarrativeBuilder::build(open, samples(-310, 1, 99) + samples(-300, 1, 10) + samples(0, 2, 50),
                                                t0.addSecs(10), kCores);
    EXPECT_EQ(narrative.changes[0].detail, QStringLiteral("Average CPU moved from 10% to 50% (+40 points)."));

    // Ended before its start (a clock set back meanwhile): the window is the
    // start itself, and the narrative reads as that of an incident ended at
    // its start, with its comparison.
    const auto around = samples(-300, 3, 10) + samples(0, 1, 95) + samples(10, 2, 0);
    const PerformanceIncident reversed = ended(incident(IncidentKind::cpu), -420);
    // The end at −420 lies before the start, so the active window shrinks to the start instant.
    // Only row 0 at 95 % counts, the rows at 10 and 20 at 0 % do not, and the duration reads 0s.
    narrative = IncidentNarrativeBuilder::build(reversed, around, t0.addSecs(100), kCores);
    ASSERT_FALSE(narrative.changes.empty());
    EXPECT_EQ(narrative.changes[0].detail, QStringLiteral("Average CPU moved from 10% to 95% (+85 points)."));
    EXPECT_TRUE(narrative.resolutionDetail.startsWith(QStringLiteral("Recovered after 0s.")));
    EXPECT_EQ(narrative, IncidentNarrativeBuilder::build(ended(incident(IncidentKind::cpu), 0), around, t0.addSecs(100), kCores));
}

TEST(IncidentCorrelation, LikelyContributorOrder)
{
    struct Case {
        const char* name;
        IncidentKind kind;
        double peakCPU;
        MemoryPressureLevel worst;
        std::optional<QString> cpuLeader;
        std::optional<QString> ramLeader;
        std::optional<QString> expected;
    };
    const QString cpu = QStringLiteral("compiler");
    const QString ram = QStringLiteral("browser");
    // Memory prefers the RAM leader, while cpu and thermal prefer the CPU leader. Combined takes
    // the CPU leader from a peak of 85; with critical memory it still takes the RAM leader at 106
    // and switches to the CPU leader at 106.25. Blank names are skipped and names are trimmed,
    // including an em space.
    const Case cases[] = {
        { "memory: memory leader", IncidentKind::memory, 99, MemoryPressureLevel::warning, cpu, ram, ram },
        { "cpu: cpu leader", IncidentKind::cpu, 99, MemoryPressureLevel::warning, cpu, ram, cpu },
        { "thermal: cpu leader", IncidentKind::thermal, 0, MemoryPressureLevel::critical, cpu, ram, cpu },
        { "combined under 85", IncidentKind::combined, 84.9, MemoryPressureLevel::warning, cpu, ram, ram },
        { "combined at 85", IncidentKind::combined, 85, MemoryPressureLevel::warning, cpu, ram, cpu },
        { "combined critical 106", IncidentKind::combined, 106, MemoryPressureLevel::critical, cpu, ram, ram },
        { "combined critical 106.25", IncidentKind::combined, 106.25, MemoryPressureLevel::critical, cpu, ram, cpu },
        { "blank cpu leader skipped", IncidentKind::cpu, 99, MemoryPressureLevel::normal, QStringLiteral("  \t"), ram,
          ram },
        { "trimmed", IncidentKind::cpu, 99, MemoryPressureLevel::normal, QStringLiteral(" \u2003worker\n"),
          std::nullopt, QStringLiteral("worker") },
        { "both blank", IncidentKind::memory, 99, MemoryPressureLevel::normal, QString(), QStringLiteral(" "),
          std::nullopt },
        { "both absent", IncidentKind::memory, 99, MemoryPressureLevel::normal, std::nullopt, std::nullopt,
          std::nullopt },
    };
    for (const auto& c : cases) {
        auto i = incident(c.kind);
        i.peakCPU = c.peakCPU;
        i.worstMemoryPressureState = c.worst;
        i.topCPUProcess = c.cpuLeader;
        i.topRAMProcess = c.ramLeader;
        EXPECT_EQ(IncidentCorrelation::likelyContributor(i), c.expected) << c.name;
        // The summary closes with the contributor sentence exactly when a contributor is found.
        const bool closes = IncidentCorrelation::summary(i).contains(QStringLiteral("most prominent process"));
        EXPECT_EQ(closes, c.expected.has_value()) << c.name;
        if (!c.expected) {
            // Without a contributor there is no evidence text either.
            EXPECT_FALSE(IncidentCorrelation::evidenceDescription(i, kCores)) << c.name;
        }
    }
}

TEST(IncidentCorrelation, EvidenceDescription)
{
    auto i = incident(IncidentKind::memory);
    i.topRAMProcess = QStringLiteral("browser");
    i.topRAMBytes = 3ull * 1024 * 1024 * 1024;
    i.topCPUProcess = QStringLiteral("browser");
    i.topCPUUsage = 12.25;
    // Three times 1024 cubed reads as 3 GB, so memory sizes step by 1024.
    EXPECT_EQ(IncidentCorrelation::evidenceDescription(i, kCores), QStringLiteral("browser reached 3 GB resident memory."));

    // No resident memory recorded: falls through to the CPU leader of the same name.
    i.topRAMBytes = 0;
    // The CPU figure keeps one decimal: 12.25 reads 12.2.
    EXPECT_EQ(IncidentCorrelation::evidenceDescription(i, kCores), QStringLiteral("browser reached 12.2% process CPU."));

    // A process's load passes 100 % on several cores, never 100 on each of
    // them; one that is not finite is no figure to tell.
    const std::pair<double, QString> loads[] = {
        { 160, QStringLiteral("browser reached 160.0% process CPU.") },
        { 1e300, QStringLiteral("browser reached 800.0% process CPU.") },
        { -3, QStringLiteral("browser reached 0.0% process CPU.") },
    };
    for (const auto& [load, text] : loads) {
        i.topCPUUsage = load;
        EXPECT_EQ(IncidentCorrelation::evidenceDescription(i, kCores), text) << load;
    }
    i.topCPUUsage = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(IncidentCorrelation::evidenceDescription(i, kCores));

    // A huge count is limited to the largest signed 64-bit value, not wrapped negative.
    i.topRAMBytes = std::numeric_limits<std::uint64_t>::max();
    EXPECT_FALSE(IncidentCorrelation::evidenceDescription(i, kCores)->startsWith(QStringLiteral("browser reached -")));

    // A contributor trimmed from a padded name no longer equals the stored name.
    auto padded = incident(IncidentKind::cpu);
    padded.topCPUProcess = QStringLiteral(" worker ");
    padded.topCPUUsage = 90;
    // The contributor is worker, trimmed from " worker ", and it no longer matches the stored CPU
    // name, so there is no CPU evidence. A RAM leader named worker then matches and supplies 512
    // KB.
    EXPECT_FALSE(IncidentCorrelation::evidenceDescription(padded, kCores));
    padded.topRAMProcess = QStringLiteral("worker");
    padded.topRAMBytes = 512 * 1024;
    EXPECT_EQ(IncidentCorrelation::evidenceDescription(padded, kCores), QStringLiteral("worker reached 512 KB resident memory."));

    // Canonically equivalent names match: precomposed and decomposed e-acute.
    auto accented = incident(IncidentKind::cpu);
    accented.topCPUProcess = QStringLiteral("caf\u00e9");
    accented.topRAMProcess = QStringLiteral("cafe\u0301");
    accented.topRAMBytes = 2048;
    // The two spellings count as the same name. The description names the contributor in the CPU
    // leader's precomposed form and takes its figure from the RAM leader.
    EXPECT_EQ(IncidentCorrelation::evidenceDescription(accented, kCores), QStringLiteral("caf\u00e9 reached 2 KB resident memory."));
}

TEST(IncidentNarrativeText, SpeedAndDuration)
{
    // Whole bytes below 1000, whole KB below 1 000 000 (999 999 reads 1000 KB/s and does not move
    // up a unit), then MB and GB with one decimal. Speeds step by 1000, unlike memory sizes, and
    // negative or NaN speeds read 0 B/s.
    const std::pair<double, const char*> speeds[] = {
        { -5, "0 B/s" },           { std::nan(""), "0 B/s" },   { 0, "0 B/s" },
        { 999.7, "1000 B/s" },     { 1000, "1 KB/s" },          { 400'000, "400 KB/s" },
        { 999'999, "1000 KB/s" },  { 1'000'000, "1.0 MB/s" },   { 1'500'000, "1.5 MB/s" },
        { 2.25e9, "2.2 GB/s" },    { 1e9, "1.0 GB/s" },
        // Past a signed 64-bit count a rate cannot be real.
        { 1e300, "\u2014" },      { std::numeric_limits<double>::infinity(), "\u2014" },
    };
    for (const auto& [value, text] : speeds)
        EXPECT_EQ(IncidentNarrativeBuilder::formatSpeed(value), QString::fromUtf8(text)) << value;

    // Values are rounded to whole seconds first, so 59.5 becomes 60 and reads 1m 0s. Under an hour
    // shows minutes and seconds; from an hour on, hours and minutes with the seconds dropped.
    // Hours never fold into days, so 90061 s reads 25h 1m, and negative or NaN durations read 0s.
    const std::pair<double, const char*> durations[] = {
        { 0, "0s" },        { -3, "0s" },          { 0.5, "1s" },      { 59.4, "59s" },     { 59.5, "1m 0s" },
        { 725, "12m 5s" },  { 3599.4, "59m 59s" }, { 3599.5, "1h 0m" }, { 3725, "1h 2m" }, { 90061, "25h 1m" },
        { std::nan(""), "0s" },
    };
    for (const auto& [value, text] : durations)
        EXPECT_EQ(IncidentNarrativeBuilder::durationString(value), QString::fromUtf8(text)) << value;
}

TEST(IncidentNarrative, StoredFiguresOutOfRangeAreToldWithinIt)
{
    // Clamped to 0 through 100 and rounded, so −0.6 reads 0 % rather than −1 %; NaN and negative
    // infinity read as a dash.
    const std::pair<double, const char*> percents[] = {
        { -5, "0%" }, { -0.6, "0%" }, { 0, "0%" }, { 42.4, "42%" }, { 100, "100%" }, { 130, "100%" },
        { std::nan(""), "\u2014" }, { -std::numeric_limits<double>::infinity(), "\u2014" },
    };
    for (const auto& [value, text] : percents)
        EXPECT_EQ(IncidentNarrativeBuilder::percentText(value), QString::fromUtf8(text)) << value;

    auto cpu = incident(IncidentKind::cpu);
    cpu.peakCPU = -5;
    // The stored peak of −5 is told as 0 % in both the overview and the peak item, even though the
    // rows are at 90 %.
    auto narrative = IncidentNarrativeBuilder::build(cpu, samples(0, 3, 90), t0.addSecs(100), kCores);
    EXPECT_EQ(narrative.overview, QStringLiteral("CPU remained elevated and peaked at 0%."));
    ASSERT_EQ(narrative.changes.size(), 1u);
    EXPECT_EQ(narrative.changes[0].detail,
              QStringLiteral("CPU peaked at 0%; no usable pre-incident baseline was available."));

    // Loads that cannot be real count toward no mean: compared between the
    // others, and not at all without them.
    const double inf = std::numeric_limits<double>::infinity();
    // The baseline drops −10 and 1e300 and keeps 20; the active window drops 150 and infinity and
    // keeps 90.
    narrative = IncidentNarrativeBuilder::build(
        cpu, samples(-50, 1, -10) + samples(-40, 1, 20) + samples(-30, 1, 1e300) + samples(0, 1, 90)
                 + samples(10, 1, 150) + samples(20, 1, inf),
        t0.addSecs(100), kCores);
    EXPECT_EQ(narrative.changes[0].detail, QStringLiteral("Average CPU moved from 20% to 90% (+70 points)."));
    // Every row on both sides is dropped, so no mean exists and the item falls back to the peak
    // sentence.
    narrative = IncidentNarrativeBuilder::build(cpu, samples(-50, 3, -10) + samples(0, 3, 150), t0.addSecs(100), kCores);
    EXPECT_EQ(narrative.changes[0].detail,
              QStringLiteral("CPU peaked at 0%; no usable pre-incident baseline was available."));

    auto memory = incident(IncidentKind::memory);
    // A negative memory estimate reads as 0 %.
    memory.peakMemoryPressure = -3;
    memory.worstMemoryPressureState = MemoryPressureLevel::warning;
    EXPECT_TRUE(IncidentNarrativeBuilder::build(memory, {}, t0.addSecs(30), kCores)
                    .overview.endsWith(QStringLiteral("counter estimate peaked at 0%.")));

    auto combined = incident(IncidentKind::combined);
    // A CPU peak of 130 reads as 100 %.
    combined.peakCPU = 130;
    EXPECT_TRUE(IncidentNarrativeBuilder::build(combined, {}, t0.addSecs(30), kCores)
                    .overview.startsWith(QStringLiteral("Multiple pressure signals overlapped. CPU peaked at 100%,")));
}

TEST(IncidentNarrativeItem, IdentityAndEquality)
{
    const IncidentNarrativeItem a { QStringLiteral("CPU changed"), QStringLiteral("up"), QStringLiteral("arrow.up.right") };
    IncidentNarrativeItem b = a;
    b.systemImage = QStringLiteral("arrow.down.right");
    // The id joins title and detail with a bar and leaves out the image, so a and b share an id
    // yet compare unequal.
    EXPECT_EQ(a.id(), QStringLiteral("CPU changed|up"));
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
}

} // namespace incidentnarrativetest
