/*
 * Tests how DatabaseManager opens its SQLite history file. On a first start it creates the
 * folders, tables and indexes and puts the file in WAL mode. Older files gain their missing
 * columns at the end of each table, and sessions and incidents that a crash left open are closed,
 * with end times kept between their start and now. The database, its log and its shared-memory
 * file are set to mode 600, and shared() hands out one instance. Each test writes through the
 * StoreTest fixture at path() and checks the file directly through RawDatabase, so it sees what
 * SQLite stored, not what the store reports.
 */
#include "HistoryTestSupport.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <thread>

using historytest::RawDatabase;
using historytest::StoreTest;

namespace {

// "name|type|notnull|default" for every column, in table order.
QStringList columnsOf(RawDatabase& raw, const QString& table)
{
    const QByteArray sql = "SELECT name || '|' || type || '|' || \"notnull\" || '|' || IFNULL(dflt_value, '') "
                           "FROM pragma_table_info('" + table.toUtf8() + "');";
    return raw.column(sql.constData());
}

QStringList columnNames(RawDatabase& raw, const QString& table)
{
    // Names alone, in declaration order, so tests can check where added columns landed.
    const QByteArray sql = "SELECT name FROM pragma_table_info('" + table.toUtf8() + "');";
    return raw.column(sql.constData());
}

// The permission bits of a file in octal ("600"), or "missing".
std::string permissionsOf(const QString& path)
{
    struct stat status {};
    // A failed stat, as for a -wal or -shm file that does not exist, reads "missing" instead of
    // leaving stray bits in the expectation message.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return "missing";
    // Masking with 07777 keeps the permission and special bits and drops the file type; printed in
    // base 8, so mode 0600 reads "600".
    return QByteArray::number(uint(status.st_mode & 07777), 8).toStdString();
}

// The process's file creation mask, for the object's lifetime.
class ScopedUmask {
public:
    // umask returns the previous mask, which is kept so the destructor can restore it; the mask is
    // process-wide for the object's lifetime.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

class DatabaseOpening : public StoreTest {};

TEST_F(DatabaseOpening, FirstStartCreatesFolderTablesAndIndexes)
{
    // Two folders on this path do not exist yet, so the store has to create them before it can
    // create the file.
    const QString nested = m_dir.filePath(QStringLiteral("data/com.corvanta.app/history.sqlite"));
    {
        // The scope closes the store before RawDatabase inspects the file.
        DatabaseManager store(nested);
        EXPECT_TRUE(store.isOpen());
    }
    ASSERT_TRUE(QFileInfo::exists(nested));
    RawDatabase raw(nested);
    // ORDER BY rowid lists entries in creation order; names beginning with sqlite_ are SQLite's
    // own tables and are left out.
    EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid;"),
              (QStringList { "metrics_history", "sessions", "session_samples", "performance_incidents" }));
    // The index SQL is compared as text, so the DESC order on started_at is part of the
    // expectation.
    EXPECT_EQ(raw.rows("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' ORDER BY rowid;"),
              (QStringList {
                  "idx_metrics_ts|metrics_history|CREATE INDEX idx_metrics_ts ON metrics_history(timestamp)",
                  "idx_samples_session|session_samples|CREATE INDEX idx_samples_session ON session_samples(session_id)",
                  "idx_incidents_started|performance_incidents|CREATE INDEX idx_incidents_started ON performance_incidents(started_at DESC)",
              }));
    // WAL mode is stored in the file itself, so this separate connection sees it.
    EXPECT_EQ(raw.scalar("PRAGMA journal_mode;"), QStringLiteral("wal"));

