/*
 * Checks the store's two summaries of the metrics history: weeklyStats, which counts the rows in a
 * window ending at the fake clock's now and averages or bounds their figures, and detectTrends,
 * which compares the means of a recent window with those of a longer baseline and labels each
 * metric with a direction and a severity. Each store test writes rows through
 * StoreTest::insertRow, sometimes adds a raw SQL row, and compares the whole result with an
 * expected value. The last test needs no store: it checks TrendResult's summary sentences and the
 * round trip of its enums through their raw strings.
 */
#include "HistoryTestSupport.h"

using historytest::RawDatabase;
using historytest::StoreTest;
using Direction = DatabaseManager::TrendResult::TrendDirection;
using Severity = DatabaseManager::TrendResult::TrendSeverity;
using TrendResult = DatabaseManager::TrendResult;

// Adds nothing to StoreTest beyond a suite name.
class HistorySummary : public StoreTest {};

TEST_F(HistorySummary, WeeklyStatsAggregateTheWindow)
{
    // With no rows the store reports no stats at all, not a set of zeros.
    EXPECT_FALSE(store().weeklyStats(604800));

    insertRow(kNow - 100, 40, 30);
    const auto single = store().weeklyStats(604800);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->sampleCount, 1);
    EXPECT_EQ(single->earliest, single->latest);
    EXPECT_EQ(single->earliest, QDateTime::fromSecsSinceEpoch(kNow - 100, Qt::UTC));

    // This row is exactly one week old and is counted, so the window's lower edge is inclusive;
    // the row one second older is left out.
    insertRow(kNow - 604800, 80, 70, MemoryPressureLevel::warning, QStringLiteral("Fair"), std::nullopt, std::nullopt, 0,
              std::nullopt, 0, 100, 300, 5e9);
    insertRow(kNow - 604801, 100, 100); // a second too old
    insertRow(kNow, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt, std::nullopt, 0,
              std::nullopt, 0, 200, 600, 2e9);
    // 1759999999 is kNow - 1, and the row has a timestamp and nothing else. It adds to
    // sampleCount, but if its NULLs counted as zero the CPU mean below would fall from 40 to 30.
    RawDatabase(path()).exec("INSERT INTO metrics_history (timestamp) VALUES (1759999999);"); // NULLs stay out of the means

    // Four rows count: kNow - 100, kNow - 604800, kNow and the NULL row. The figures match CPU
    // mean (40 + 80 + 0) / 3 = 40 with peak 80, pressure mean (30 + 70 + 20) / 3 = 40 with peak
    // 70, least free disk 1e9 (insertRow's default) out of 1e9, 5e9 and 2e9, upload mean (0 + 100
    // + 200) / 3 = 100, and download mean (0 + 300 + 600) / 3 = 300.
    const DatabaseManager::WeeklyStats expected { 4,
                                                  QDateTime::fromSecsSinceEpoch(kNow - 604800, Qt::UTC),
                                                  QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC),
                                                  40, 80, 40, 70, 1e9, 100, 300 };
    EXPECT_EQ(store().weeklyStats(604800), expected);
}

TEST_F(HistorySummary, WeeklyStatsEndNowAndPassOverFiguresThatCannotBeReal)
{
    insertRow(kNow - 2 * 86400, 20, 30, MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt,
              std::nullopt, 0, std::nullopt, 0, 1000, 3000, 4e9);
    insertRow(kNow - 86400, 40, 50, MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt, std::nullopt,
              0, std::nullopt, 0, 3000, 5000, 2e9);
    // Rows a wrong clock stamped ten years ahead lie outside the week.
    for (int i = 0; i < 20; ++i)
        insertRow(kNow + 3652 * 86400 + i, 99, 99);
    // One second past now is already outside, so the window ends at the clock's now and not at the
    // newest row.
    insertRow(kNow + 1, 99, 99);
    // Rows whose figures cannot be real count as rows, but toward no mean or extreme.
    const double inf = std::numeric_limits<double>::infinity();
    // Each tuple is cpu, pressure, free disk, upload and download. Every value is infinite,
    // negative, 101 for a percentage, or at least 1e19.
    const std::tuple<double, double, double, double, double> impossible[] = {
        { inf, -inf, -1, inf, 1e300 },
        { 1e300, 101, 1e300, -5e6, -inf },
        { -0.5, 1e300, inf, 1e19, 1e19 },
    };
    for (const auto& [cpu, pressure, disk, upload, download] : impossible)
        insertRow(kNow - 3600, cpu, pressure, MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt,
                  std::nullopt, 0, std::nullopt, 0, upload, download, disk);

    // Five rows count (two real and three impossible), and the latest is the impossible rows' kNow
    // - 3600. The figures come from the two real rows alone: CPU (20 + 40) / 2 = 30 with peak 40,
    // pressure mean 40 with peak 50, least disk 2e9, upload (1000 + 3000) / 2 = 2000, and download
    // (3000 + 5000) / 2 = 4000.
    const DatabaseManager::WeeklyStats expected { 5,
                                                  QDateTime::fromSecsSinceEpoch(kNow - 2 * 86400, Qt::UTC),
                                                  QDateTime::fromSecsSinceEpoch(kNow - 3600, Qt::UTC),
                                                  30, 40, 40, 50, 2e9, 2000, 4000 };
    EXPECT_EQ(store().weeklyStats(604800), expected);
}

