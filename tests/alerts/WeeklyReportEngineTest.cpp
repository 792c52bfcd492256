/*
 * Checks WeeklyReportEngine in two parts. generate turns the stored samples of the last week, plus
 * an optional MonitorState, into graded insights, a health score, a headline and the report's
 * period. isReportDue decides from the settings, the user defaults and the history whether a
 * report is offered. HistoryFixture rows are placed by their age in seconds before the fake
 * clock's now, so each test controls both the values and how far back the history reaches.
 */
#include "alerts/WeeklyReportEngine.h"

#include "alerts/HistoryFixture.h"
#include "alerts/QtPrinters.h"
#include "alerts/SettingsFixture.h"
#include "platform/RunningSystem.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using Severity = WeeklyReport::ReportInsight::Severity;
using Monitor = WeeklyReportEngine::MonitorState;
using Row = HistoryFixture::Row;

// Packs free disk in decimal gigabytes, battery health and cycle count into a MonitorState. With
// an empty health there is no battery insight, as the three grades of "all good, no battery" show.
Monitor monitor(double diskGB, std::optional<int> health = std::nullopt, std::optional<int> cycles = std::nullopt)
{
    return { diskGB * 1e9, health, cycles };
}

// Collects the titles in report order: CPU, memory, disk, then battery when there is one.
QStringList titles(const WeeklyReport& report)
{
    QStringList list;
    for (const auto& insight : report.insights)
        list.append(insight.title);
    return list;
}

std::vector<Severity> severities(const WeeklyReport& report)
{
    std::vector<Severity> list;
    for (const auto& insight : report.insights)
        list.push_back(insight.severity);
    return list;
}

class WeeklyReportEngineTest : public ::testing::Test {
protected:
    // A day of history: 30 rows of the values, the oldest a day ago.
    void seedWeek(double cpu, double pressure, double diskFree = 100e9)
    {
        // insertRun takes a count, the row, the newest age and the spacing. Here 30 rows start 100
        // s back, and 29 gaps of (86400 − 100) / 29 s put the oldest exactly 86400 s back.
        history.insertRun(30, Row { cpu, pressure, diskFree }, 100, (86400 - 100) / 29.0);
    }

    // Defines now for every age given to the history and for the report times.
    testsupport::FakeClock clock;
    SettingsFixture fixture;
    HistoryFixture history;
};