    // Primary-key id columns report notnull 0; memory_pressure_state is the only metrics column
    // with NOT NULL and a default, 0.
    EXPECT_EQ(columnsOf(raw, QStringLiteral("metrics_history")),
              (QStringList { "id|INTEGER|0|", "timestamp|INTEGER|1|", "cpu_usage|REAL|0|", "ram_usage|REAL|0|",
                             "disk_free|REAL|0|", "upload_speed|REAL|0|", "download_speed|REAL|0|",
                             "memory_pressure|REAL|0|", "memory_pressure_state|INTEGER|1|0", "thermal_state|TEXT|0|",
                             "battery_percentage|INTEGER|0|", "is_charging|INTEGER|0|", "top_cpu_process|TEXT|0|",
                             "top_cpu_usage|REAL|0|", "top_ram_process|TEXT|0|", "top_ram_bytes|INTEGER|0|" }));
    EXPECT_EQ(columnsOf(raw, QStringLiteral("sessions")),
              (QStringList { "id|INTEGER|0|", "name|TEXT|1|", "started_at|INTEGER|1|", "ended_at|INTEGER|0|" }));
    EXPECT_EQ(columnsOf(raw, QStringLiteral("session_samples")),
              (QStringList { "id|INTEGER|0|", "session_id|INTEGER|1|", "timestamp|INTEGER|1|", "cpu_usage|REAL|0|",
                             "ram_usage|REAL|0|", "disk_free|REAL|0|", "upload_speed|REAL|0|",
                             "download_speed|REAL|0|", "memory_pressure|REAL|0|",
                             "memory_pressure_state|INTEGER|1|0", "thermal_state|TEXT|0|", "top_cpu_process|TEXT|0|",
                             "top_cpu_usage|REAL|0|" }));
    EXPECT_EQ(columnsOf(raw, QStringLiteral("performance_incidents")),
              (QStringList { "id|INTEGER|0|", "started_at|INTEGER|1|", "detected_at|INTEGER|1|",
                             "ended_at|INTEGER|0|", "kind|TEXT|1|", "severity|INTEGER|1|", "peak_cpu|REAL|1|0",
                             "peak_memory_pressure|REAL|1|0", "worst_memory_pressure_state|INTEGER|1|0",
                             "peak_network|REAL|1|0", "min_battery|INTEGER|0|",
                             "worst_thermal_state|TEXT|1|'Nominal'", "top_cpu_process|TEXT|0|",
                             "top_cpu_usage|REAL|1|0", "top_ram_process|TEXT|0|", "top_ram_bytes|INTEGER|1|0",
                             "sample_count|INTEGER|1|0", "dismissed_at|INTEGER|0|", "recovery_started_at|INTEGER|0|",
                             "created_at|INTEGER|1|" }));
    // Samples are removed with their session through ON DELETE CASCADE, on connections that have
    // foreign keys turned on.
    EXPECT_EQ(raw.rows("SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('session_samples');"),
              QStringList { "sessions|session_id|id|CASCADE" });
}

TEST_F(DatabaseOpening, SchemaSurvivesReopenWithRowsIntact)
{
    insertRow(kNow - 5, 12.5, 40);
    const auto id = store().startSession(QStringLiteral("Build"));
    store().insertSessionSample(1, 2, 3, 4, 5, 6, MemoryPressureLevel::warning, QStringLiteral("Fair"),
                                QStringLiteral("cc1plus"), 7);
    store().stopSession();
    // Every CREATE statement, in creation order, as one text; reopening a current file must change
    // none of them.
    const QString schemaBefore = RawDatabase(path()).rows("SELECT sql FROM sqlite_master ORDER BY rowid;").join('\n');

    reopen();
    EXPECT_EQ(RawDatabase(path()).rows("SELECT sql FROM sqlite_master ORDER BY rowid;").join('\n'), schemaBefore);
    ASSERT_EQ(store().fetchHistory().size(), 1u);
    EXPECT_DOUBLE_EQ(store().fetchHistory().front().cpuUsage, 12.5);
    ASSERT_EQ(store().allSessions().size(), 1u);
    EXPECT_EQ(store().allSessions().front().id, *id);
    EXPECT_EQ(store().fetchSessionSamples(*id).size(), 1u);
}

TEST_F(DatabaseOpening, OlderFilesGainTheMissingColumnsAtTheEnd)
{
    {
        RawDatabase raw(path());
        raw.exec("CREATE TABLE metrics_history (id INTEGER PRIMARY KEY AUTOINCREMENT, timestamp INTEGER NOT NULL, "
                 "cpu_usage REAL, ram_usage REAL, disk_free REAL, upload_speed REAL, download_speed REAL, "
                 "memory_pressure REAL);"
                 "INSERT INTO metrics_history (timestamp, cpu_usage, ram_usage, disk_free, upload_speed, "
                 "download_speed, memory_pressure) VALUES (1759999990, 33, 44, 1000, 1, 2, 44);"
                 "CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                 "started_at INTEGER NOT NULL, ended_at INTEGER);"
                 "INSERT INTO sessions (name, started_at, ended_at) VALUES ('old', 100, 200);"
                 "CREATE TABLE session_samples (id INTEGER PRIMARY KEY AUTOINCREMENT, session_id INTEGER NOT NULL, "
                 "timestamp INTEGER NOT NULL, cpu_usage REAL, ram_usage REAL, disk_free REAL, upload_speed REAL, "
                 "download_speed REAL, memory_pressure REAL, thermal_state TEXT, top_cpu_process TEXT, "
                 "top_cpu_usage REAL);"
                 "INSERT INTO session_samples (session_id, timestamp, cpu_usage) VALUES (1, 150, 9);"
                 "CREATE TABLE performance_incidents (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "started_at INTEGER NOT NULL, detected_at INTEGER NOT NULL, ended_at INTEGER, kind TEXT NOT NULL, "
                 "severity INTEGER NOT NULL, peak_cpu REAL NOT NULL DEFAULT 0, "
                 "peak_memory_pressure REAL NOT NULL DEFAULT 0, peak_network REAL NOT NULL DEFAULT 0, "
                 "min_battery INTEGER, worst_thermal_state TEXT NOT NULL DEFAULT 'Nominal', top_cpu_process TEXT, "
                 "top_cpu_usage REAL NOT NULL DEFAULT 0, top_ram_process TEXT, "
                 "top_ram_bytes INTEGER NOT NULL DEFAULT 0, sample_count INTEGER NOT NULL DEFAULT 0, "
                 "created_at INTEGER NOT NULL);"
                 "INSERT INTO performance_incidents (started_at, detected_at, ended_at, kind, severity, created_at) "
                 "VALUES (100, 130, 400, 'cpu', 2, 130);");
    }
    store();
    RawDatabase raw(path());
    // mid(8) skips the eight original columns. memory_pressure_state sits after memory_pressure in
    // a fresh file but comes last here, so added columns are appended in the order they are added.
    EXPECT_EQ(columnNames(raw, QStringLiteral("metrics_history")).mid(8),
              (QStringList { "thermal_state", "battery_percentage", "is_charging", "top_cpu_process",
                             "top_cpu_usage", "top_ram_process", "top_ram_bytes", "memory_pressure_state" }));
    EXPECT_EQ(columnNames(raw, QStringLiteral("session_samples")).last(), QStringLiteral("memory_pressure_state"));
    // The old incidents table had 17 columns, id through created_at, so this lists exactly the
    // three that were added.
    EXPECT_EQ(columnNames(raw, QStringLiteral("performance_incidents")).mid(17),
              (QStringList { "worst_memory_pressure_state", "dismissed_at", "recovery_started_at" }));
    // The existing row gets NULL in the nullable new columns and 0 in memory_pressure_state from
    // its default.
    EXPECT_EQ(raw.rows("SELECT thermal_state, battery_percentage, is_charging, top_cpu_process, top_cpu_usage, "
                       "top_ram_process, top_ram_bytes, memory_pressure_state FROM metrics_history;"),
              QStringList { "NULL|NULL|NULL|NULL|NULL|NULL|NULL|0" });
    EXPECT_EQ(raw.rows("SELECT worst_memory_pressure_state, dismissed_at, recovery_started_at FROM performance_incidents;"),
              QStringList { "0|NULL|NULL" });

