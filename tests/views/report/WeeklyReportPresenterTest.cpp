/*
 * Checks WeeklyReportPresenter's formatting functions against one fixed WeeklyReport: the score
 * colour bands and ring fraction, the stat cards and their texts, the period line and footer under
 * different default locales, and the ordering of insights by severity. report() builds a filled
 * report without battery figures, which each test copies and adjusts.
 */
#include "views/report/WeeklyReportPresenter.h"

#include <gtest/gtest.h>

using namespace WeeklyReportPresenter;
using Severity = WeeklyReport::ReportInsight::Severity;

namespace {

WeeklyReport report()
{
    WeeklyReport r;
    r.generatedAt = QDateTime(QDate(2026, 12, 14), QTime(21, 41), Qt::UTC);
    r.periodStart = QDateTime(QDate(2026, 12, 7), QTime(21, 0), Qt::UTC);
    r.periodEnd = QDateTime(QDate(2026, 12, 14), QTime(20, 0), Qt::UTC);
    r.sampleCount = 30;
    r.daysOfData = 6.96;
    r.avgCPU = 23.4;
    r.peakCPU = 91.6;
    r.avgPressure = 40.5;
    r.peakPressure = 77;
    r.currentDiskFreeGB = 245.7;
    r.systemUptimeHours = 5.4;
    r.healthScore = 72;
    return r;
}

// The cases sit on both sides of every band edge: below 40 is red, 40 to 64 orange, 65 to 84 blue,
// and 85 and up green.
TEST(WeeklyReportPresenter, ScoreColourBands)
{
    const struct {
        int score;
        NamedColor color;
    } cases[] = { { 39, NamedColor::Red },   { 40, NamedColor::Orange }, { 64, NamedColor::Orange },
                  { 65, NamedColor::Blue },  { 84, NamedColor::Blue },   { 85, NamedColor::Green },
                  { 100, NamedColor::Green }, { 0, NamedColor::Red } };
    for (const auto& c : cases)
        EXPECT_EQ(scoreColor(c.score), c.color) << c.score;
    // scoreFraction maps 0–100 onto 0–1 and caps anything above, so 150 gives 1.0.
    EXPECT_EQ(scoreFraction(0), 0.0);
    EXPECT_EQ(scoreFraction(100), 1.0);
    EXPECT_EQ(scoreFraction(150), 1.0);
}

TEST(WeeklyReportPresenter, StatCardsFourOrFiveWithLocaleFreeNumbers)
{
    auto r = report();
    // With no battery fields there are four cards. Values are rounded: 23.4 gives "23%", a peak of
    // 91.6 gives "92%", 245.7 gives "246 GB" and 5.4 hours gives "5h".
    auto cards = statCards(r);
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0], (StatCard { "cpu", NamedColor::Blue, "Avg CPU", "23%", "peak 92%" }));
    EXPECT_EQ(cards[1], (StatCard { "speedometer", NamedColor::Orange, "Avg Estimated Pressure", "40%", "peak 77%" }));
    EXPECT_EQ(cards[2], (StatCard { "internaldrive", NamedColor::Gray, "Disk Free", "246 GB", "startup disk" }));
    EXPECT_EQ(cards[3], (StatCard { "clock", NamedColor::Purple, "Uptime", "5h", "since last reboot" }));

    // Setting battery health adds a fifth card, and the battery card takes index 3.
    r.batteryHealth = 87;
    r.batteryCycles = 312;
    cards = statCards(r);
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards[3], (StatCard { "battery.100", NamedColor::Green, "Battery Health", "87%", "312 cycles" }));
    // With no cycle count the sub line is empty, not "0 cycles".
    r.batteryCycles.reset();
    EXPECT_EQ(statCards(r)[3].sub, "");
    // The count's word agrees with it.
    const struct {
        int cycles;
        const char* text;
    } counts[] = { { 0, "0 cycles" }, { 1, "1 cycle" }, { 2, "2 cycles" }, { 1001, "1001 cycles" } };
    for (const auto& c : counts) {
        r.batteryCycles = c.cycles;
        EXPECT_EQ(statCards(r)[3].sub, c.text);
    }

    // Under 24 hours the value rounds to whole hours (23.6 gives "24h"). From 24 hours on it is
    // shown in days with one decimal (36 gives "1.5d"), and NaN gives a dash.
    const struct {
        double hours;
        const char* text;
    } uptimes[] = { { 5.4, "5h" }, { 23.6, "24h" }, { 24, "1.0d" }, { 36, "1.5d" }, { std::nan(""), "\u2014" } };
    for (const auto& u : uptimes)
        EXPECT_EQ(uptimeText(u.hours), u.text) << u.hours;
}

TEST(WeeklyReportPresenter, HeaderPeriodFooterAndInsightOrder)
{
    auto r = report();
    EXPECT_EQ(title(), "WEEKLY COMPUTER HEALTH REPORT");
    EXPECT_EQ(periodLine(r), "Dec 7 \u2013 Dec 14 \u00B7 based on 7.0 days of data");
    // The time part depends on the locale and time zone, so only the prefix and suffix are
    // compared.
    EXPECT_TRUE(footer(r).startsWith("Generated Dec 14, 2026, "));
    EXPECT_TRUE(footer(r).endsWith(" \u00B7 refreshes weekly \u00B7 computed entirely on your computer"));
    {
        // The generated date follows the user's locale.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_TRUE(footer(r).startsWith("Generated 14. Dez. 2026, "));
        // So does the period's day and month.
        EXPECT_EQ(periodLine(r), "7. Dez. \u2013 14. Dez. \u00B7 based on 7.0 days of data");
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        EXPECT_TRUE(periodLine(r).startsWith("7 d\u00E9c. \u2013 14 d\u00E9c. "));
        QLocale::setDefault(before);
    }

    // The expected order is critical, warning, notice, good, and insights of equal severity keep
    // their input order, so B comes before D.
    r.insights = { { Severity::good, "A", "" }, { Severity::critical, "B", "" }, { Severity::notice, "C", "" },
                   { Severity::critical, "D", "" }, { Severity::warning, "E", "" } };
    QStringList order;
    for (const auto& insight : sortedInsights(r))
        order << insight.title;
    EXPECT_EQ(order, (QStringList { "B", "D", "E", "C", "A" }));
    // sortedInsights works on a copy and leaves the report's own list as it was.
    EXPECT_EQ(r.insights.first().title, "A"); // the report is not changed
    EXPECT_EQ(severityStyle(Severity::warning).symbol, "exclamationmark.circle.fill");
    EXPECT_EQ(severityStyle(Severity::good).color, NamedColor::Green);
}

} // namespace
