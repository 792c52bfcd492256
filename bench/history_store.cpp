// The history store on a month of history: 30 days at one row every 10 s
// (259,200 rows) and 500 incidents, built once in a temporary folder.
#include "history/DatabaseManager.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kRowInterval = 10;
constexpr int kIncidents = 500;

int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Rows every 10 s over [from, to), written through a plain connection in one transaction.
void seedRows(const QString& path, int64_t from, int64_t to)
{
    // Writes through its own SQLite connection, bypassing DatabaseManager. The busy timeout makes
    // it wait up to 3 s if the store's connection holds a lock.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_busy_timeout(db, 3000);
    // A single transaction, so the 259,194 rows of the month are committed at once rather than one
    // commit per row.
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO metrics_history (timestamp, cpu_usage, ram_usage, disk_free, upload_speed, "
                       "download_speed, memory_pressure, memory_pressure_state, thermal_state, battery_percentage, "
                       "is_charging, top_cpu_process, top_cpu_usage, top_ram_process, top_ram_bytes) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                       -1, &insert, nullptr);
    static const char* const processes[] = { "firefox", "cc1plus", "Xorg", "gnome-shell", "java", "python3" };
    // t steps through time while i counts rows; every value is derived from i. For example, i = 3
    // gives CPU 111 % 100 = 11 and pressure 39 % 90 = 39.
    for (int64_t t = from, i = 0; t < to; t += kRowInterval, ++i) {
        const double cpu = static_cast<double>((i * 37) % 100);
        const double pressure = static_cast<double>((i * 13) % 90);
        sqlite3_bind_int64(insert, 1, t);
        sqlite3_bind_double(insert, 2, cpu);
        sqlite3_bind_double(insert, 3, pressure);
        sqlite3_bind_double(insert, 4, 2.5e11 - static_cast<double>(i % 1000) * 1e6);
        sqlite3_bind_double(insert, 5, static_cast<double>((i * 7) % 50000));
        sqlite3_bind_double(insert, 6, static_cast<double>((i * 11) % 900000));
        sqlite3_bind_double(insert, 7, pressure);
        // The state code follows pressure: 4 at 80 or more, 2 at 50 or more, else 1. Pressure 39
        // gives 1.
        sqlite3_bind_int(insert, 8, pressure >= 80 ? 4 : pressure >= 50 ? 2 : 1);
        // One row in 500 carries a different thermal state.
        sqlite3_bind_text(insert, 9, i % 500 == 0 ? "Fair" : "Nominal", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 10, static_cast<int>(100 - i % 100));
        sqlite3_bind_int(insert, 11, static_cast<int>(i % 2));
        sqlite3_bind_text(insert, 12, processes[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 13, cpu / 2);
        // The RAM process is three places on from the CPU process, so the two are never the same.
        sqlite3_bind_text(insert, 14, processes[(i + 3) % 6], -1, SQLITE_STATIC);
        // Resident bytes cycle from 100,000,000 to 4,195,000,000.
        sqlite3_bind_int64(insert, 15, 100'000'000 + (i % 4096) * 1'000'000);
        sqlite3_step(insert);
        // reset lets the one prepared statement serve every row; all 15 parameters are bound again
        // each time.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void seedIncidents(const QString& path, int64_t from, int64_t to)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO performance_incidents (started_at, detected_at, ended_at, kind, severity, "
                       "peak_cpu, peak_memory_pressure, worst_memory_pressure_state, peak_network, min_battery, "
                       "worst_thermal_state, top_cpu_process, top_cpu_usage, top_ram_process, top_ram_bytes, "
                       "sample_count, recovery_started_at, created_at) "
                       "VALUES (?, ?, ?, ?, ?, 92, 71, 2, 123456, 40, 'Fair', 'cc1plus', 88, 'java', 2000000000, 30, ?, ?);",
                       -1, &insert, nullptr);
    static const char* const kinds[] = { "cpu", "memory", "thermal", "combined" };
    // The span is spread evenly. The month seed's span is 2,592,000 − 7,200 = 2,584,800 s, so step
    // = 5,169, with the remainder dropped.
    const int64_t step = (to - from) / kIncidents;
    for (int i = 0; i < kIncidents; ++i) {
        const int64_t start = from + i * step;
        sqlite3_bind_int64(insert, 1, start);
        sqlite3_bind_int64(insert, 2, start + 30);
        // Each incident is detected and created 30 s in, starts recovering at 540 s and ends at
        // 600 s. The other columns are literals in the statement.
        sqlite3_bind_int64(insert, 3, start + 600);
        sqlite3_bind_text(insert, 4, kinds[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 5, 1 + i % 2);
        sqlite3_bind_int64(insert, 6, start + 540);
        sqlite3_bind_int64(insert, 7, start + 30);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct MonthOfHistory {
    // dir is declared first, so it is destroyed last, after the store has closed its file.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DatabaseManager> store;

    MonthOfHistory()
    {
        path = dir.filePath(QStringLiteral("history.sqlite"));
        store = std::make_unique<DatabaseManager>(path); // the schema
        const int64_t now = nowSeconds();
        // The rows start 60 s inside the 30 days, so at seed time none is older than 30 days.
        seedRows(path, now - 30 * kDay + 60, now);
        seedIncidents(path, now - 30 * kDay + 3600, now - 3600);
    }
};

MonthOfHistory& month()
{
    // Built once, on the first benchmark that asks for it, and shared by all of them.
    static MonthOfHistory instance;
    return instance;
}

void BM_fetchHistory(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    size_t rows = 0;
    for (auto _ : state) {
        // The argument is a span in seconds. The counter reports the row count from the last
        // iteration.
        auto history = store.fetchHistory(state.range(0));
        rows = history.size();
        benchmark::DoNotOptimize(history);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// 24 hours, and the history view's longest range of 30 days.
BENCHMARK(BM_fetchHistory)->Arg(86400)->Arg(30 * 86400)->Unit(benchmark::kMillisecond);

void BM_fetchMetricValues(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    size_t rows = 0;
    for (auto _ : state) {
        // The arguments run from 15 minutes through one day and one week to 30 days.
        auto values = store.fetchMetricValues(QStringLiteral("cpu_usage"), state.range(0));
        rows = values.size();
        benchmark::DoNotOptimize(values);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_fetchMetricValues)->Arg(900)->Arg(86400)->Arg(604800)->Arg(2592000)->Unit(benchmark::kMillisecond);

void BM_averageCPU(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.averageCPU(state.range(0)));
}
BENCHMARK(BM_averageCPU)->Arg(86400)->Arg(604800)->Unit(benchmark::kMillisecond);

void BM_weeklyStats7d(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.weeklyStats(604800));
}
BENCHMARK(BM_weeklyStats7d)->Unit(benchmark::kMillisecond);

void BM_detectTrends(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.detectTrends());
}
BENCHMARK(BM_detectTrends)->Unit(benchmark::kMillisecond);

void BM_fetchIncidents(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.fetchIncidents(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_fetchIncidents)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_fetchIncidentTimeline(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    // The first incident returned is the one whose timeline is fetched each iteration.
    const PerformanceIncident incident = store.fetchIncidents(1).front();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.fetchIncidentTimeline(incident));
}
BENCHMARK(BM_fetchIncidentTimeline)->Unit(benchmark::kMillisecond);

// Open, merge one observation, end: a ten-minute incident over the stored history.
void BM_incidentLifecycle(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    IncidentObservation observation;
    observation.cpuUsage = 97;
    observation.thermalState = QStringLiteral("Fair");
    for (auto _ : state) {
        // Each iteration adds and ends a new incident, so the incident table grows over the run.
        const auto id = store.createIncident({ now.addSecs(-600), IncidentKind::cpu, IncidentSeverity::warning },
                                             now.addSecs(-570));
        store.updateIncidentEvidence(*id, observation);
        store.endIncident(*id, now);
    }
}
BENCHMARK(BM_incidentLifecycle)->Unit(benchmark::kMicrosecond);

// The launch-time prune when nothing is due.
void BM_pruneOldRecords(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    // Each iteration prunes again; after the first pass nothing is left to remove.
    for (auto _ : state)
        store.pruneOldRecords();
}
BENCHMARK(BM_pruneOldRecords)->Unit(benchmark::kMillisecond);

// The daily prune: one day of rows (8,640) past the 30 days.
void BM_pruneOldRecordsOneDay(benchmark::State& state)
{
    MonthOfHistory& m = month();
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t now = nowSeconds();
        // Seeds one day of rows just past 30 days, with timing paused: ceil(86,399 / 10) = 8,640
        // rows. Iterations(10) bounds how often this happens.
        seedRows(m.path, now - 31 * kDay, now - 30 * kDay - 1);
        state.ResumeTiming();
        // The prune runs while the seed's connection is already closed, so it sees the committed
        // rows.
        m.store->pruneOldRecords();
    }
}
BENCHMARK(BM_pruneOldRecordsOneDay)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_insertSnapshot(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    const QString thermal = QStringLiteral("Nominal");
    const std::optional<QString> topCPU = QStringLiteral("cc1plus");
    const std::optional<QString> topRAM = QStringLiteral("firefox");
    for (auto _ : state) {
        // Every iteration adds a row to the shared month store.
        store.insertSnapshot(42.5, 61.2, 2.4e11, 12000, 850000, 61.2, MemoryPressureLevel::warning, thermal, 87, true,
                             topCPU, 38.5, topRAM, 1'500'000'000, QDateTime::currentDateTimeUtc());
    }
}
BENCHMARK(BM_insertSnapshot)->Unit(benchmark::kMicrosecond);

void BM_insertSessionSample(benchmark::State& state)
{
    DatabaseManager& store = *month().store;
    // The session is open only around the loop; each iteration appends one sample to it.
    store.startSession(QStringLiteral("bench"));
    const QString thermal = QStringLiteral("Nominal");
    const QString topCPU = QStringLiteral("cc1plus");
    for (auto _ : state)
        store.insertSessionSample(42.5, 61.2, 2.4e11, 12000, 850000, 61.2, MemoryPressureLevel::warning, thermal, topCPU, 38.5);
    store.stopSession();
}
BENCHMARK(BM_insertSessionSample)->Unit(benchmark::kMicrosecond);

} // namespace

// Unlike the other benchmarks, no QApplication is created; the store is used without a Qt
// application object.
BENCHMARK_MAIN();
