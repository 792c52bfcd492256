/*
 * Checks the anomaly detector against seeded history databases. Each case fills a HistoryFixture
 * with runs of CPU or memory-pressure rows at chosen ages under a FakeClock, builds an
 * AnomalyDetector on the database, and compares check()'s anomalies with the expected metric,
 * recent median, baseline median and score. Every expected score is the gap between the recent and
 * baseline medians, times 0.6745, divided by a spread. The cases sit on both sides of the sample
 * counts, floors and score limit the detector applies. Further tests cover the metric names, the
 * median helper, the hour-long baseline cache and the detail text.
 */
#include "alerts/AnomalyDetector.h"

#include "alerts/HistoryFixture.h"
#include "alerts/QtPrinters.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using Row = HistoryFixture::Row;

// A row for one metric leaves the other at 0; both() sets the two together.
Row cpu(double value) { return { value, 0 }; }
Row pressure(double value) { return { 0, value }; }
Row both(double c, double p) { return { c, p }; }

// Rows older than the recent window, and rows inside it.
constexpr double kOld = 1000;
constexpr double kRecent = 10;

TEST(AnomalyMetric, RawValuesAndProperties)
{
    EXPECT_EQ(AnomalyMetrics::fromRawValue(QStringLiteral("cpu")), AnomalyMetric::cpu);
    EXPECT_EQ(AnomalyMetrics::fromRawValue(QStringLiteral("memoryPressure")), AnomalyMetric::memoryPressure);
    // Lookup is case-sensitive, so "CPU" matches no raw value.
    EXPECT_EQ(AnomalyMetrics::fromRawValue(QStringLiteral("CPU")), std::nullopt);
    EXPECT_EQ(AnomalyMetrics::column(AnomalyMetric::memoryPressure), "memory_pressure");
    EXPECT_EQ(AnomalyMetrics::displayName(AnomalyMetric::memoryPressure), "Memory pressure");
}

TEST(AnomalyDetector, MedianOfOddEvenAndNone)
{
    // An empty list gives 0, and an even count averages its two middle values: (3 + 4) / 2 = 3.5.
    EXPECT_EQ(AnomalyDetector::median({}), 0);
    EXPECT_EQ(AnomalyDetector::median({ 5, 1, 3 }), 3);
    EXPECT_EQ(AnomalyDetector::median({ 4, 1, 3, 10 }), 3.5);
}

// One seeded history each; every case is a test of its own, so they run side by side.
struct SeededCase {
    const char* name;
    // Fills the case's own fixture before the detector is built on it.
    std::function<void(HistoryFixture&)> seed;
    std::vector<Anomaly> expected;
};

const std::vector<SeededCase> kSeededCases {
    { "median 20, deviation 5, recent 50: 4.047",
      [](HistoryFixture& h) {
          // Median 20 needs the 30 recent rows as well: of 2030 sorted values the 1015th is 15 and
          // the 1016th is 25, which average to 20. Every value lies 5 from that except the thirty
          // 50s, so the deviation is 5 and the score is (50 − 20) × 0.6745 / 5 ≈ 4.047.
          h.insertRun(1015, cpu(15), kOld);
          h.insertRun(985, cpu(25), kOld + 2000);
          h.insertRun(30, cpu(50), kRecent);
      },
      { { AnomalyMetric::cpu, 50, 20, 30 * 0.6745 / 5 } } },
    { "flat median 10: spread 1, recent exactly at the floor",
      [](HistoryFixture& h) {
          // Every older value equals the median, so the deviation is 0 and the score divides by 1
          // instead: 30 × 0.6745 = 20.235.
          h.insertRun(2000, cpu(10), kOld);
          h.insertRun(30, cpu(40), kRecent);
      },
      { { AnomalyMetric::cpu, 40, 10, 30 * 0.6745 } } },
    { "recent just below the floor",
      [](HistoryFixture& h) {
          h.insertRun(2000, cpu(10), kOld);
          // At 39.9 the score would still be about 20.17, yet nothing is expected, so a floor
          // decides this case rather than the score.
          h.insertRun(30, cpu(39.9), kRecent);
      },
      {} },
    { "1999 samples: a baseline, but too few to test",
      [](HistoryFixture& h) {
          // 1969 + 30 = 1999 rows in all; even with 30 recent rows at 90, nothing is reported.
          h.insertRun(1969, cpu(10), kOld);
          h.insertRun(30, cpu(90), kRecent);
      },
      {} },
    { "29 samples in all",
      [](HistoryFixture& h) { h.insertRun(29, cpu(90), kRecent); },
      {} },
    { "29 recent samples",
      [](HistoryFixture& h) {
          h.insertRun(2000, cpu(10), kOld);
          // The recent run ends at age 38 instead of 39, one row short of the 30 that every
          // reporting case has.
          h.insertRun(29, cpu(90), kRecent);
      },
      {} },
    { "memory median 40, deviation 3, recent 55: 3.3725",
      [](HistoryFixture& h) {
          // 1015 rows at 37 and 985 at 43 put the middle pair at 37 and 43, so the median is 40
          // and the deviation 3. (55 − 40) × 0.6745 / 3 = 3.3725 is expected to fall short, while
          // 56 in the next case gives 3.597 and is reported.
          h.insertRun(1015, pressure(37), kOld);
          h.insertRun(985, pressure(43), kOld + 2000);
          h.insertRun(30, pressure(55), kRecent);
      },
      {} },
    { "memory median 40, deviation 3, recent 56: 3.597",
      [](HistoryFixture& h) {
          h.insertRun(1015, pressure(37), kOld);
          h.insertRun(985, pressure(43), kOld + 2000);
          h.insertRun(30, pressure(56), kRecent);
      },
      { { AnomalyMetric::memoryPressure, 56, 40, 16 * 0.6745 / 3 } } },
    { "median 30 with a small deviation uses the spread 1.5",
      [](HistoryFixture& h) {
          // The deviation here is only 0.5, yet the expected score divides 45 − 30 = 15 by 1.5,
          // giving 6.745.
          h.insertRun(1015, cpu(29.5), kOld);
          h.insertRun(985, cpu(30.5), kOld + 2000);
          h.insertRun(30, cpu(45), kRecent);
      },
      { { AnomalyMetric::cpu, 45, 30, 15 * 0.6745 / 1.5 } } },
    { "both metrics: CPU first",
      [](HistoryFixture& h) {
          // Both baselines are flat, so each score is 70 × 0.6745, and the expected list puts CPU
          // before memory pressure.
          h.insertRun(2000, both(10, 20), kOld);
          h.insertRun(30, both(80, 90), kRecent);
      },
      { { AnomalyMetric::cpu, 80, 10, 70 * 0.6745 }, { AnomalyMetric::memoryPressure, 90, 20, 70 * 0.6745 } } },
    { "an empty history", [](HistoryFixture&) {}, {} },
};

