#include "history/DatabaseManager.h"

#include "common/Clock.h"
#include "common/Console.h"
#include "common/NumberFormat.h"
#include "history/Statement.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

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

constexpr const char* kRepairSessions =
    "UPDATE sessions\n"
    "SET ended_at = COALESCE(\n"
    "    (SELECT MAX(timestamp) FROM session_samples WHERE session_id = sessions.id),\n"
    "    started_at\n"
    ")\n"
    "WHERE ended_at IS NULL;";

constexpr const char* kRepairIncidents =
    "UPDATE performance_incidents\n"
    "SET ended_at = MAX(\n"
    "    started_at,\n"
    "    COALESCE(\n"
    "        recovery_started_at,\n"
    "        (SELECT MAX(timestamp) FROM metrics_history),\n"
    "        started_at\n"
    "    )\n"
    ")\n"
    "WHERE ended_at IS NULL;";

constexpr const char* kInsertSnapshot =
    "INSERT INTO metrics_history\n"
    "    (timestamp, cpu_usage, ram_usage, disk_free, upload_speed,\n"
    "     download_speed, memory_pressure, memory_pressure_state, thermal_state,\n"
    "     battery_percentage, is_charging, top_cpu_process,\n"
    "     top_cpu_usage, top_ram_process, top_ram_bytes)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

constexpr const char* kInsertSessionSample =
    "INSERT INTO session_samples\n"
    "    (session_id, timestamp, cpu_usage, ram_usage, disk_free, upload_speed,\n"
    "     download_speed, memory_pressure, memory_pressure_state, thermal_state,\n"
    "     top_cpu_process, top_cpu_usage)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

constexpr const char* kSnapshotColumns =
    "SELECT timestamp, cpu_usage, ram_usage, disk_free, upload_speed, download_speed,\n"
    "       memory_pressure, memory_pressure_state, thermal_state,\n"
    "       top_cpu_process, top_cpu_usage\n";

// The metric columns a caller may name; nothing else reaches the SQL text.
constexpr const char* kMetricColumns[] = {
    "cpu_usage", "ram_usage", "disk_free", "upload_speed", "download_speed", "memory_pressure",
};

int64_t wholeSeconds(const QDateTime& date)
{
    return date.toMSecsSinceEpoch() / 1000; // toward zero
}

int64_t nowSeconds()
{
    return wholeSeconds(Clock::shared().now());
}

QDateTime dateFromSeconds(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

int64_t clampedBytes(uint64_t bytes)
{
    constexpr auto largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(bytes > largest ? largest : bytes);
}

MemoryPressureLevel pressureLevel(int raw)
{
    return MemoryPressureLevels::fromRawValue(raw).value_or(MemoryPressureLevel::unavailable);
}

// Thermal states and process names repeat from row to row: a long read
// shares one copy of each recent text instead of allocating it per row.
class RecentTexts {
public:
    std::optional<QString> read(const Statement& row, int column)
    {
        if (row.isNull(column))
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row.handle(), column));
        if (!bytes)
            return std::nullopt;
        const QByteArrayView utf8(bytes, sqlite3_column_bytes(row.handle(), column));
        for (const Entry& entry : m_entries) {
            if (entry.utf8 == utf8)
                return entry.text;
        }
        Entry& slot = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        slot.utf8 = utf8.toByteArray();
        slot.text = QString::fromUtf8(utf8);
        return slot.text;
    }

private:
    struct Entry {
        QByteArray utf8;
        QString text;
    };
    std::array<Entry, 8> m_entries;
    size_t m_next = 0;
};

SystemSnapshot snapshotFromRow(const Statement& row, RecentTexts& thermalTexts, RecentTexts& processTexts)
{
    SystemSnapshot s;
    s.timestamp = row.columnInt64(0);
    s.cpuUsage = row.columnDouble(1);
    s.ramUsage = row.columnDouble(2);
    s.diskFree = row.columnDouble(3);
    s.uploadSpeed = row.columnDouble(4);
    s.downloadSpeed = row.columnDouble(5);
    s.memoryPressure = row.columnDouble(6);
    s.memoryPressureState = pressureLevel(row.columnInt(7));
    s.thermalState = thermalTexts.read(row, 8);
    s.topCPUProcess = processTexts.read(row, 9);
    s.topCPUUsage = row.columnDouble(10);
    return s;
}