TEST_F(HistorySummary, TrendsOfRecentAgainstBaselineMeans)
{
    // Rows inside the last 900 s form the recent window; the hour holds them too.
    const struct {
        const char* name;
        double recentCPU, olderCPU, recentPressure, olderPressure;
        // Steady results at normal or elevated severity are left out, while steady high results
        // and any rising or falling metric are kept. The cases set CPU 60 as elevated and 80 or 90
        // as high, and pressure 40 as normal, 61 as elevated and 85 as high.
        std::vector<TrendResult> expected;
    } cases[] = {
        { "quiet machine", 10, 10, 20, 20, {} },
        { "all zero: steady", 0, 0, 0, 0, {} },
        { "steady high CPU stays", 80, 80, 20, 20, { { "CPU", 80, 80, Direction::steady, Severity::high } } },
        { "steady elevated CPU is dropped", 60, 60, 20, 20, {} },
        { "ratio of exactly 1.2 is steady", 60, 40, 60, 40, {} },
        { "just above 1.2 rises", 10, 10, 61, 40,
          { { "Memory Pressure", 61, 50.5, Direction::rising, Severity::elevated } } },
        { "rising low pressure stays", 10, 10, 40, 10,
          { { "Memory Pressure", 40, 25, Direction::rising, Severity::normal } } },
        { "both move", 90, 10, 10, 90,
          { { "CPU", 90, 50, Direction::rising, Severity::high },
            { "Memory Pressure", 10, 50, Direction::falling, Severity::normal } } },
        { "pressure thresholds", 10, 10, 85, 85, { { "Memory Pressure", 85, 85, Direction::steady, Severity::high } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing the store and deleting the file with its -wal and -shm side files gives each
        // case an empty database. store() then opens a fresh one on the next insertRow.
        closeStore();
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral("-wal"));
        QFile::remove(path() + QStringLiteral("-shm"));
        insertRow(kNow - 600, c.recentCPU, c.recentPressure);
        insertRow(kNow - 2000, c.olderCPU, c.olderPressure);
        insertRow(kNow - 4000, 100, 100); // outside both windows
        EXPECT_EQ(store().detectTrends(), c.expected);
    }
}

TEST_F(HistorySummary, TrendsNeedRowsInBothWindows)
{
    insertRow(kNow - 2000, 90, 90);
    // The default recent window of 900 s holds no row, so nothing is reported although the hour
    // holds one.
    EXPECT_TRUE(store().detectTrends().empty());
    // With windows of 3000 and 3600 s the row at kNow - 2000 lies in both, so CPU and pressure at
    // 90 each yield a steady high result.
    EXPECT_EQ(store().detectTrends(3000, 3600).size(), 2u);
}

TEST(TrendResult, SummaryAndRawValues)
{
    // Falling reads the same at every severity, and rising and steady both read as normal levels
    // when the severity is normal.
    const struct {
        Direction trend;
        Severity severity;
        const char* sentence;
    } cases[] = {
        { Direction::rising, Severity::high, " has been rising significantly over the last hour — currently well above baseline." },
        { Direction::rising, Severity::elevated, " is trending above its normal baseline." },
        { Direction::rising, Severity::normal, " is at normal levels." },
        { Direction::falling, Severity::high, " is trending downward." },
        { Direction::falling, Severity::normal, " is trending downward." },
        { Direction::steady, Severity::high, " has stayed high over the last hour." },
        { Direction::steady, Severity::elevated, " is holding above its normal levels." },
        { Direction::steady, Severity::normal, " is at normal levels." },
    };
    for (const auto& c : cases) {
        const TrendResult result { QStringLiteral("CPU"), 0, 0, c.trend, c.severity };
        EXPECT_EQ(result.summary(), QStringLiteral("CPU") + QString::fromUtf8(c.sentence));
    }
    // An orange or red card never calls its metric normal, whatever its direction.
    for (auto d : TrendResult::allDirections) {
        for (auto s : { Severity::elevated, Severity::high }) {
            const TrendResult result { QStringLiteral("CPU"), 0, 0, d, s };
            EXPECT_FALSE(result.summary().contains(QStringLiteral("at normal levels"))) << result.summary().toStdString();
        }
    }

    QStringList directions, severities;
    // allDirections and allSeverities list every value in the order checked below, and each raw
    // string parses back to its own value.
    for (auto d : TrendResult::allDirections) {
        directions << TrendResult::rawValue(d);
        EXPECT_EQ(TrendResult::directionFromRawValue(TrendResult::rawValue(d)), d);
    }
    for (auto s : TrendResult::allSeverities) {
        severities << TrendResult::rawValue(s);
        EXPECT_EQ(TrendResult::severityFromRawValue(TrendResult::rawValue(s)), s);
    }
    EXPECT_EQ(directions, (QStringList { "rising", "falling", "steady" }));
    EXPECT_EQ(severities, (QStringList { "normal", "elevated", "high" }));
    // Parsing is case-sensitive, and an empty string matches no value.
    EXPECT_FALSE(TrendResult::directionFromRawValue(QStringLiteral("Rising")));
    EXPECT_FALSE(TrendResult::severityFromRawValue(QString()));
}