    // The old rows read back through the store.
    const auto history = store().fetchHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_DOUBLE_EQ(history[0].cpuUsage, 33);
    // The stored 0 reads back as unavailable, not as a pressure level.
    EXPECT_EQ(history[0].memoryPressureState, MemoryPressureLevel::unavailable);
    EXPECT_FALSE(history[0].thermalState);
    // Id 1 is the old session that was inserted first.
    EXPECT_EQ(store().fetchSessionSamples(1).size(), 1u);

    // A second open adds nothing.
    const int columnsBefore = columnNames(raw, QStringLiteral("metrics_history")).size();
    reopen();
    // raw stays open across the reopen, so it reads the schema as it is now.
    EXPECT_EQ(columnNames(raw, QStringLiteral("metrics_history")).size(), columnsBefore);
}

TEST_F(DatabaseOpening, ColumnDifferingOnlyInCaseIsNotTakenForTheWantedOne)
{
    {
        RawDatabase raw(path());
        raw.exec("CREATE TABLE metrics_history (id INTEGER PRIMARY KEY AUTOINCREMENT, timestamp INTEGER NOT NULL, "
                 "cpu_usage REAL, ram_usage REAL, disk_free REAL, upload_speed REAL, download_speed REAL, "
                 "memory_pressure REAL, Thermal_State TEXT);");
    }
    testing::internal::CaptureStdout();
    // The failing ALTER prints nothing, and the store still opens.
    store();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The ALTER failed (SQLite names are case-insensitive) and the rest went on.
    RawDatabase raw(path());
    const QStringList names = columnNames(raw, QStringLiteral("metrics_history"));
    EXPECT_EQ(names.count(QStringLiteral("Thermal_State")), 1);
    EXPECT_FALSE(names.contains(QStringLiteral("thermal_state")));
    EXPECT_TRUE(names.contains(QStringLiteral("top_ram_bytes")));
    EXPECT_TRUE(names.contains(QStringLiteral("memory_pressure_state")));
    // The store's thermal value goes into the existing Thermal_State column, because column names
    // match regardless of case, and reads back as "Fair".
    insertRow(kNow, 5, 0, MemoryPressureLevel::normal, QStringLiteral("Fair"));
    ASSERT_EQ(store().fetchHistory().size(), 1u);
    EXPECT_EQ(store().fetchHistory()[0].thermalState, QStringLiteral("Fair"));
}

