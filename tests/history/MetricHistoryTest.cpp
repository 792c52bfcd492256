/*
 * Tests the metrics_history store through DatabaseManager's calls and checks each result against
 * the raw SQLite rows that RawDatabase reads or writes. Rows are seeded with insertSnapshot,
 * insertRow or raw SQL, where store() is called before any raw insert into its tables. They are
 * then read back through fetchHistory, fetchMetricValues, averageCPU, detectTrends,
 * pruneOldRecords and the stepped fetchHistoryOutline. Windows are measured back from the
 * fixture's clock at kNow, include their cutoff second and end at now, and NULL or impossible
 * figures are passed over.
 */
#include "HistoryTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>

using historytest::RawDatabase;
using historytest::StoreTest;

// Adds nothing to StoreTest, so each test gets the fixture's store(), path(), m_clock and
// insertRow.
class MetricHistory : public StoreTest {};

TEST_F(MetricHistory, InsertStoresEachValueAsTheColumnExpects)
{
    // The 999 ms stamp is stored as the whole second 1760000000. The largest uint64_t comes back
    // as the largest int64_t, 9223372036854775807. critical is stored as 4, true as 1, an empty
    // QString as NULL, and a comma and quotes in a process name survive unchanged.
    store().insertSnapshot(41.5, 63.25, 5e11, 1200, 3400, 63.25, MemoryPressureLevel::critical, QString(), 87,
                           true, QStringLiteral("kworker, \"x\""), 99.5, QString(),
                           std::numeric_limits<uint64_t>::max(),
                           QDateTime::fromMSecsSinceEpoch(kNow * 1000 + 999, Qt::UTC));
    // Here unavailable is stored as 0, each std::nullopt as NULL, a top CPU usage of 0 as 0.0
    // rather than NULL, and a named thermal state as its text.
    store().insertSnapshot(1, 2, 3, 4, 5, 6, MemoryPressureLevel::unavailable, QStringLiteral("Serious"),
                           std::nullopt, std::nullopt, std::nullopt, 0, QStringLiteral("Xorg"), 123456789,
                           QDateTime::fromSecsSinceEpoch(kNow + 1, Qt::UTC));
    RawDatabase raw(path());
    EXPECT_EQ(raw.rows("SELECT timestamp, cpu_usage, ram_usage, disk_free, upload_speed, download_speed, "
                       "memory_pressure, memory_pressure_state, thermal_state, battery_percentage, is_charging, "
                       "top_cpu_process, top_cpu_usage, top_ram_process, top_ram_bytes FROM metrics_history ORDER BY id;"),
              (QStringList {
                  "1760000000|41.5|63.25|500000000000.0|1200.0|3400.0|63.25|4|NULL|87|1|kworker, \"x\"|99.5|NULL|9223372036854775807",
                  "1760000001|1.0|2.0|3.0|4.0|5.0|6.0|0|Serious|NULL|NULL|NULL|0.0|Xorg|123456789",
              }));

    // The second row is stamped kNow + 1, past a window that ends at now, so fetchHistory returns
    // it only after the clock moves on one second.
    m_clock.advance(1); // the second row is read once its second has come
    const auto history = store().fetchHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], (SystemSnapshot { kNow, 41.5, 63.25, 5e11, 1200, 3400, 63.25, MemoryPressureLevel::critical,
                                            std::nullopt, QStringLiteral("kworker, \"x\""), 99.5 }));
    // A thermal state read back keeps its text, and the top CPU process stored as NULL comes back
    // empty.
    EXPECT_EQ(history[1].thermalState, QStringLiteral("Serious"));
    EXPECT_FALSE(history[1].topCPUProcess);
}

TEST_F(MetricHistory, StoredValuesOutsideTheVocabularyAndNullsReadLeniently)
{
    // A figure stored as NULL is missing (NaN), never 0: a chart leaves a gap
    // there and a summary passes over it.
    store();
    // These rows hold only a timestamp and a memory_pressure_state, so every other figure is NULL.
    // The codes 3, 7 and -1 fall outside the vocabulary.
    RawDatabase(path()).exec("INSERT INTO metrics_history (timestamp, memory_pressure_state) VALUES "
                             "(1759999990, 3), (1759999991, 4), (1759999992, 7), (1759999993, -1), (1759999994, 2);");
    std::vector<MemoryPressureLevel> states;
    for (const SystemSnapshot& s : store().fetchHistory()) {
        states.push_back(s.memoryPressureState);
        EXPECT_TRUE(std::isnan(s.cpuUsage));
        EXPECT_TRUE(std::isnan(s.diskFree));
        EXPECT_TRUE(std::isnan(s.topCPUUsage));
        EXPECT_FALSE(s.thermalState);
        EXPECT_EQ(s, s); // a missing figure equals a missing one
    }
    // As the reads show, 4 maps to critical and 2 to warning, while 3, 7 and -1 all read as
    // unavailable instead of failing the read.
    EXPECT_EQ(states, (std::vector<MemoryPressureLevel> { MemoryPressureLevel::unavailable, MemoryPressureLevel::critical,
                                                          MemoryPressureLevel::unavailable, MemoryPressureLevel::unavailable,
                                                          MemoryPressureLevel::warning }));
}

