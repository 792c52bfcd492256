// DatabaseManager: the tables and indexes, the columns older files lack, and
// the repair of what a crash left open.

#include "history/DatabaseManager.h"

#include "history/DatabaseValues.h"
#include "history/Statement.h"

#include <sqlite3.h>

using namespace DatabaseValues;

namespace {

// The tables and indexes, created on every open.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS metrics_history (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    timestamp INTEGER NOT NULL,\n"
    "    cpu_usage REAL,\n"
    "    ram_usage REAL,\n"
    "    disk_free REAL,\n"
    "    upload_speed REAL,\n"
    "    download_speed REAL,\n"
    "    memory_pressure REAL,\n"
    "    memory_pressure_state INTEGER NOT NULL DEFAULT 0,\n"
    "    thermal_state TEXT,\n"
    "    battery_percentage INTEGER,\n"
    "    is_charging INTEGER,\n"
    "    top_cpu_process TEXT,\n"
    "    top_cpu_usage REAL,\n"
    "    top_ram_process TEXT,\n"
    "    top_ram_bytes INTEGER\n"
    ");",
    "CREATE TABLE IF NOT EXISTS sessions (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    name TEXT NOT NULL,\n"
    "    started_at INTEGER NOT NULL,\n"
    "    ended_at INTEGER\n"
    ");",
    "CREATE TABLE IF NOT EXISTS session_samples (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    session_id INTEGER NOT NULL,\n"
    "    timestamp INTEGER NOT NULL,\n"
    "    cpu_usage REAL,\n"
    "    ram_usage REAL,\n"
    "    disk_free REAL,\n"
    "    upload_speed REAL,\n"
    "    download_speed REAL,\n"
    "    memory_pressure REAL,\n"
    "    memory_pressure_state INTEGER NOT NULL DEFAULT 0,\n"
    "    thermal_state TEXT,\n"
    "    top_cpu_process TEXT,\n"
    "    top_cpu_usage REAL,\n"
    "    FOREIGN KEY (session_id) REFERENCES sessions(id) ON DELETE CASCADE\n"
    ");",
    "CREATE TABLE IF NOT EXISTS performance_incidents (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    started_at INTEGER NOT NULL,\n"
    "    detected_at INTEGER NOT NULL,\n"
    "    ended_at INTEGER,\n"
    "    kind TEXT NOT NULL,\n"
    "    severity INTEGER NOT NULL,\n"
    "    peak_cpu REAL NOT NULL DEFAULT 0,\n"
    "    peak_memory_pressure REAL NOT NULL DEFAULT 0,\n"
    "    worst_memory_pressure_state INTEGER NOT NULL DEFAULT 0,\n"
    "    peak_network REAL NOT NULL DEFAULT 0,\n"
    "    min_battery INTEGER,\n"
    "    worst_thermal_state TEXT NOT NULL DEFAULT 'Nominal',\n"
    "    top_cpu_process TEXT,\n"
    "    top_cpu_usage REAL NOT NULL DEFAULT 0,\n"
    "    top_ram_process TEXT,\n"
    "    top_ram_bytes INTEGER NOT NULL DEFAULT 0,\n"
    "    sample_count INTEGER NOT NULL DEFAULT 0,\n"
    "    dismissed_at INTEGER,\n"
    "    recovery_started_at INTEGER,\n"
    "    created_at INTEGER NOT NULL\n"
    ");",
    "CREATE INDEX IF NOT EXISTS idx_metrics_ts ON metrics_history(timestamp);",
    "CREATE INDEX IF NOT EXISTS idx_samples_session ON session_samples(session_id);",
    "CREATE INDEX IF NOT EXISTS idx_incidents_started ON performance_incidents(started_at DESC);",
};

// Columns that files written by earlier versions may lack.
struct ColumnMigration {
    const char* table;
    const char* column;
    const char* definition;
};
constexpr ColumnMigration kColumnMigrations[] = {
    { "metrics_history", "thermal_state", "TEXT" },
    { "metrics_history", "battery_percentage", "INTEGER" },
    { "metrics_history", "is_charging", "INTEGER" },
    { "metrics_history", "top_cpu_process", "TEXT" },
    { "metrics_history", "top_cpu_usage", "REAL" },
    { "metrics_history", "top_ram_process", "TEXT" },
    { "metrics_history", "top_ram_bytes", "INTEGER" },
    { "metrics_history", "memory_pressure_state", "INTEGER NOT NULL DEFAULT 0" },
    { "session_samples", "memory_pressure_state", "INTEGER NOT NULL DEFAULT 0" },
    { "performance_incidents", "worst_memory_pressure_state", "INTEGER NOT NULL DEFAULT 0" },
    { "performance_incidents", "dismissed_at", "INTEGER" },
    { "performance_incidents", "recovery_started_at", "INTEGER" },
};