TEST_F(DatabaseOpening, RepairClosesSessionsAndIncidentsLeftOpen)
{
    {
        // Opening creates today's schema; the scope closes it so that reopen() runs the repair
        // over the raw rows.
        DatabaseManager first(path()); // today's shape, then rows as a crashed run leaves them
        RawDatabase raw(path());
        // Expected trace: session 1 ends at its newest sample, 120, not the last one inserted;
        // session 2 has no samples and ends at its start, 300; session 3 keeps 450. The newest
        // metrics row is 5000, not the last one inserted, 4500.
        raw.exec("INSERT INTO sessions (id, name, started_at) VALUES (1, 'with samples', 90);"
                 "INSERT INTO sessions (id, name, started_at) VALUES (2, 'without samples', 300);"
                 "INSERT INTO sessions (id, name, started_at, ended_at) VALUES (3, 'ended', 400, 450);"
                 "INSERT INTO session_samples (session_id, timestamp) VALUES (1, 110), (1, 120), (1, 100);"
                 "INSERT INTO metrics_history (timestamp) VALUES (4000), (5000), (4500);"
                 "INSERT INTO performance_incidents (id, started_at, detected_at, kind, severity, created_at, "
                 "recovery_started_at) VALUES "
                 "(1, 1000, 1030, 'cpu', 1, 1030, 1500),"   // recovering: ends at its recovery start
                 "(2, 1000, 1030, 'cpu', 1, 1030, NULL),"   // ends at the newest metrics row
                 "(3, 6000, 6030, 'cpu', 1, 6030, NULL),"   // newest row before its start: ends at the start
                 "(4, 1000, 1030, 'cpu', 1, 1030, 800);"    // never before its start
                 "INSERT INTO performance_incidents (id, started_at, detected_at, ended_at, kind, severity, "
                 "created_at) VALUES (5, 100, 130, 200, 'memory', 2, 130);");
    }
    reopen();
    // After the repair no session is left recording.
    EXPECT_FALSE(store().isRecording());
    RawDatabase raw(path());
    EXPECT_EQ(raw.column("SELECT ended_at FROM sessions ORDER BY id;"), (QStringList { "120", "300", "450" }));
    EXPECT_EQ(raw.rows("SELECT ended_at, recovery_started_at FROM performance_incidents ORDER BY id;"),
              (QStringList { "1500|1500", "5000|NULL", "6000|NULL", "1000|800", "200|NULL" }));

    // Without any metrics row an open incident ends at its start.
    raw.exec("DELETE FROM metrics_history;"
             "INSERT INTO performance_incidents (id, started_at, detected_at, kind, severity, created_at) "
             "VALUES (6, 7000, 7010, 'thermal', 1, 7010);");
    // The repair runs again on this reopen, with no metrics row to end incident 6 at.
    reopen();
    EXPECT_EQ(raw.scalar("SELECT ended_at FROM performance_incidents WHERE id = 6;"), QStringLiteral("7000"));
}