TEST_F(MetricHistory, HistoryWindowIncludesItsCutoffAndComesOldestFirst)
{
    // The rows are inserted out of time order so that the check below proves fetchHistory sorts
    // them. kNow - 86400 sits exactly on the default cutoff, and kNow - 86401 lies one second past
    // it.
    insertRow(kNow, 3);
    insertRow(kNow - 86400, 2);
    insertRow(kNow - 86401, 1);
    insertRow(kNow - 3600, 4);
    std::vector<double> cpu;
    for (const auto& s : store().fetchHistory())
        cpu.push_back(s.cpuUsage);
    // The default window keeps the rows 2, 4 and 3, oldest first, and drops 1.
    EXPECT_EQ(cpu, (std::vector<double> { 2, 4, 3 }));
    // With a 3600 s window, only kNow - 3600 and kNow remain. With 86401 s, the row at kNow -
    // 86401 joins them as well.
    EXPECT_EQ(store().fetchHistory(3600).size(), 2u);
    EXPECT_EQ(store().fetchHistory(86401).size(), 4u);
}

TEST_F(MetricHistory, MetricValuesOnlyForTheSixMetricColumns)
{
    // insertRow takes its figures in order. The expected lists show that the third figure also
    // fills memory_pressure, and that 7, 8 and 900 land in upload_speed, download_speed and
    // disk_free.
    insertRow(kNow - 20, 10, 55, MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt, std::nullopt, 0,
              std::nullopt, 0, 7, 8, 900);
    insertRow(kNow - 10, 20, 65, MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt, std::nullopt, 0,
              std::nullopt, 0, 9, 10, 800);
    // This row has NULL in every metric column, and fetchMetricValues leaves it out rather than
    // returning a NaN.
    RawDatabase(path()).exec("INSERT INTO metrics_history (timestamp) VALUES (1759999995);"); // NULL values are skipped

    // Only the six exact lower-case metric column names return values. A wrong case, a non-metric
    // column, a name carrying extra SQL or an empty name all return an empty list.
    const struct {
        const char* column;
        std::vector<double> expected;
    } cases[] = {
        { "cpu_usage", { 10, 20 } },
        { "ram_usage", { 55, 65 } },
        { "disk_free", { 900, 800 } },
        { "upload_speed", { 7, 9 } },
        { "download_speed", { 8, 10 } },
        { "memory_pressure", { 55, 65 } },
        { "CPU_USAGE", {} },
        { "timestamp", {} },
        { "memory_pressure_state", {} },
        { "cpu_usage FROM sessions; --", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(store().fetchMetricValues(QString::fromLatin1(c.column), 3600), c.expected) << c.column;
    // A 15 s window reaches back to kNow - 15, so it holds the row at kNow - 10 but not the one at
    // kNow - 20.
    EXPECT_EQ(store().fetchMetricValues(QStringLiteral("cpu_usage"), 15), std::vector<double> { 20 });
}

TEST_F(MetricHistory, AverageCPUIsAbsentWithoutRows)
{
    // With no rows, the average is absent rather than 0 or NaN.
    EXPECT_FALSE(store().averageCPU(86400));
    insertRow(kNow - 100, 30);
    insertRow(kNow - 50, 60);
    insertRow(kNow - 8 * 86400, 99);
    EXPECT_DOUBLE_EQ(*store().averageCPU(86400), 45);
    // The eight-day window includes the row at exactly kNow - 8 * 86400, so the mean is (30 + 60 +
    // 99) / 3 = 63.
    EXPECT_DOUBLE_EQ(*store().averageCPU(7 * 86400 + 86400), 63);
    // No row lies within 10 s of now, so again there is no average.
    EXPECT_FALSE(store().averageCPU(10));
}

TEST_F(MetricHistory, RecentValuesAverageAndTrendsPassOverLaterRowsAndImpossibleFigures)
{
    // An hour-old row and a recent one; then one more row that must change nothing.
    store();
    RawDatabase raw(path());
    // The two baseline rows sit 2000 s and 600 s before kNow. A 900 s window holds only the second
    // one, with 20 in each column.
    raw.exec("INSERT INTO metrics_history (timestamp, cpu_usage, memory_pressure, disk_free) VALUES "
             "(1759998000, 10, 10, 900), (1759999400, 20, 20, 800);");
    using TrendResult = DatabaseManager::TrendResult;
    // The expected trends give the recent mean (20, from the row 600 s old) and then the mean of
    // both rows, (10 + 20) / 2 = 15. disk_free appears in no trend.
    const std::vector<TrendResult> trends {
        { QStringLiteral("CPU"), 20, 15, TrendResult::TrendDirection::rising, TrendResult::TrendSeverity::normal },
        { QStringLiteral("Memory Pressure"), 20, 15, TrendResult::TrendDirection::rising,
          TrendResult::TrendSeverity::normal },
    };
    const struct {
        const char* name;
        const char* row; // timestamp, then the figure every column holds
    } cases[] = {
        { "stamped a minute later than now", "1760000060, 99" },
        { "infinite", "1759999950, 9e999" },
        { "far too large", "1759999950, 1e300" },
        { "negative", "1759999950, -5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The SELECT over VALUES copies one figure into cpu_usage, memory_pressure and disk_free,
        // so each case tests all three columns at once.
        raw.exec(QByteArray("INSERT INTO metrics_history (timestamp, cpu_usage, memory_pressure, disk_free) "
                            "SELECT column1, column2, column2, column2 FROM (VALUES (")
                 + c.row + "));");
        EXPECT_EQ(store().fetchMetricValues(QStringLiteral("cpu_usage"), 900), std::vector<double> { 20 });
        EXPECT_EQ(store().fetchMetricValues(QStringLiteral("memory_pressure"), 900), std::vector<double> { 20 });
        EXPECT_EQ(store().fetchMetricValues(QStringLiteral("disk_free"), 900), std::vector<double> { 800 });
        // Each bad row sits inside the 900 s window, or past now, yet the average stays 20. So the
        // bad figure neither joins the mean nor replaces it.
        EXPECT_EQ(store().averageCPU(900), 20);
        EXPECT_EQ(store().detectTrends(), trends);
        // A window that holds no real figure has no average and no trend.
        EXPECT_FALSE(store().averageCPU(100));
        // Within 100 s of now, the only row is the bad one, so the recent window holds no real
        // figure and no trend is reported.
        EXPECT_TRUE(store().detectTrends(100, 3600).empty());
        // Removing the case's row before the next case means each case starts from the same two
        // baseline rows.
        raw.exec("DELETE FROM metrics_history WHERE timestamp NOT IN (1759998000, 1759999400);");
    }
}

TEST_F(MetricHistory, PruningKeepsThirtyDaysOfMetricsAndIncidentsAndNinetyOfRecordings)
{
    constexpr long long day = 86400;
    constexpr long long now = kNow;
    // The row at kNow - 30 * day - 1 is one second too old to keep, while the row exactly 30 days
    // old stays.
    insertRow(kNow - 30 * day - 1, 1);
    insertRow(kNow - 30 * day, 2);
    insertRow(kNow, 3);
    {
        RawDatabase raw(path());
        // The old session ended 91 days ago and the recent one 89 days ago, while the running
        // session has no end but started 100 days ago. Incidents end 31 and 29 days ago, and the
        // third is still open.
        const QByteArray sql = QString::asprintf(
            "INSERT INTO sessions (id, name, started_at, ended_at) VALUES "
            "(1, 'old', %lld, %lld), (2, 'recent', %lld, %lld), (3, 'running', %lld, NULL);"
            "INSERT INTO session_samples (session_id, timestamp) VALUES (1, 1), (1, 2), (2, 3), (3, 4);"
            "INSERT INTO performance_incidents (id, started_at, detected_at, ended_at, kind, severity, created_at) VALUES "
            "(1, 0, 0, %lld, 'cpu', 1, 0), (2, 0, 0, %lld, 'cpu', 1, 0), (3, 0, 0, NULL, 'cpu', 1, 0);",
            now - 100 * day, now - 91 * day, now - 100 * day, now - 89 * day, now - 100 * day,
            now - 31 * day, now - 29 * day).toUtf8();
        raw.exec(sql.constData());
    }
    testing::internal::CaptureStdout();
    store().pruneOldRecords();
    // Pruning writes nothing to standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    RawDatabase raw(path());
    EXPECT_EQ(raw.column("SELECT cpu_usage FROM metrics_history ORDER BY timestamp;"), (QStringList { "2.0", "3.0" }));
    EXPECT_EQ(raw.column("SELECT id FROM sessions ORDER BY id;"), (QStringList { "2", "3" }));
    // The samples of the removed session 1 go with it, while those of the recent and running
    // sessions stay.
    EXPECT_EQ(raw.column("SELECT session_id FROM session_samples ORDER BY id;"), (QStringList { "2", "3" }));
    // An incident with a NULL end is kept whatever its start.
    EXPECT_EQ(raw.column("SELECT id FROM performance_incidents ORDER BY id;"), (QStringList { "2", "3" }));

    // A shorter age applies to metrics and incidents, never to recordings.
    store().pruneOldRecords(60);
    // An age of 60 removes the row thirty days old and keeps only the one at kNow. It also drops
    // incident 2 but leaves both sessions.
    EXPECT_EQ(raw.column("SELECT cpu_usage FROM metrics_history;"), QStringList { "3.0" });
    EXPECT_EQ(raw.column("SELECT id FROM sessions ORDER BY id;"), (QStringList { "2", "3" }));
    EXPECT_EQ(raw.column("SELECT id FROM performance_incidents;"), QStringList { "3" });
}

TEST_F(MetricHistory, OutlineReadsInStepsThatLeaveTheStoreFreeAndStopWhenAsked)
{
    // Three rows a second, so rows of one time straddle the edges of the steps.
    const int64_t count = 2 * static_cast<int64_t>(DatabaseManager::kOutlineStepRows) + 100;
    store();
    // The recursive CTE stamps row i at kNow - count / 3 + i / 3 with cpu_usage i. That gives
    // three rows per second, with the last one at or before kNow.
    const QByteArray seed = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + QByteArray::number(count - 1) + ") INSERT INTO metrics_history (timestamp, cpu_usage) SELECT "
        + QByteArray::number(kNow - count / 3) + " + i / 3, i FROM n;";
    RawDatabase(path()).exec(seed.constData());
    const std::vector<SystemSnapshot> history = store().fetchHistory(86400);
    ASSERT_EQ(history.size(), static_cast<size_t>(count));

    // Every row once, in the order of the history; the picked rows whole.
    std::vector<size_t> asked;
    // pick gets the number of rows and returns positions on both sides of the first step edge and
    // the last row. It records them so the result can be compared.
    const auto pick = [&asked](size_t rows) {
        asked = { 0, DatabaseManager::kOutlineStepRows - 1, DatabaseManager::kOutlineStepRows, rows - 1 };
        return asked;
    };
    const DatabaseManager::HistoryOutline outline = store().fetchHistoryOutline(86400, pick);
    ASSERT_EQ(outline.timestamps.size(), history.size());
    for (size_t i = 0; i < history.size(); ++i)
        ASSERT_EQ(outline.timestamps[i], history[i].timestamp) << i;
    // Ids come back strictly ascending, with no row read twice across steps.
    EXPECT_TRUE(std::is_sorted(outline.ids.begin(), outline.ids.end()));
    EXPECT_EQ(std::adjacent_find(outline.ids.begin(), outline.ids.end()), outline.ids.end());
    EXPECT_EQ(outline.pickedPositions, asked);
    ASSERT_EQ(outline.picked.size(), asked.size());
    for (size_t k = 0; k < asked.size(); ++k)
        EXPECT_EQ(outline.picked[k], history[asked[k]]) << k;

    // Between two steps the store is free: another thread reads a row at once.
    int checks = 0;
    bool readBetweenSteps = false;
    // stopped is checked before each step. On the second check, which falls between the first and
    // second step, another thread reads row 5 by id and must finish within 30 s, which shows the
    // store is not held between steps.
    const auto stopped = [&] {
        if (++checks == 2) {
            auto read = std::async(std::launch::async, [&] { return store().fetchHistoryRow(outline.ids[5]); });
            readBetweenSteps = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready
                && read.get() == history[5];
        }
        return false;
    };
    EXPECT_EQ(store().fetchHistoryOutline(86400, pick, stopped).timestamps.size(), history.size());
    EXPECT_TRUE(readBetweenSteps);
    // With 2 * kOutlineStepRows + 100 rows there are three steps of times, so the callback runs at
    // least three times.
    EXPECT_GE(checks, 3);

    // A stop ends the read at the next step: one step of times, nothing picked.
    checks = 0;
    bool picked = false;
    const DatabaseManager::HistoryOutline stoppedOutline = store().fetchHistoryOutline(
        86400, [&picked](size_t) { picked = true; return std::vector<size_t> { 0 }; }, [&checks] { return ++checks > 1; });
    EXPECT_EQ(stoppedOutline.timestamps.size(), DatabaseManager::kOutlineStepRows);
    EXPECT_FALSE(picked);
    EXPECT_TRUE(stoppedOutline.picked.empty());
}

TEST_F(MetricHistory, OutlineLeavesOutARowRemovedBetweenItsSteps)
{
    const int64_t count = static_cast<int64_t>(DatabaseManager::kOutlineStepRows) + 10;
    for (int64_t i = 0; i < count; ++i)
        insertRow(kNow - count + 1 + i, static_cast<double>(i));
    // The last row goes after the times are read, before the rows are picked.
    int checks = 0;
    // The first two checks come before the two steps of times, and the third comes after them but
    // before the picked rows are read. The last row is deleted at that third check.
    const auto stopped = [&] {
        if (++checks == 3)
            RawDatabase(path()).exec("DELETE FROM metrics_history WHERE id = (SELECT MAX(id) FROM metrics_history);");
        return false;
    };
    // The last position points at the deleted row, so it is dropped from pickedPositions and
    // picked, while the times still count every row.
    const auto pick = [](size_t rows) { return std::vector<size_t> { 0, rows / 2, rows - 1 }; };
    const DatabaseManager::HistoryOutline outline = store().fetchHistoryOutline(86400, pick, stopped);
    ASSERT_EQ(outline.timestamps.size(), static_cast<size_t>(count));
    const size_t middle = static_cast<size_t>(count) / 2;
    EXPECT_EQ(outline.pickedPositions, (std::vector<size_t> { 0, middle }));
    ASSERT_EQ(outline.picked.size(), 2u);
    // Row i was stored with cpu_usage i, so the middle pick carries cpu_usage equal to its
    // position.
    EXPECT_EQ(outline.picked[1].cpuUsage, static_cast<double>(middle));
}

TEST_F(MetricHistory, EveryWindowEndsNowAndRowsStampedLaterStayStored)
{
    // A clock that was a month ahead at boot wrote the last two rows.
    insertRow(kNow - 2000, 80);
    insertRow(kNow - 100, 10);
    insertRow(kNow, 20);
    insertRow(kNow + 1, 99);
    // Rows at kNow + 1 and kNow + 30 days lie past now and stay out of every window below.
    insertRow(kNow + 30 * 86400, 99);
    const auto pickAll = [](size_t rows) {
        std::vector<size_t> all(rows);
        for (size_t i = 0; i < rows; ++i)
            all[i] = i;
        return all;
    };
    // Whatever the window, the rows stamped after now stay out of both fetchHistory and the
    // outline.
    for (const int64_t window : { 3600, 86400, 7 * 86400, 30 * 86400 }) {
        SCOPED_TRACE(window);
        std::vector<double> cpu;
        for (const SystemSnapshot& row : store().fetchHistory(window))
            cpu.push_back(row.cpuUsage);
        EXPECT_EQ(cpu, (std::vector<double> { 80, 10, 20 }));

        const DatabaseManager::HistoryOutline outline = store().fetchHistoryOutline(window, pickAll);
        EXPECT_EQ(outline.timestamps, (std::vector<int64_t> { kNow - 2000, kNow - 100, kNow }));
        ASSERT_EQ(outline.picked.size(), 3u);
        EXPECT_EQ(outline.picked.back().cpuUsage, 20);
    }
    // The trends see only the rows up to now: CPU fell from a busy hour.
    using TrendResult = DatabaseManager::TrendResult;
    // Only rows up to now count: the recent mean is (10 + 20) / 2 = 15 and the longer one is (80 +
    // 10 + 20) / 3 = 110 / 3, so CPU is falling.
    EXPECT_EQ(store().detectTrends(), (std::vector<TrendResult> { { QStringLiteral("CPU"), 15, 110.0 / 3,
                                                                   TrendResult::TrendDirection::falling,
                                                                   TrendResult::TrendSeverity::normal } }));
    // Reads skip the two future rows but never delete them, so all five rows remain in the table.
    EXPECT_EQ(RawDatabase(path()).rows("SELECT COUNT(*) FROM metrics_history;"), QStringList { "5" });
}
