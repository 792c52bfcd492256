#pragma once

// Builds history databases for the history view's tests and benchmark:
// a month of rows at 10 s written through a plain connection in one
// transaction, sessions with their samples, and gaps.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <sqlite3.h>
#include <vector>

namespace historyseed {

inline constexpr int64_t kNow = 1'760'000'000; // the fake clock's start
inline constexpr int64_t kStep = 10;
inline constexpr int64_t kMonth = 2'592'000;
inline constexpr int64_t kMonthRows = kMonth / kStep; // 259,200
// The last 15 minutes run hot, so the trends have something to say.
inline constexpr int64_t kHotSeconds = 900;

// The CPU value of row i (0 … 100, with exact 100s and jumps that make a
// careless curve overshoot).
inline double seededCPU(int64_t i, int64_t timestamp)
{
    if (timestamp > kNow - kHotSeconds)
        return 90 + static_cast<double>(i % 11);
    return static_cast<double>((i * 37) % 101);
}
inline double seededPressure(int64_t i) { return static_cast<double>((i * 13) % 90) + 0.7; }
// Raw level values, with one no level has (3) among them.
inline int seededLevel(int64_t i) { static const int levels[] = { 0, 1, 2, 4, 3 }; return levels[i % 5]; }
inline double seededDiskFree(int64_t i) { return 2.5e11 - static_cast<double>(i % 1000) * 1e6; }
inline double seededUpload(int64_t i) { return static_cast<double>((i * 7) % 50000); }
inline double seededDownload(int64_t i) { return static_cast<double>((i * 11) % 900000); }

class Connection {
public:
    explicit Connection(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3* handle() const { return m_db; }
    int64_t lastId() const { return sqlite3_last_insert_rowid(m_db); }

    // Rows at every `kStep` seconds in [from, to), except those in any gap [begin, end).
    void seedHistory(int64_t from, int64_t to, const std::vector<std::pair<int64_t, int64_t>>& gaps = {})
    {
        exec("BEGIN;");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO metrics_history (timestamp, cpu_usage, ram_usage, disk_free, upload_speed, "
                           "download_speed, memory_pressure, memory_pressure_state, thermal_state, "
                           "top_cpu_process, top_cpu_usage) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                           -1, &insert, nullptr);
        for (int64_t t = from, i = 0; t < to; t += kStep, ++i) {
            bool skipped = false;
            for (const auto& gap : gaps)
                skipped = skipped || (t >= gap.first && t < gap.second);
            if (skipped)
                continue;
            bindSample(insert, 1, i, t);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT;");
    }

    // A session (ended unless `endedAt` is 0) with `samples` samples every 2 s from its start.
    int64_t addSession(const QString& name, int64_t startedAt, int64_t endedAt, int samples)
    {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO sessions (name, started_at, ended_at) VALUES (?, ?, ?);", -1, &insert,
                           nullptr);
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(insert, 1, utf8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, startedAt);
        if (endedAt > 0)
            sqlite3_bind_int64(insert, 3, endedAt);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        const int64_t id = lastId();
        exec("BEGIN;");
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO session_samples (session_id, timestamp, cpu_usage, ram_usage, disk_free, "
                           "upload_speed, download_speed, memory_pressure, memory_pressure_state, thermal_state, "
                           "top_cpu_process, top_cpu_usage) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                           -1, &insert, nullptr);
        for (int i = 0; i < samples; ++i) {
            sqlite3_bind_int64(insert, 1, id);
            bindSample(insert, 2, i, startedAt + 2 * i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT;");
        return id;
    }

private:
    static void bindSample(sqlite3_stmt* insert, int first, int64_t i, int64_t t)
    {
        static const char* const processes[] = { "firefox", "cc1plus", "Xorg", "gnome-shell" };
        const double pressure = seededPressure(i);
        sqlite3_bind_int64(insert, first, t);
        sqlite3_bind_double(insert, first + 1, seededCPU(i, t));
        sqlite3_bind_double(insert, first + 2, pressure);
        sqlite3_bind_double(insert, first + 3, seededDiskFree(i));
        sqlite3_bind_double(insert, first + 4, seededUpload(i));
        sqlite3_bind_double(insert, first + 5, seededDownload(i));
        sqlite3_bind_double(insert, first + 6, pressure);
        sqlite3_bind_int(insert, first + 7, seededLevel(i));
        sqlite3_bind_text(insert, first + 8, "Nominal", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, first + 9, processes[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, first + 10, seededCPU(i, t) / 2);
    }

    sqlite3* m_db = nullptr;
};

} // namespace historyseed
