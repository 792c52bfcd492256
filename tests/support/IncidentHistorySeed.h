/*
 * Writes rows over a raw SQLite connection. The constructor opens the file. incident() and
 * sample() each prepare, bind, step and finalize one INSERT, and dismissedAt() reads a single
 * column back. SeedIncident and SeedSample carry the values with their defaults. An optional field
 * left empty is never bound, and SQLite stores an unbound parameter as NULL. begin() and commit()
 * let many inserts run as one transaction on this connection.
 */
#pragma once

// Writes incidents and history rows straight into a history database whose
// schema the store has already made, through a plain connection of its own.
// Header-only and free of test frameworks, so benchmarks can use it too.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <sqlite3.h>

namespace testsupport {

// The values of one performance_incidents row; startedAt also fills detected_at and created_at.
struct SeedIncident {
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endedAt = std::nullopt;
    std::optional<std::int64_t> recoveryStartedAt = std::nullopt;
    QString kind = QStringLiteral("cpu");
    int severity = 1; // 1 warning, 2 critical
    std::optional<std::int64_t> dismissedAt = std::nullopt;
    std::optional<QString> topCPUProcess = std::nullopt;
    double topCPUUsage = 0;
    std::optional<QString> topRAMProcess = std::nullopt;
    std::int64_t topRAMBytes = 0;
    double peakCPU = 90;
    double peakMemoryPressure = 40;
    int worstMemoryPressureState = 1;
    double peakNetwork = 0;
    std::optional<int> minimumBattery = std::nullopt;
    QString worstThermalState = QStringLiteral("Nominal");
};

struct SeedSample {
    std::int64_t timestamp = 0;
    double cpu = 0;
    double memoryPressure = 0;
    double upload = 0;
    double download = 0;
    QString thermalState = QStringLiteral("Nominal");
    std::optional<int> battery = std::nullopt;
    std::optional<bool> charging = std::nullopt;
    std::optional<QString> topCPUProcess = std::nullopt;
    double topCPUUsage = 0;
    std::optional<QString> topRAMProcess = std::nullopt;
    std::int64_t topRAMBytes = 0;
};

class IncidentHistorySeed {
public:
    explicit IncidentHistorySeed(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        // Waits up to 5 s for a lock held by another connection, such as the store's, instead of
        // failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~IncidentHistorySeed() { sqlite3_close(m_db); }
    IncidentHistorySeed(const IncidentHistorySeed&) = delete;
    IncidentHistorySeed& operator=(const IncidentHistorySeed&) = delete;

    // sqlite3_exec runs every statement in the text in turn and stops at the first error, so true
    // means all of them succeeded.
    bool exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The results of begin and commit are dropped, so a failed BEGIN leaves the inserts that
    // follow each in its own transaction.
    void begin() { exec("BEGIN;"); }
    void commit() { exec("COMMIT;"); }

    std::int64_t incident(const SeedIncident& i)
    {
        sqlite3_stmt* s = nullptr;
        // ?1 is used three times, so startedAt 1000 gives started_at, detected_at and created_at
        // all 1000; sample_count is fixed at 10.
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO performance_incidents (started_at, detected_at, ended_at, kind, severity, "
                           "peak_cpu, peak_memory_pressure, worst_memory_pressure_state, peak_network, min_battery, "
                           "worst_thermal_state, top_cpu_process, top_cpu_usage, top_ram_process, top_ram_bytes, "
                           "sample_count, dismissed_at, recovery_started_at, created_at) "
                           "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 10, ?15, ?16, ?1);",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, i.startedAt);
        bindOptional(s, 2, i.endedAt);
        bindText(s, 3, i.kind);
        sqlite3_bind_int(s, 4, i.severity);
        sqlite3_bind_double(s, 5, i.peakCPU);
        sqlite3_bind_double(s, 6, i.peakMemoryPressure);
        sqlite3_bind_int(s, 7, i.worstMemoryPressureState);
        sqlite3_bind_double(s, 8, i.peakNetwork);
        // With no battery value, ?9 stays unbound and min_battery is stored as NULL.
        if (i.minimumBattery)
            sqlite3_bind_int(s, 9, *i.minimumBattery);
        bindText(s, 10, i.worstThermalState);
        bindOptionalText(s, 11, i.topCPUProcess);
        sqlite3_bind_double(s, 12, i.topCPUUsage);
        bindOptionalText(s, 13, i.topRAMProcess);
        sqlite3_bind_int64(s, 14, i.topRAMBytes);
        bindOptional(s, 15, i.dismissedAt);
        bindOptional(s, 16, i.recoveryStartedAt);
        sqlite3_step(s);
        sqlite3_finalize(s);
        // The id SQLite gave the row just inserted, which dismissedAt() takes to read the row
        // back.
        return sqlite3_last_insert_rowid(m_db);
    }

    void sample(const SeedSample& r)
    {
        sqlite3_stmt* s = nullptr;
        // ?3 fills both ram_usage and memory_pressure, while disk_free and memory_pressure_state
        // take the fixed values 1e11 and 1.
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO metrics_history (timestamp, cpu_usage, ram_usage, disk_free, upload_speed, "
                           "download_speed, memory_pressure, memory_pressure_state, thermal_state, battery_percentage, "
                           "is_charging, top_cpu_process, top_cpu_usage, top_ram_process, top_ram_bytes) "
                           "VALUES (?1, ?2, ?3, 1e11, ?4, ?5, ?3, 1, ?6, ?7, ?8, ?9, ?10, ?11, ?12);",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, r.timestamp);
        sqlite3_bind_double(s, 2, r.cpu);
        sqlite3_bind_double(s, 3, r.memoryPressure);
        sqlite3_bind_double(s, 4, r.upload);
        sqlite3_bind_double(s, 5, r.download);
        bindText(s, 6, r.thermalState);
        if (r.battery)
            sqlite3_bind_int(s, 7, *r.battery);
        if (r.charging)
            sqlite3_bind_int(s, 8, *r.charging ? 1 : 0);
        bindOptionalText(s, 9, r.topCPUProcess);
        sqlite3_bind_double(s, 10, r.topCPUUsage);
        bindOptionalText(s, 11, r.topRAMProcess);
        sqlite3_bind_int64(s, 12, r.topRAMBytes);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }

    // Whole seconds of dismissed_at by incident, NULL as none.
    std::optional<std::int64_t> dismissedAt(std::int64_t id)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT dismissed_at FROM performance_incidents WHERE id = ?;", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        std::optional<std::int64_t> value = std::nullopt;
        // The type is checked first because sqlite3_column_int64 reads NULL as 0, which could not
        // be told apart from a dismissal at time 0.
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return value;
    }

private:
    static void bindText(sqlite3_stmt* s, int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when this function returns, before the statement is stepped.
        sqlite3_bind_text(s, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    static void bindOptionalText(sqlite3_stmt* s, int index, const std::optional<QString>& text)
    {
        // An empty text is left unbound, so the column gets NULL rather than an empty string.
        if (text)
            bindText(s, index, *text);
    }
    static void bindOptional(sqlite3_stmt* s, int index, const std::optional<std::int64_t>& value)
    {
        // An empty value is left unbound and becomes NULL.
        if (value)
            sqlite3_bind_int64(s, index, *value);
    }

    sqlite3* m_db = nullptr;
};

} // namespace testsupport