TEST_F(WeeklyReportEngineTest, InsightsScoreAndHeadlineOnSeededWeeks)
{
    struct Case {
        const char* name;
        double cpu, pressure;
        Monitor monitor;
        std::vector<Severity> grades;
        int score;
    };
    const auto G = Severity::good;
    const auto N = Severity::notice;
    const auto W = Severity::warning;
    const auto C = Severity::critical;
    // The cases bound the bands. CPU average: good up to 35, notice up to 60, warning above.
    // Memory: good up to 40, notice up to 60, warning above. Disk: 40 GB and more is good, 15 up
    // to 40 a notice, below 15 critical. Battery health: 90 good, 80 to 89 a notice, 79 a warning.
    // Four notices score 67 and the worst week 15.
    const std::vector<Case> cases {
        { "all good, no battery", 35, 40, monitor(40), { G, G, G }, 100 },
        { "edges of notice", 60, 60, monitor(15, 89), { N, N, N, N }, 67 },
        { "just past them", 36, 41, monitor(39, 80), { N, N, N, N }, 67 },
        { "worst week", 61, 61, monitor(14.9, 79, 900), { W, W, C, W }, 15 },
        { "healthy battery", 10, 10, monitor(500, 90, 12), { G, G, G, G }, 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFixture week;
        // Each case gets its own history of 30 equal rows, 100 s to 58100 s back. The averages
        // therefore equal the row values, and there are enough samples.
        week.insertRun(30, Row { c.cpu, c.pressure }, 100, 2000);
        const WeeklyReport report = WeeklyReportEngine::generate(c.monitor, *week.database);
        EXPECT_EQ(severities(report), c.grades);
        EXPECT_EQ(report.healthScore, c.score);
        EXPECT_EQ(report.headline, WeeklyReportEngine::headline(c.score));
        EXPECT_DOUBLE_EQ(report.avgCPU, c.cpu);
        EXPECT_EQ(report.sampleCount, 30);
        EXPECT_TRUE(report.hasSufficientData());
    }
}

TEST_F(WeeklyReportEngineTest, InsightTexts)
{
    // Two rows, with CPU 40 and 60 and pressure 20 and 96, give averages of 50 and 58 and peaks of
    // 60 and 96.
    history.insert(Row { 40, 20 }, 3600);
    history.insert(Row { 60, 96 }, 60);
    // 12.4 GB free gives the critical disk text, rounded to 12 GB; health 79 with 912 cycles is
    // below 80.
    const WeeklyReport busy = WeeklyReportEngine::generate(monitor(12.4, 79, 912), *history.database);
    EXPECT_EQ(titles(busy),
              (QStringList { "Moderate CPU load", "Memory under pressure", "Disk almost full", "Battery is wearing down" }));
    EXPECT_EQ(busy.insights[0].detail, "CPU averaged 50%, with peaks to 60%. Normal for heavier workloads.");
    EXPECT_EQ(busy.insights[1].detail,
              QString::fromUtf8("Memory pressure averaged 58% and peaked at 96%. You may benefit from closing heavy "
                                "apps sooner \u2014 or more RAM headroom."));
    // The disk text names the running system as RunningSystem::name() gives it.
    EXPECT_EQ(busy.insights[2].detail, "Only 12 GB free. " + RunningSystem::name()
                                           + QString::fromUtf8(" needs free space to run well \u2014 clear some room soon."));
    EXPECT_EQ(busy.insights[3].detail,
              "Battery health is at 79% (912 cycles). Below 80% a service check is recommended.");

    // Same history, another monitor: 39.6 GB is in the notice band and prints as 40 GB, and health
    // 85 without cycles leaves the count out.
    const WeeklyReport calm = WeeklyReportEngine::generate(monitor(39.6, 85), *history.database);
    EXPECT_EQ(calm.insights[2].title, "Disk getting tight");
    EXPECT_EQ(calm.insights[2].detail, "40 GB free. Keep an eye on your storage.");
    EXPECT_EQ(calm.insights[3].detail, "Battery health is at 85%.");
    // Every insight is an item of its own.
    EXPECT_NE(calm.insights[0].id, busy.insights[0].id);
}

TEST_F(WeeklyReportEngineTest, MoreInsightTexts)
{
    // A day of 70% CPU and 45% pressure. CPU above 60 takes the warning text, and the peak equals
    // the average.
    seedWeek(70, 45);
    const WeeklyReport report = WeeklyReportEngine::generate(monitor(250, 95, 40), *history.database);
    EXPECT_EQ(report.insights[0].detail,
              QString::fromUtf8("CPU averaged 70% this week and peaked at 70%. Something has been keeping your "
                                "computer busy \u2014 check the top processes."));
    // 45 is a memory notice, whose text gives just the average.
    EXPECT_EQ(report.insights[1].detail, "Memory pressure averaged 45% this week.");
    EXPECT_EQ(report.insights[2].detail, "250 GB free on your startup disk.");
    EXPECT_EQ(report.insights[3].detail, "Battery health is at 95% (40 cycles).");
    // One cycle is one.
    const struct {
        int cycles;
        const char* detail;
    } counts[] = { { 0, "Battery health is at 95% (0 cycles)." },
                   { 1, "Battery health is at 95% (1 cycle)." },
                   { 2, "Battery health is at 95% (2 cycles)." } };
    for (const auto& c : counts)
        EXPECT_EQ(WeeklyReportEngine::generate(monitor(250, 95, c.cycles), *history.database).insights[3].detail,
                  c.detail);

    HistoryFixture quiet;
    // A single row in a fresh history. 4.4 and 30.2 are printed rounded, as 4% and 30%, in the
    // good-band texts.
    quiet.insert(Row { 4.4, 30.2 }, 10);
    const WeeklyReport low = WeeklyReportEngine::generate(monitor(100), *quiet.database);
    EXPECT_EQ(low.insights[0].detail, "CPU load was low all week, averaging 4%.");
    EXPECT_EQ(low.insights[1].detail, "Memory pressure remained low, averaging 30%.");
}

TEST_F(WeeklyReportEngineTest, APeakOfNinetyAloneIsNoPressure)
{
    // One row at 90 and nine at 10 average 18, and a peak of exactly 90 keeps memory good.
    history.insert(Row { 10, 90 }, 10);
    history.insertRun(9, Row { 10, 10 }, 100);
    EXPECT_EQ(WeeklyReportEngine::generate(monitor(100), *history.database).insights[1].severity, Severity::good);
    // A peak of 90.5 makes it a warning, although the eleven rows still average about 24.6.
    history.insert(Row { 10, 90.5 }, 20);
    EXPECT_EQ(WeeklyReportEngine::generate(monitor(100), *history.database).insights[1].severity, Severity::warning);
}

TEST_F(WeeklyReportEngineTest, HeadlineBands)
{
    const QString great = "Your computer had a great week.";
    const QString well = "Your computer ran well, with a few things to watch.";
    const QString busy = QString::fromUtf8("A busy week \u2014 a few areas need attention.");
    const QString struggled = "Your computer struggled this week. Let's fix a few things.";
    // The bands are 85 and above great, 65 to 84 well, 40 to 64 busy, and below 40 struggled.
    const std::vector<std::pair<int, QString>> cases {
        { 100, great }, { 85, great }, { 84, well }, { 65, well }, { 64, busy }, { 40, busy }, { 39, struggled }, { 15, struggled },
    };
    for (const auto& [score, text] : cases)
        EXPECT_EQ(WeeklyReportEngine::headline(score), text) << score;
}

TEST_F(WeeklyReportEngineTest, PeriodCountsAndSources)
{
    // 29 rows lie 7200 s to 7200 + 28 × 3600 s back. One more sits 19800 s back inside that span,
    // and another 604801 s back, one second outside the 604800 s window.
    history.insertRun(29, Row { 20, 30, 80e9 }, 7200, 3600);
    history.insert(Row { 20, 30, 55e9 }, 3600 * 5.5);
    history.insert(Row { 99, 99, 1e9 }, 604801); // outside the window
    // An uptime of 7200 s is reported as 2 hours.
    clock.setUptime(7200);

    const WeeklyReport withMonitor = WeeklyReportEngine::generate(monitor(123), *history.database);
    EXPECT_EQ(withMonitor.sampleCount, 30);
    EXPECT_TRUE(withMonitor.hasSufficientData());
    // The period runs from the oldest to the newest sample in the window: 28 hours, that is 28/24
    // days.
    EXPECT_EQ(withMonitor.periodEnd, clock.now().addSecs(-7200));
    EXPECT_EQ(withMonitor.periodStart, clock.now().addSecs(-7200 - 28 * 3600));
    EXPECT_DOUBLE_EQ(withMonitor.daysOfData, 28.0 / 24.0);
    // With a monitor, the disk value is the monitor's 123 GB and not a stored one.
    EXPECT_DOUBLE_EQ(withMonitor.currentDiskFreeGB, 123);
    EXPECT_DOUBLE_EQ(withMonitor.systemUptimeHours, 2);
    EXPECT_EQ(withMonitor.generatedAt, clock.now());

    // Without a monitor: the lowest stored free space and no battery.
    const WeeklyReport withoutMonitor = WeeklyReportEngine::generate(std::nullopt, *history.database);
    // 55e9 is the lowest free space among the rows in the window; the 1e9 row outside it does not
    // count.
    EXPECT_DOUBLE_EQ(withoutMonitor.currentDiskFreeGB, 55);
    EXPECT_FALSE(withoutMonitor.batteryHealth);
    // Without a battery the report holds only the CPU, memory and disk insights.
    EXPECT_EQ(withoutMonitor.insights.size(), 3);
}

TEST_F(WeeklyReportEngineTest, AnEmptyHistoryGivesAReportThatSaysSo)
{
    // With no samples the period is the whole week up to now, seven days.
    const WeeklyReport none = WeeklyReportEngine::generate(std::nullopt, *history.database);
    EXPECT_EQ(none.sampleCount, 0);
    EXPECT_FALSE(none.hasSufficientData());
    EXPECT_EQ(none.periodEnd, clock.now());
    EXPECT_EQ(none.periodStart, clock.now().addSecs(-604800));
    EXPECT_DOUBLE_EQ(none.daysOfData, 7.0);
    // An empty history grades CPU and memory as good and the disk, with 0 GB known, as almost
    // full; together they score 80.
    EXPECT_EQ(titles(none), (QStringList { "CPU stayed healthy", "Memory stayed comfortable", "Disk almost full" }));
    EXPECT_EQ(none.insights[2].detail, "Only 0 GB free. " + RunningSystem::name()
                                           + QString::fromUtf8(" needs free space to run well \u2014 clear some room soon."));
    EXPECT_EQ(none.healthScore, 80);

    // Health 29 adds the battery insight, yet with no samples the report still lacks sufficient
    // data.
    const WeeklyReport withMonitor = WeeklyReportEngine::generate(monitor(300, 29), *history.database);
    EXPECT_EQ(titles(withMonitor), (QStringList { "CPU stayed healthy", "Memory stayed comfortable",
                                                  "Plenty of disk space", "Battery is wearing down" }));
    EXPECT_FALSE(withMonitor.hasSufficientData());

    // 29 samples are still too few.
    history.insertRun(29, Row { 10, 10 }, 10);
    EXPECT_FALSE(WeeklyReportEngine::generate(std::nullopt, *history.database).hasSufficientData());
}

TEST_F(WeeklyReportEngineTest, ReportIsDueOnceAWeekWithADayOfHistory)
{
    AppSettings& settings = *fixture.settings;
    UserDefaults& defaults = fixture.defaults();
    // Reads the same settings, defaults and history each time, so each step below changes one
    // input.
    auto due = [&] { return WeeklyReportEngine::isReportDue(settings, defaults, *history.database); };

    EXPECT_FALSE(due()); // no history
    // 29 rows 100 s back plus one 86399 s back make enough rows, but the oldest is one second
    // short of a day before now.
    history.insertRun(29, Row { 10, 10 }, 100);
    history.insert(Row { 10, 10 }, 86399);
    EXPECT_FALSE(due()); // 30 rows, but 86399 s of history
    // One second later the oldest row is 86400 s old, which is enough.
    clock.advance(1);
    EXPECT_TRUE(due());
    // A disabled report is not due, whatever the history.
    settings.weeklyReportEnabled = false;
    EXPECT_FALSE(due());
    settings.weeklyReportEnabled = true;

    // markReported stores now, as whole seconds since the epoch, under lastWeeklyReportAt.
    WeeklyReportEngine::markReported(defaults);
    EXPECT_DOUBLE_EQ(defaults.doubleValue(QStringLiteral("lastWeeklyReportAt")),
                     static_cast<double>(clock.now().toSecsSinceEpoch()));
    EXPECT_FALSE(due());

    // Keep a day of history inside the window while a week goes by.
    history.insertRun(30, Row { 10, 10 }, -604800 + 86400 + 100, 1);
    // 604799 s after the mark is not yet a week; the next second is.
    clock.advance(604799);
    EXPECT_FALSE(due());
    clock.advance(1);
    EXPECT_TRUE(due());

    // A mark in the future blocks until a week after it.
    defaults.setDouble(QStringLiteral("lastWeeklyReportAt"), static_cast<double>(clock.now().toSecsSinceEpoch()) + 1000);
    EXPECT_FALSE(due());
    // The clock is now 604799 s past the future mark, still short of a week. The fresh rows give
    // the history back a day inside the window.
    clock.advance(604800 + 999);
    history.insertRun(30, Row { 10, 10 }, 86400 + 100, 1);
    EXPECT_FALSE(due());
    clock.advance(1);
    EXPECT_TRUE(due());
}

TEST_F(WeeklyReportEngineTest, TwentyNineRowsAreNotDue)
{
    // 29 rows whose oldest is 92800 s back are old enough, but one short of 30.
    history.insertRun(29, Row { 10, 10 }, 90000, 100);
    EXPECT_FALSE(WeeklyReportEngine::isReportDue(*fixture.settings, fixture.defaults(), *history.database));
    // A 30th row, 10 s back, makes the report due.
    history.insert(Row { 10, 10 }, 10);
    EXPECT_TRUE(WeeklyReportEngine::isReportDue(*fixture.settings, fixture.defaults(), *history.database));
}

} // namespace