// Every evidence column recomputed from the metrics rows of one span; the
// eleven pairs of placeholders are the span's start and end, the last one
// the incident.
constexpr const char* kRefreshEvidence =
    "UPDATE performance_incidents SET\n"
    "    peak_cpu = COALESCE((\n"
    "        SELECT MAX(cpu_usage) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    peak_memory_pressure = COALESCE((\n"
    "        SELECT MAX(memory_pressure) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    worst_memory_pressure_state = COALESCE((\n"
    "        SELECT MAX(memory_pressure_state) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    peak_network = COALESCE((\n"
    "        SELECT MAX(MAX(0, upload_speed) + MAX(0, download_speed))\n"
    "        FROM metrics_history WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    min_battery = (\n"
    "        SELECT MIN(battery_percentage) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ),\n"
    "    worst_thermal_state = COALESCE((\n"
    "        SELECT thermal_state FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ? AND thermal_state IS NOT NULL\n"
    "        ORDER BY CASE LOWER(thermal_state)\n"
    "            WHEN 'critical' THEN 3 WHEN 'serious' THEN 2\n"
    "            WHEN 'fair' THEN 1 ELSE 0 END DESC\n"
    "        LIMIT 1\n"
    "    ), 'Nominal'),\n"
    "    top_cpu_process = (\n"
    "        SELECT top_cpu_process FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "          AND top_cpu_process IS NOT NULL AND top_cpu_process != ''\n"
    "        ORDER BY top_cpu_usage DESC LIMIT 1\n"
    "    ),\n"
    "    top_cpu_usage = COALESCE((\n"
    "        SELECT MAX(top_cpu_usage) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    top_ram_process = (\n"
    "        SELECT top_ram_process FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "          AND top_ram_process IS NOT NULL AND top_ram_process != ''\n"
    "        ORDER BY top_ram_bytes DESC LIMIT 1\n"
    "    ),\n"
    "    top_ram_bytes = COALESCE((\n"
    "        SELECT MAX(top_ram_bytes) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    sample_count = (\n"
    "        SELECT COUNT(*) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    )\n"
    "WHERE id = ?;";

constexpr const char* kMergeEvidence =
    "UPDATE performance_incidents SET\n"
    "    peak_cpu = MAX(peak_cpu, ?),\n"
    "    peak_memory_pressure = MAX(peak_memory_pressure, ?),\n"
    "    worst_memory_pressure_state = MAX(worst_memory_pressure_state, ?),\n"
    "    peak_network = MAX(peak_network, ?),\n"
    "    min_battery = CASE\n"
    "        WHEN ? IS NULL THEN min_battery\n"
    "        WHEN min_battery IS NULL THEN ?\n"
    "        ELSE MIN(min_battery, ?)\n"
    "    END,\n"
    "    worst_thermal_state = CASE\n"
    "        WHEN ? = 'Critical' THEN 'Critical'\n"
    "        WHEN ? = 'Serious' AND worst_thermal_state != 'Critical' THEN 'Serious'\n"
    "        WHEN ? = 'Fair' AND worst_thermal_state = 'Nominal' THEN 'Fair'\n"
    "        ELSE worst_thermal_state\n"
    "    END,\n"
    "    top_cpu_process = CASE WHEN ? > top_cpu_usage THEN ? ELSE top_cpu_process END,\n"
    "    top_cpu_usage = MAX(top_cpu_usage, ?),\n"
    "    top_ram_process = CASE WHEN ? > top_ram_bytes THEN ? ELSE top_ram_process END,\n"
    "    top_ram_bytes = MAX(top_ram_bytes, ?),\n"
    "    sample_count = sample_count + 1\n"
    "WHERE id = ? AND ended_at IS NULL;";

std::optional<QDateTime> optionalDate(const Statement& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return dateFromSeconds(row.columnInt64(column));
}

uint64_t nonNegativeBytes(int64_t stored)
{
    return stored < 0 ? 0 : static_cast<uint64_t>(stored);
}

QString csvField(const QString& field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// --- Connection ----------------------------------------------------------

DatabaseManager& DatabaseManager::shared()
{
    static DatabaseManager instance(DataFolder::path() + QStringLiteral("/history.sqlite"));
    return instance;
}

DatabaseManager::DatabaseManager(const QString& databasePath)
    : m_dbPath(databasePath)
{
    open();
}

DatabaseManager::~DatabaseManager()
{
    for (const auto& [sql, statement] : m_keptStatements)
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close(m_db);
}

Statement DatabaseManager::keptStatement(const char* sql)
{
    auto found = m_keptStatements.find(sql);
    if (found == m_keptStatements.end()) {
        sqlite3_stmt* statement = nullptr;
        if (!m_db || sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return Statement(nullptr, Statement::Borrowed {}); // tried again next time
        }
        found = m_keptStatements.emplace(sql, statement).first;
    }
    return Statement(found->second, Statement::Borrowed {});
}

bool DatabaseManager::isOpen() const
{
    Lock lock(m_lock);
    return m_db != nullptr;
}

void DatabaseManager::open()
{
    QDir().mkpath(QFileInfo(m_dbPath).absolutePath()); // a failure is decided by the open below

    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(m_dbPath);
    int rc = sqlite3_open(path.constData(), &db);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 3000);
        // The open itself reads nothing; a file that is no database (or whose
        // schema is damaged) shows itself on the first read. Such a file is
        // left untouched and the run goes on without history.
        Statement probe(db, "SELECT COUNT(*) FROM sqlite_master;");
        if (!probe || probe.step() != SQLITE_ROW)
            rc = SQLITE_NOTADB;
    }
    if (rc != SQLITE_OK) {
        Console::printLine(QStringLiteral("Error opening database at ") + m_dbPath);
        sqlite3_close(db);
        return;
    }
    m_db = db;

    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr);
    // In write-ahead mode a commit then needs no disk flush of its own; the
    // file stays consistent and a crash of the program loses nothing written.
    sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    // Week- and month-long reads map the file instead of copying its pages.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr);

    for (const char* sql : kSchema) {
        Statement statement(m_db, sql);
        if (statement)
            statement.step();
    }
    for (const auto& migration : kColumnMigrations)
        ensureColumn(migration.column, migration.definition, migration.table);

    sqlite3_exec(m_db, kRepairSessions, nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, kRepairIncidents, nullptr, nullptr, nullptr);
}