// What is left open is what has no end, or an end that is no number (see
// DatabaseValues::isNumber). Only what has a start that is a number is
// closed, so an end is always a number: a start that is none places nothing
// in time, and every list leaves it out.
//
// A recording ends at its newest sample, else at its start; never before its
// start. A sample stamped later than now (?1) was written by a clock that was
// wrong then, and would stretch the recording until that time: the newest
// sample not after now is taken instead. (The bound leaves out a time that
// is no number too.)
const QByteArray& repairSessionsSql()
{
    static const QByteArray sql = "UPDATE sessions\n"
                                  "SET ended_at = MAX(\n"
                                  "    started_at,\n"
                                  "    COALESCE(\n"
                                  "        (SELECT MAX(timestamp) FROM session_samples\n"
                                  "         WHERE session_id = sessions.id AND timestamp <= ?1),\n"
                                  "        started_at\n"
                                  "    )\n"
                                  ")\n"
                                  "WHERE NOT " + isNumber("ended_at") + " AND " + isNumber("started_at") + ';';
    return sql;
}

// An incident ends at its recovery start, else at the newest row, else at
// its start; never before its start. A time stamped later than now (?1) was
// written by a clock that was wrong then, and would stretch the incident
// until that time: the newest row not after now is taken instead.
const QByteArray& repairIncidentsSql()
{
    static const QByteArray sql = "UPDATE performance_incidents\n"
                                  "SET ended_at = MAX(\n"
                                  "    started_at,\n"
                                  "    COALESCE(\n"
                                  "        CASE WHEN " + isNumber("recovery_started_at")
        + " AND recovery_started_at <= ?1 THEN recovery_started_at END,\n"
          "        (SELECT MAX(timestamp) FROM metrics_history WHERE timestamp <= ?1),\n"
          "        started_at\n"
          "    )\n"
          ")\n"
          "WHERE NOT " + isNumber("ended_at") + " AND " + isNumber("started_at") + ';';
    return sql;
}

} // namespace

void DatabaseManager::prepareSchema()
{
    // The first failure that a later attempt may overcome. Every statement
    // still runs: a failure of the file's shape would come again and is
    // passed over. A connection the file allows only to read stays so for
    // the run: nothing is gained by trying again.
    const bool readOnly = sqlite3_db_readonly(m_db, "main") == 1;
    std::optional<HistoryKeeping> obstacle;
    const auto note = [&](int result) {
        if (result == SQLITE_OK || result == SQLITE_DONE || result == SQLITE_ROW || obstacle)
            return;
        HistoryKeeping failure = lastFailure();
        if (!failure.isKept() && !(readOnly && failure.obstacle == HistoryKeeping::Obstacle::notWritable))
            obstacle = std::move(failure);
    };

    // The write-ahead journal. An empty file takes it by writing its first
    // page, which a full disk refuses: it is tried again with the tables.
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr);

    for (const char* sql : kSchema) {
        Statement statement(m_db, sql);
        note(statement ? statement.step() : sqlite3_errcode(m_db));
    }
    for (const auto& migration : kColumnMigrations)
        note(ensureColumn(migration.column, migration.definition, migration.table));

    // What a crash left open is closed at the next start. A schema that is
    // not whole yet has taken no write of this run, so only what an earlier
    // run left is closed, also when this is tried again later.
    const int64_t now = nowSeconds();
    for (const QByteArray* repair : { &repairSessionsSql(), &repairIncidentsSql() }) {
        Statement statement(m_db, *repair);
        if (statement) {
            statement.bindInt64(1, now);
            note(statement.step());
        } else {
            note(sqlite3_errcode(m_db));
        }
    }

    m_schemaWhole = !obstacle;
    setKeeping(obstacle.value_or(HistoryKeeping {}));
}

int DatabaseManager::ensureColumn(const char* column, const char* definition, const char* table)
{
    {
        // The table name comes from the fixed migration list only.
        Statement info(m_db, QByteArray("PRAGMA table_info(") + table + ");");
        if (info) {
            while (info.step() == SQLITE_ROW) {
                const auto name = info.columnText(1);
                if (name && *name == QLatin1String(column))
                    return SQLITE_OK;
            }
        }
    }
    const QByteArray alter = QByteArray("ALTER TABLE ") + table + " ADD COLUMN " + column + ' ' + definition + ';';
    return sqlite3_exec(m_db, alter.constData(), nullptr, nullptr, nullptr);
}