TEST_F(DatabaseOpening, RepairEndsIncidentsAtTheNewestRowNotAfterNow)
{
    // A clock that was ten years ahead once wrote rows and a recovery start
    // that lie in the future now.
    constexpr int64_t kDecade = 3652 * 86400;
    // Timestamps relative to kNow, as text to splice into SQL.
    const auto at = [](int64_t offset) { return QString::number(kNow + offset); };
    {
        DatabaseManager first(path());
        RawDatabase raw(path());
        // Incidents 1 to 3 all start at kNow-600 (%5). The rows at kNow+kDecade and kNow+1 count
        // as after now, so the newest row up to now is kNow-20.
        const QString sql = QStringLiteral(
            "INSERT INTO metrics_history (timestamp) VALUES (%1), (%2), (%3), (%4);"
            "INSERT INTO performance_incidents (id, started_at, detected_at, kind, severity, created_at, "
            "recovery_started_at) VALUES (1, %5, 0, 'cpu', 1, 0, NULL), (2, %5, 0, 'cpu', 1, 0, %3), "
            "(3, %5, 0, 'cpu', 1, 0, %6), (4, %7, 0, 'cpu', 1, 0, NULL);")
            .arg(at(-700), at(-20), at(kDecade), at(1), at(-600), at(-300), at(kDecade - 5));
        raw.exec(sql.toUtf8().constData());
    }
    reopen();
    RawDatabase raw(path());
    // Incident 2's recovery start lies in the future, so it is ignored and the incident falls back
    // to the newest row.
    EXPECT_EQ(raw.column("SELECT ended_at FROM performance_incidents ORDER BY id;"),
              (QStringList {
                  at(-20),         // open for ten minutes, not for ten years
                  at(-20),         // a recovery start in the future is no end either
                  at(-300),        // a recovery start in the past still ends it
                  at(kDecade - 5), // started in the future: ends at its start, never before
              }));
}