// The parameter is an index into kSeededCases.
class AnomalyThresholds : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AnomalyThresholds, OnSeededHistory)
{
    const SeededCase& c = kSeededCases[GetParam()];
    SCOPED_TRACE(c.name);
    testsupport::FakeClock clock;
    HistoryFixture history;
    // The fake clock exists before seeding, so row ages are measured from its now.
    c.seed(history);
    AnomalyDetector detector(*history.database);
    const auto found = detector.check();
    // Anomalies are compared position by position, so their order matters.
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].metric, c.expected[i].metric);
        EXPECT_DOUBLE_EQ(found[i].recentMedian, c.expected[i].recentMedian);
        EXPECT_DOUBLE_EQ(found[i].baselineMedian, c.expected[i].baselineMedian);
        EXPECT_NEAR(found[i].score, c.expected[i].score, 1e-9);
    }
}

// One test instance per case, with indices 0 to size − 1.
INSTANTIATE_TEST_SUITE_P(AnomalyDetector, AnomalyThresholds, ::testing::Range<std::size_t>(0, kSeededCases.size()));

TEST(AnomalyDetector, BaselineIsKeptForAnHour)
{
    testsupport::FakeClock clock;
    HistoryFixture history;
    history.insertRun(2000, cpu(10), kOld);
    history.insertRun(30, cpu(40), kRecent);
    AnomalyDetector detector(*history.database);
    ASSERT_EQ(detector.check().size(), 1u);

    // A busier hour follows: the cached norm still holds at 3599 s.
    clock.advance(3599);
    // These rows at 40 now far outnumber the 2000 at 10, so a baseline median still reported as 10
    // can only come from the first check.
    history.insertRun(3000, cpu(40), kOld);
    history.insertRun(30, cpu(40), kRecent);
    auto found = detector.check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].baselineMedian, 10);

    // At 3600 s the baseline is taken afresh, and the rows at 40 leave nothing unusual.
    clock.advance(1);
    EXPECT_TRUE(detector.check().empty());

    // A clock set back keeps the fresh baseline and never fails.
    clock.advance(-86400);
    EXPECT_TRUE(detector.check().empty());
}

TEST(AnomalyDetector, DetailText)
{
    // 50.4 and 19.6 are shown rounded to 50% and 20%; the score does not appear in the text.
    const Anomaly anomaly { AnomalyMetric::cpu, 50.4, 19.6, 4.2 };
    EXPECT_EQ(anomaly.detail(), QString::fromUtf8("CPU is at 50% \u2014 well above its usual 20% for your computer."));
    const Anomaly memory { AnomalyMetric::memoryPressure, 70, 41, 4.2 };
    EXPECT_EQ(memory.detail(),
              QString::fromUtf8("Memory pressure is at 70% \u2014 well above its usual 41% for your computer."));
}

} // namespace