bool DatabaseManager::ensureColumn(const char* column, const char* definition, const char* table)
{
    {
        // The table name comes from the fixed migration list only.
        Statement info(m_db, QByteArray("PRAGMA table_info(") + table + ");");
        if (info) {
            while (info.step() == SQLITE_ROW) {
                const auto name = info.columnText(1);
                if (name && *name == QLatin1String(column))
                    return false;
            }
        }
    }
    const QByteArray alter = QByteArray("ALTER TABLE ") + table + " ADD COLUMN " + column + ' ' + definition + ';';
    return sqlite3_exec(m_db, alter.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// --- Metric history ------------------------------------------------------

void DatabaseManager::insertSnapshot(double cpu, double ram, double diskFree, double upload, double download,
                                     double pressure, MemoryPressureLevel pressureState,
                                     const QString& thermalState, std::optional<int> batteryPercentage,
                                     std::optional<bool> isCharging, const std::optional<QString>& topCPUProcess,
                                     double topCPUUsage, const std::optional<QString>& topRAMProcess,
                                     uint64_t topRAMBytes, const QDateTime& timestamp)
{
    Lock lock(m_lock);
    if (!m_db)
        return;
    Statement insert = keptStatement(kInsertSnapshot);
    if (!insert)
        return;
    insert.bindInt64(1, wholeSeconds(timestamp));
    insert.bindDouble(2, cpu);
    insert.bindDouble(3, ram);
    insert.bindDouble(4, diskFree);
    insert.bindDouble(5, upload);
    insert.bindDouble(6, download);
    insert.bindDouble(7, pressure);
    insert.bindInt(8, MemoryPressureLevels::rawValue(pressureState));
    insert.bindText(9, thermalState);
    insert.bindOptionalInt(10, batteryPercentage);
    insert.bindOptionalBool(11, isCharging);
    insert.bindText(12, topCPUProcess);
    insert.bindDouble(13, topCPUUsage);
    insert.bindText(14, topRAMProcess);
    insert.bindInt64(15, clampedBytes(topRAMBytes));
    if (insert.step() != SQLITE_DONE)
        Console::printLine(QStringLiteral("Could not insert row."));
}

std::vector<SystemSnapshot> DatabaseManager::readSnapshots(const char* countSql, const char* sql, int64_t boundValue)
{
    std::vector<SystemSnapshot> result;
    Statement query(m_db, sql);
    if (!query)
        return result;
    {
        // Growing the list row by row costs far more than counting first.
        Statement count(m_db, countSql);
        if (count) {
            count.bindInt64(1, boundValue);
            if (count.step() == SQLITE_ROW)
                result.reserve(static_cast<size_t>(std::max<int64_t>(0, count.columnInt64(0))));
        }
    }
    query.bindInt64(1, boundValue);
    RecentTexts thermalTexts;
    RecentTexts processTexts;
    while (query.step() == SQLITE_ROW)
        result.push_back(snapshotFromRow(query, thermalTexts, processTexts));
    return result;
}

std::vector<SystemSnapshot> DatabaseManager::fetchHistory(int64_t lastSeconds)
{
    Lock lock(m_lock);
    if (!m_db)
        return {};
    static const QByteArray sql = QByteArray(kSnapshotColumns)
        + "FROM metrics_history WHERE timestamp >= ? ORDER BY timestamp ASC;";
    return readSnapshots("SELECT COUNT(*) FROM metrics_history WHERE timestamp >= ?;", sql.constData(),
                         nowSeconds() - lastSeconds);
}

std::vector<double> DatabaseManager::fetchMetricValues(const QString& column, int64_t lastSeconds)
{
    const char* allowed = nullptr;
    for (const char* name : kMetricColumns) {
        if (column == QLatin1String(name))
            allowed = name;
    }
    Lock lock(m_lock);
    if (!allowed || !m_db)
        return {};
    const QByteArray sql = QByteArray("SELECT ") + allowed
        + " FROM metrics_history WHERE timestamp >= ? ORDER BY timestamp ASC;";
    Statement query(m_db, sql);
    if (!query)
        return {};
    query.bindInt64(1, nowSeconds() - lastSeconds);
    std::vector<double> values;
    while (query.step() == SQLITE_ROW) {
        if (!query.isNull(0))
            values.push_back(query.columnDouble(0));
    }
    return values;
}

std::optional<double> DatabaseManager::averageCPU(int64_t lastSeconds)
{
    Lock lock(m_lock);
    if (!m_db)
        return std::nullopt;
    Statement query(m_db, "SELECT AVG(cpu_usage) FROM metrics_history WHERE timestamp >= ?;");
    if (!query)
        return std::nullopt;
    query.bindInt64(1, nowSeconds() - lastSeconds);
    if (query.step() == SQLITE_ROW && !query.isNull(0))
        return query.columnDouble(0);
    return std::nullopt;
}

void DatabaseManager::pruneOldRecords(int64_t olderThanSeconds)
{
    Lock lock(m_lock);
    if (!m_db)
        return;
    const int64_t cutoff = nowSeconds() - olderThanSeconds;
    {
        Statement metrics(m_db, "DELETE FROM metrics_history WHERE timestamp < ?;");
        if (metrics) {
            metrics.bindInt64(1, cutoff);
            if (metrics.step() != SQLITE_DONE)
                Console::printLine(QStringLiteral("Could not delete old rows."));
        }
    }
    // Ended recordings stay 90 days, whatever the argument.
    const int64_t sessionCutoff = nowSeconds() - 7776000;
    {
        Statement samples(m_db,
                          "DELETE FROM session_samples WHERE session_id IN (SELECT id FROM sessions "
                          "WHERE ended_at IS NOT NULL AND ended_at < ?);");
        if (samples) {
            samples.bindInt64(1, sessionCutoff);
            samples.step();
        }
    }
    {
        Statement sessions(m_db, "DELETE FROM sessions WHERE ended_at IS NOT NULL AND ended_at < ?;");
        if (sessions) {
            sessions.bindInt64(1, sessionCutoff);
            sessions.step();
        }
    }
    {
        Statement incidents(m_db, "DELETE FROM performance_incidents WHERE ended_at IS NOT NULL AND ended_at < ?;");
        if (incidents) {
            incidents.bindInt64(1, cutoff);
            incidents.step();
        }
    }
}

// --- Recording sessions --------------------------------------------------

std::optional<int64_t> DatabaseManager::startSession(const QString& name)
{
    Lock lock(m_lock);
    if (!m_db || m_activeSessionId)
        return std::nullopt;
    Statement insert(m_db, "INSERT INTO sessions (name, started_at) VALUES (?, ?);");
    if (!insert)
        return std::nullopt;
    insert.bindString(1, name);
    insert.bindInt64(2, nowSeconds());
    if (insert.step() != SQLITE_DONE)
        return std::nullopt;
    m_activeSessionId = sqlite3_last_insert_rowid(m_db);
    m_activeSessionName = name;
    m_sessionStartTime = Clock::shared().now();
    return m_activeSessionId;
}

void DatabaseManager::stopSession()
{
    Lock lock(m_lock);
    if (!m_activeSessionId)
        return;
    if (m_db) {
        Statement update(m_db, "UPDATE sessions SET ended_at = ? WHERE id = ?;");
        if (update) {
            update.bindInt64(1, nowSeconds());
            update.bindInt64(2, *m_activeSessionId);
            update.step();
        }
    }
    m_activeSessionId.reset();
    m_activeSessionName.reset();
    m_sessionStartTime.reset();
}

void DatabaseManager::insertSessionSample(double cpu, double ram, double diskFree, double upload,
                                          double download, double pressure, MemoryPressureLevel pressureState,
                                          const QString& thermal, const QString& topCpuName, double topCpuUsage)
{
    Lock lock(m_lock);
    if (!m_db || !m_activeSessionId)
        return;
    Statement insert = keptStatement(kInsertSessionSample);
    if (!insert)
        return;
    insert.bindInt64(1, *m_activeSessionId);
    insert.bindInt64(2, nowSeconds());
    insert.bindDouble(3, cpu);
    insert.bindDouble(4, ram);
    insert.bindDouble(5, diskFree);
    insert.bindDouble(6, upload);
    insert.bindDouble(7, download);
    insert.bindDouble(8, pressure);
    insert.bindInt(9, MemoryPressureLevels::rawValue(pressureState));
    insert.bindString(10, thermal);
    insert.bindString(11, topCpuName);
    insert.bindDouble(12, topCpuUsage);
    insert.step();
}

bool DatabaseManager::isRecording() const
{
    Lock lock(m_lock);
    return m_activeSessionId.has_value();
}

std::optional<int64_t> DatabaseManager::activeSessionId() const
{
    Lock lock(m_lock);
    return m_activeSessionId;
}

std::optional<QString> DatabaseManager::activeSessionName() const
{
    Lock lock(m_lock);
    return m_activeSessionName;
}

double DatabaseManager::sessionElapsed() const
{
    Lock lock(m_lock);
    if (!m_sessionStartTime)
        return 0;
    return static_cast<double>(m_sessionStartTime->msecsTo(Clock::shared().now())) / 1000.0;
}

QString DatabaseManager::sessionElapsedString() const
{
    Lock lock(m_lock);
    const auto t = static_cast<int64_t>(sessionElapsed());
    const int64_t minutes = t / 60;
    const int64_t seconds = t - 60 * minutes;
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
}

std::vector<SystemSnapshot> DatabaseManager::fetchSessionSamples(int64_t sessionId)
{
    Lock lock(m_lock);
    if (!m_db)
        return {};
    static const QByteArray sql = QByteArray(kSnapshotColumns)
        + "FROM session_samples WHERE session_id = ? ORDER BY timestamp ASC;";
    return readSnapshots("SELECT COUNT(*) FROM session_samples WHERE session_id = ?;", sql.constData(), sessionId);
}

std::vector<RecordingSession> DatabaseManager::allSessions()
{
    Lock lock(m_lock);
    if (!m_db)
        return {};
    Statement query(m_db,
                    "SELECT s.id, s.name, s.started_at, s.ended_at,\n"
                    "       (SELECT COUNT(*) FROM session_samples WHERE session_id = s.id) AS sample_count\n"
                    "FROM sessions s ORDER BY s.started_at DESC;");
    if (!query)
        return {};
    std::vector<RecordingSession> sessions;
    while (query.step() == SQLITE_ROW) {
        RecordingSession session;
        session.id = query.columnInt64(0);
        session.name = query.columnText(1).value_or(QString());
        session.startedAt = dateFromSeconds(query.columnInt64(2));
        const int64_t ended = query.columnInt64(3);
        if (ended >= 1)
            session.endedAt = dateFromSeconds(ended);
        session.sampleCount = query.columnInt64(4);
        sessions.push_back(std::move(session));
    }
    return sessions;
}

QString DatabaseManager::exportSessionCSV(int64_t sessionId)
{
    Lock lock(m_lock);
    return sessionCSV(fetchSessionSamples(sessionId));
}

QString DatabaseManager::sessionCSV(const std::vector<SystemSnapshot>& samples)
{
    if (samples.empty())
        return QStringLiteral("No data");
    QString text = QStringLiteral(
        "Timestamp,CPU %,macOS Memory Pressure,Estimated Memory Pressure %,Disk Free Bytes,"
        "Upload Bytes/s,Download Bytes/s,Thermal State,Top CPU Process,Top CPU %\n");
    for (const SystemSnapshot& s : samples) {
        const QStringList fields {
            QDateTime::fromSecsSinceEpoch(s.timestamp, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            NumberFormat::fixed(s.cpuUsage, 1),
            MemoryPressureLevels::label(s.memoryPressureState),
            NumberFormat::fixed(s.memoryPressure, 1),
            NumberFormat::fixed(s.diskFree, 0),
            NumberFormat::fixed(s.uploadSpeed, 0),
            NumberFormat::fixed(s.downloadSpeed, 0),
            s.thermalState.value_or(QString()),
            s.topCPUProcess.value_or(QString()),
            NumberFormat::fixed(s.topCPUUsage, 1),
        };
        bool first = true;
        for (const QString& field : fields) {
            if (!first)
                text += QLatin1Char(',');
            text += csvField(field);
            first = false;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// --- Performance incidents -----------------------------------------------

std::optional<int64_t> DatabaseManager::createIncident(const ActiveIncidentState& state, const QDateTime& detectedAt)
{
    Lock lock(m_lock);
    if (!m_db)
        return std::nullopt;
    Statement insert(m_db,
                     "INSERT INTO performance_incidents\n"
                     "    (started_at, detected_at, kind, severity, created_at)\n"
                     "VALUES (?, ?, ?, ?, ?);");
    if (!insert)
        return std::nullopt;
    insert.bindInt64(1, wholeSeconds(state.startedAt));
    insert.bindInt64(2, wholeSeconds(detectedAt));
    insert.bindString(3, IncidentKinds::rawValue(state.kind));
    insert.bindInt(4, static_cast<int>(IncidentSeverities::rawValue(state.severity)));
    insert.bindInt64(5, nowSeconds());
    if (insert.step() != SQLITE_DONE)
        return std::nullopt;
    const int64_t id = sqlite3_last_insert_rowid(m_db);
    refreshIncidentEvidence(id, state.startedAt, detectedAt);
    return id;
}

void DatabaseManager::refreshIncidentEvidence(int64_t id, const QDateTime& from, const QDateTime& through)
{
    const int64_t start = wholeSeconds(from);
    const int64_t end = std::max(start, wholeSeconds(through));
    Statement update(m_db, kRefreshEvidence);
    if (!update)
        return;
    for (int pair = 0; pair < 11; ++pair) {
        update.bindInt64(2 * pair + 1, start);
        update.bindInt64(2 * pair + 2, end);
    }
    update.bindInt64(23, id);
    update.step();
}

void DatabaseManager::updateIncidentClassification(int64_t id, IncidentKind kind, IncidentSeverity severity)
{
    Lock lock(m_lock);
    if (!m_db)
        return;
    Statement update(m_db,
                     "UPDATE performance_incidents SET kind = ?, severity = MAX(severity, ?) "
                     "WHERE id = ? AND ended_at IS NULL;");
    if (!update)
        return;
    update.bindString(1, IncidentKinds::rawValue(kind));
    update.bindInt(2, static_cast<int>(IncidentSeverities::rawValue(severity)));
    update.bindInt64(3, id);
    update.step();
}

void DatabaseManager::setIncidentRecoveryStarted(int64_t id, const std::optional<QDateTime>& at)
{
    Lock lock(m_lock);
    if (!m_db)
        return;
    Statement update(m_db,
                     "UPDATE performance_incidents SET recovery_started_at = ? WHERE id = ? AND ended_at IS NULL;");
    if (!update)
        return;
    if (at)
        update.bindInt64(1, wholeSeconds(*at));
    else
        update.bindNull(1);
    update.bindInt64(2, id);
    update.step();
}

void DatabaseManager::updateIncidentEvidence(int64_t id, const IncidentObservation& observation)
{
    Lock lock(m_lock);
    if (!m_db)
        return;
    Statement update = keptStatement(kMergeEvidence);
    if (!update)
        return;
    update.bindDouble(1, observation.cpuUsage);
    update.bindDouble(2, observation.estimatedMemoryPressure);
    update.bindInt(3, MemoryPressureLevels::rawValue(observation.memoryPressureState));
    update.bindDouble(4, observation.networkBytesPerSecond());
    for (int index = 5; index <= 7; ++index) {
        if (observation.batteryPercentage)
            update.bindInt64(index, *observation.batteryPercentage);
        else
            update.bindNull(index);
    }
    for (int index = 8; index <= 10; ++index)
        update.bindText(index, observation.thermalState);
    update.bindDouble(11, observation.topCPUUsage);
    update.bindText(12, observation.topCPUProcess);
    update.bindDouble(13, observation.topCPUUsage);
    update.bindInt64(14, clampedBytes(observation.topRAMBytes));
    update.bindText(15, observation.topRAMProcess);
    update.bindInt64(16, clampedBytes(observation.topRAMBytes));
    update.bindInt64(17, id);
    update.step();
}

void DatabaseManager::endIncident(int64_t id, const QDateTime& endedAt, bool recoveryConfirmed)
{
    Lock lock(m_lock);
    if (!m_db)
        return;
    std::optional<int64_t> startedAt;
    {
        Statement update(m_db, recoveryConfirmed
                             ? "UPDATE performance_incidents\n"
                               "SET ended_at = MAX(started_at, ?),\n"
                               "    recovery_started_at = COALESCE(recovery_started_at, MAX(started_at, ?))\n"
                               "WHERE id = ? AND ended_at IS NULL\n"
                               "RETURNING started_at;"
                             : "UPDATE performance_incidents\n"
                               "SET ended_at = MAX(started_at, ?)\n"
                               "WHERE id = ? AND ended_at IS NULL\n"
                               "RETURNING started_at;");
        if (!update)
            return;
        int index = 1;
        update.bindInt64(index++, wholeSeconds(endedAt));
        if (recoveryConfirmed)
            update.bindInt64(index++, wholeSeconds(endedAt));
        update.bindInt64(index, id);
        if (update.step() == SQLITE_ROW)
            startedAt = update.columnInt64(0);
    } // finalized: the close is written before the evidence is recomputed
    if (startedAt)
        refreshIncidentEvidence(id, dateFromSeconds(*startedAt), endedAt);
}

std::vector<PerformanceIncident> DatabaseManager::fetchIncidents(int limit)
{
    Lock lock(m_lock);
    if (!m_db)
        return {};
    Statement query(m_db,
                    "SELECT id, started_at, detected_at, ended_at, kind, severity,\n"
                    "       peak_cpu, peak_memory_pressure, worst_memory_pressure_state,\n"
                    "       peak_network, min_battery,\n"
                    "       worst_thermal_state, top_cpu_process, top_cpu_usage,\n"
                    "       top_ram_process, top_ram_bytes, sample_count, dismissed_at,\n"
                    "       recovery_started_at\n"
                    "FROM performance_incidents\n"
                    "ORDER BY started_at DESC\n"
                    "LIMIT ?;");
    if (!query)
        return {};
    query.bindInt(1, std::clamp(limit, 1, 500));
    std::vector<PerformanceIncident> incidents;
    while (query.step() == SQLITE_ROW) {
        PerformanceIncident incident;
        incident.id = query.columnInt64(0);
        incident.startedAt = dateFromSeconds(query.columnInt64(1));
        incident.detectedAt = dateFromSeconds(query.columnInt64(2));
        incident.endedAt = optionalDate(query, 3);
        incident.kind = IncidentKinds::fromRawValue(query.columnText(4).value_or(QString()))
                            .value_or(IncidentKind::combined);
        incident.severity = IncidentSeverities::fromRawValue(query.columnInt(5)).value_or(IncidentSeverity::warning);
        incident.peakCPU = query.columnDouble(6);
        incident.peakMemoryPressure = query.columnDouble(7);
        incident.worstMemoryPressureState = pressureLevel(query.columnInt(8));
        incident.peakNetworkBytesPerSecond = query.columnDouble(9);
        if (!query.isNull(10))
            incident.minimumBatteryPercentage = query.columnInt(10);
        incident.worstThermalState = query.columnText(11).value_or(QStringLiteral("Nominal"));
        incident.topCPUProcess = query.columnText(12);
        incident.topCPUUsage = query.columnDouble(13);
        incident.topRAMProcess = query.columnText(14);
        incident.topRAMBytes = nonNegativeBytes(query.columnInt64(15));
        incident.sampleCount = query.columnInt(16);
        incident.dismissedAt = optionalDate(query, 17);
        incident.recoveryStartedAt = optionalDate(query, 18);
        incidents.push_back(std::move(incident));
    }
    return incidents;
}

void DatabaseManager::setIncidentsDismissed(const std::vector<int64_t>& ids, bool dismissed, const QDateTime& at)
{
    std::vector<int64_t> unique;
    for (int64_t id : ids) {
        if (std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    }
    if (unique.empty())
        return;

    Lock lock(m_lock);
    if (!m_db)
        return;
    // Without the transaction the updates would land one by one, so a
    // dismissal that cannot begin one changes nothing.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE TRANSACTION;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    Statement update(m_db, "UPDATE performance_incidents SET dismissed_at = ? WHERE id = ?;");
    if (!update) {
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return;
    }
    bool failed = false;
    for (int64_t id : unique) {
        update.resetAndClear();
        if (dismissed)
            update.bindInt64(1, wholeSeconds(at));
        else
            update.bindNull(1);
        update.bindInt64(2, id);
        if (update.step() != SQLITE_DONE) {
            failed = true;
            break;
        }
    }
    update.resetAndClear();
    if (failed || sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
}

std::vector<IncidentTimelineSample> DatabaseManager::fetchIncidentTimeline(const PerformanceIncident& incident,
                                                                         double preRoll, double postRoll)
{
    const auto seconds = [](const QDateTime& date) {
        return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
    };
    Lock lock(m_lock);
    if (!m_db)
        return {};
    const auto start = static_cast<int64_t>(seconds(incident.startedAt) - preRoll);
    const int64_t end = incident.endedAt ? static_cast<int64_t>(seconds(*incident.endedAt) + postRoll) : nowSeconds();
    Statement query(m_db,
                    "SELECT id, timestamp, cpu_usage, memory_pressure, memory_pressure_state, upload_speed,\n"
                    "       download_speed, battery_percentage, is_charging, thermal_state,\n"
                    "       top_cpu_process, top_cpu_usage, top_ram_process, top_ram_bytes\n"
                    "FROM metrics_history\n"
                    "WHERE timestamp BETWEEN ? AND ?\n"
                    "ORDER BY timestamp ASC;");
    if (!query)
        return {};
    query.bindInt64(1, start);
    query.bindInt64(2, end);
    std::vector<IncidentTimelineSample> samples;
    while (query.step() == SQLITE_ROW) {
        IncidentTimelineSample sample;
        sample.id = query.columnInt64(0);
        sample.timestamp = dateFromSeconds(query.columnInt64(1));
        sample.cpuUsage = query.columnDouble(2);
        sample.memoryPressure = query.columnDouble(3);
        sample.memoryPressureState = pressureLevel(query.columnInt(4));
        sample.uploadSpeed = query.columnDouble(5);
        sample.downloadSpeed = query.columnDouble(6);
        if (!query.isNull(7))
            sample.batteryPercentage = query.columnInt(7);
        if (!query.isNull(8))
            sample.isCharging = query.columnInt64(8) != 0;
        sample.thermalState = query.columnText(9).value_or(QStringLiteral("Unknown"));
        sample.topCPUProcess = query.columnText(10);
        sample.topCPUUsage = query.columnDouble(11);
        sample.topRAMProcess = query.columnText(12);
        sample.topRAMBytes = nonNegativeBytes(query.columnInt64(13));
        samples.push_back(std::move(sample));
    }
    return samples;
}

// --- Summaries -----------------------------------------------------------

std::optional<DatabaseManager::WeeklyStats> DatabaseManager::weeklyStats(int64_t lastSeconds)
{
    Lock lock(m_lock);
    if (!m_db)
        return std::nullopt;
    Statement query(m_db,
                    "SELECT COUNT(*), MIN(timestamp), MAX(timestamp),\n"
                    "       AVG(cpu_usage), MAX(cpu_usage),\n"
                    "       AVG(memory_pressure), MAX(memory_pressure),\n"
                    "       MIN(disk_free), AVG(upload_speed), AVG(download_speed)\n"
                    "FROM metrics_history WHERE timestamp >= ?;");
    if (!query)
        return std::nullopt;
    query.bindInt64(1, nowSeconds() - lastSeconds);
    if (query.step() != SQLITE_ROW || query.columnInt64(0) <= 0)
        return std::nullopt;
    WeeklyStats stats;
    stats.sampleCount = query.columnInt64(0);
    stats.earliest = dateFromSeconds(query.columnInt64(1));
    stats.latest = dateFromSeconds(query.columnInt64(2));
    stats.avgCPU = query.columnDouble(3);
    stats.peakCPU = query.columnDouble(4);
    stats.avgPressure = query.columnDouble(5);
    stats.peakPressure = query.columnDouble(6);
    stats.minDiskFree = query.columnDouble(7);
    stats.avgUpload = query.columnDouble(8);
    stats.avgDownload = query.columnDouble(9);
    return stats;
}

std::vector<DatabaseManager::TrendResult> DatabaseManager::detectTrends(int64_t shortWindow, int64_t longWindow)
{
    using Direction = TrendResult::TrendDirection;
    using Severity = TrendResult::TrendSeverity;

    Lock lock(m_lock); // both reads see the same history
    const std::vector<SystemSnapshot> recent = fetchHistory(shortWindow);
    const std::vector<SystemSnapshot> baseline = fetchHistory(longWindow);
    if (recent.empty() || baseline.empty())
        return {};

    const auto mean = [](const std::vector<SystemSnapshot>& rows, double SystemSnapshot::*field) {
        double sum = 0;
        for (const SystemSnapshot& row : rows)
            sum += row.*field;
        return sum / static_cast<double>(rows.size());
    };
    const auto direction = [](double recentMean, double baselineMean) {
        if (baselineMean <= 0)
            return Direction::steady;
        const double ratio = recentMean / baselineMean;
        if (ratio > 1.2)
            return Direction::rising;
        if (ratio < 0.8)
            return Direction::falling;
        return Direction::steady;
    };
    const auto severity = [](double recentMean, double high, double elevated) {
        if (recentMean >= high)
            return Severity::high;
        if (recentMean >= elevated)
            return Severity::elevated;
        return Severity::normal;
    };

    std::vector<TrendResult> results;
    const auto consider = [&](const QString& metric, double SystemSnapshot::*field, double high, double elevated) {
        const double recentMean = mean(recent, field);
        const double baselineMean = mean(baseline, field);
        TrendResult result { metric, recentMean, baselineMean, direction(recentMean, baselineMean),
                             severity(recentMean, high, elevated) };
        if (result.trend != Direction::steady || result.severity == Severity::high)
            results.push_back(std::move(result));
    };
    consider(QStringLiteral("CPU"), &SystemSnapshot::cpuUsage, 75, 50);
    consider(QStringLiteral("Memory Pressure"), &SystemSnapshot::memoryPressure, 85, 60);
    return results;
}

QString DatabaseManager::TrendResult::rawValue(TrendDirection direction)
{
    switch (direction) {
    case TrendDirection::rising: return QStringLiteral("rising");
    case TrendDirection::falling: return QStringLiteral("falling");
    case TrendDirection::steady: return QStringLiteral("steady");
    }
    return {};
}

QString DatabaseManager::TrendResult::rawValue(TrendSeverity severity)
{
    switch (severity) {
    case TrendSeverity::normal: return QStringLiteral("normal");
    case TrendSeverity::elevated: return QStringLiteral("elevated");
    case TrendSeverity::high: return QStringLiteral("high");
    }
    return {};
}

std::optional<DatabaseManager::TrendResult::TrendDirection>
DatabaseManager::TrendResult::directionFromRawValue(const QString& raw)
{
    for (TrendDirection direction : allDirections) {
        if (rawValue(direction) == raw)
            return direction;
    }
    return std::nullopt;
}

std::optional<DatabaseManager::TrendResult::TrendSeverity>
DatabaseManager::TrendResult::severityFromRawValue(const QString& raw)
{
    for (TrendSeverity severity : allSeverities) {
        if (rawValue(severity) == raw)
            return severity;
    }
    return std::nullopt;
}

QString DatabaseManager::TrendResult::summary() const
{
    if (trend == TrendDirection::rising && severity == TrendSeverity::high)
        return metric + QStringLiteral(" has been rising significantly over the last hour — currently well above baseline.");
    if (trend == TrendDirection::rising && severity == TrendSeverity::elevated)
        return metric + QStringLiteral(" is trending above its normal baseline.");
    if (trend == TrendDirection::falling)
        return metric + QStringLiteral(" is trending downward.");
    return metric + QStringLiteral(" is at normal levels.");
}