TEST_F(DatabaseOpening, RepairEndsSessionsAtTheNewestSampleNotAfterNow)
{
    // A recording left open by a crash, whose clock was ten years ahead for
    // some of its samples, is closed at its newest sample up to now; never
    // before its start, and never later than now unless it started later.
    constexpr int64_t kDecade = 3652 * 86400;
    const auto at = [](int64_t offset) { return QString::number(kNow + offset); };
    {
        DatabaseManager first(path());
        RawDatabase raw(path());
        // Trace: session 1 has samples at -590, -300 and +decade+60, so it ends at -300. Session
        // 2's only sample is in the future, so it ends at its start. Session 3's sample at -3600
        // comes before its start, so the end is raised to its start, -600. Session 4 starts at
        // +decade, so its end cannot be earlier than that.
        const QString sql = QStringLiteral(
            "INSERT INTO sessions (id, name, started_at) VALUES (1, 'ahead at the end', %1), "
            "(2, 'only ahead', %1), (3, 'set back', %1), (4, 'started ahead', %2);"
            "INSERT INTO session_samples (session_id, timestamp) VALUES "
            "(1, %3), (1, %4), (1, %5), (2, %5), (3, %6), (4, %7), (4, %8);")
            .arg(at(-600), at(kDecade), at(-590), at(-300), at(kDecade + 60), at(-3600), at(kDecade + 2), at(-30));
        raw.exec(sql.toUtf8().constData());
    }
    reopen();
    RawDatabase raw(path());
    EXPECT_EQ(raw.column("SELECT ended_at FROM sessions ORDER BY id;"),
              (QStringList {
                  at(-300),    // ten minutes long, not ten years
                  at(-600),    // no sample up to now: ends at its start
                  at(-600),    // its samples lie before its start: never before it
                  at(kDecade), // started in the future: ends at its start
              }));
    const auto sessions = store().allSessions();
    ASSERT_EQ(sessions.size(), 4u);
    // Session 1 lasts 300 seconds and the others 0, so 300 is the exact upper bound.
    for (const RecordingSession& session : sessions)
        EXPECT_LE(session.duration(), 300) << session.name.toStdString();
}

// The database, its write-ahead log and its shared-memory file are the
// user's alone from their creation, whatever the mask lets others read, and
// files of an earlier version readable by others are made private.
TEST_F(DatabaseOpening, HistoryFilesArePrivateToTheUser)
{
    // With mask 022 new files would be 0644, so seeing 600 means the store sets the modes itself.
    const ScopedUmask mask(022); // as on most desktops: new files readable by all
    const QString files[] = { path(), path() + QStringLiteral("-wal"), path() + QStringLiteral("-shm") };
    const auto expectPrivate = [&files](const char* stage) {
        for (const QString& file : files)
            EXPECT_EQ(permissionsOf(file), "600") << stage << ": " << file.toStdString();
    };
    const auto makeReadableByAll = [&files] {
        for (const QString& file : files)
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0) << file.toStdString();
    };

    // In WAL mode this write creates the -wal and -shm files next to the database.
    insertRow(kNow - 5, 12.5, 40); // a write: the log and the shared memory exist
    expectPrivate("created");

    // Closed, then left readable by all by an earlier version.
    closeStore();
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    // This write goes through a newly opened store, which has to make the widened main file
    // private again.
    insertRow(kNow - 4, 13.5, 40);
    expectPrivate("reopened");

    // The log and the shared memory of a run still going, left readable by all.
    makeReadableByAll();
    {
        // The fixture's store is still open here, so this second manager opens beside it and has
        // to tighten files that already exist.
        DatabaseManager second(path());
        EXPECT_TRUE(second.isOpen());
        expectPrivate("opened beside a running store");
    }
    RawDatabase raw(path());
    // One row from each of the two writes, none lost across the closing and the second open.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM metrics_history;"), QStringLiteral("2"));
}

TEST(DatabaseManagerShared, OneInstanceInTheDataFolder)
{
    // Points the data home at a temporary folder, so shared() creates its file there.
    testsupport::TemporaryXdgHome home;
    std::vector<DatabaseManager*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // Four threads race on the first call of shared(); each must get the same address that a later
    // call returns.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &DatabaseManager::shared(); });
    for (auto& thread : threads)
        thread.join();
    for (DatabaseManager* instance : seen)
        EXPECT_EQ(instance, &DatabaseManager::shared());
    // The file lies in the application's own folder under the data home.
    const QString expected = home.dataHome() + QStringLiteral("/com.corvanta.app/history.sqlite");
    EXPECT_EQ(DatabaseManager::shared().databasePath(), expected);
    EXPECT_TRUE(DatabaseManager::shared().isOpen());
    EXPECT_TRUE(QFileInfo::exists(expected));
}
