/*
 * Shared fixtures for the history tests. RawDatabase opens its own SQLite connection to the
 * store's file, so tests can plant rows, triggers or odd values the store would not write, and can
 * read columns back as text. StoreTest owns a temporary directory, a fake clock and a
 * DatabaseManager opened lazily on a file in that directory. Tests write rows through insertRow,
 * close or reopen the store when the file must be released, and compare store results with what
 * RawDatabase reads.
 */
#pragma once

#include "history/DatabaseManager.h"
#include "support/FakeClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace historytest {

// A second, plain connection to a database file: builds files in older or
// broken shapes and reads back what the store wrote.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        // Waits up to 3000 ms on a lock held by the store's connection, instead of failing at once
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 3000);
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const char* sql)
    {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
        // Uses EXPECT rather than ASSERT, so a failed statement marks the test failed but the
        // caller carries on.
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

    // The first column of every row, as text ("NULL" for NULL).
    QStringList column(const char* sql)
    {
        QStringList values;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        // A failed prepare leaves stmt null, so the loop is skipped and an empty list comes back;
        // sqlite3_finalize accepts a null statement.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
                values << QStringLiteral("NULL");
            else
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return values;
    }

    // Every row, columns joined with "|" ("NULL" for NULL).
    QStringList rows(const char* sql)
    {
        QStringList values;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    fields << QStringLiteral("NULL");
                else
                    fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            }
            values << fields.join(QLatin1Char('|'));
        }
        sqlite3_finalize(stmt);
        return values;
    }

    QString scalar(const char* sql)
    {
        const QStringList values = column(sql);
        // Returns a null QString when the query yields no row, which a test can tell apart from
        // the text "NULL".
        return values.isEmpty() ? QString() : values.first();
    }

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// A store on a fresh temporary file with a fake clock at 1,760,000,000 s.
class StoreTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1'760'000'000;

    QString path() const { return m_dir.filePath(QStringLiteral("history.sqlite")); }

    DatabaseManager& store()
    {
        // The store opens on first use, so a test may delete or plant the file before the store
        // exists; after closeStore, the next call opens the file again.
        if (!m_store)
            m_store = std::make_unique<DatabaseManager>(path());
        return *m_store;
    }
    void reopen()
    {
        // Resetting first closes the old connection before the new one opens the same file.
        m_store.reset();
        m_store = std::make_unique<DatabaseManager>(path());
    }
    void closeStore() { m_store.reset(); }

    // A metrics row at `at` seconds since 1970, with the values the tests vary.
    void insertRow(int64_t at, double cpu, double pressure = 0,
                   MemoryPressureLevel state = MemoryPressureLevel::normal, const QString& thermal = QStringLiteral("Nominal"),
                   std::optional<int> battery = std::nullopt, std::optional<QString> topCPU = std::nullopt,
                   double topCPUUsage = 0, std::optional<QString> topRAM = std::nullopt, uint64_t topRAMBytes = 0,
                   double upload = 0, double download = 0, double diskFree = 1e9)
    {
        // Pressure fills two argument positions. A row with a battery level is written as not
        // charging, which the timeline test reads back as isCharging false; without a battery the
        // charging flag is left empty.
        store().insertSnapshot(cpu, pressure, diskFree, upload, download, pressure, state, thermal, battery,
                               battery ? std::optional<bool>(false) : std::nullopt, topCPU, topCPUUsage, topRAM,
                               topRAMBytes, QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
    }

    // Members are destroyed in reverse order, and this one is declared first, so m_store closes
    // its file before the directory is removed.
    QTemporaryDir m_dir;
    // The incident tests advance this clock and see created_at follow it.
    testsupport::FakeClock m_clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    std::unique_ptr<DatabaseManager> m_store;
};

} // namespace historytest
