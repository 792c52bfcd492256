#pragma once

#include "history/DatabaseManager.h"
#include "support/FullDisk.h"

#include <QByteArray>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace testsupport {

// The file of a history store that may grow no further than a number of
// pages, as on a disk that is full, set on the store's own connection; and
// how often the store has looked at its tables' columns since it opened.
class DiskLimit {
public:
    // For the store's constructor: the limit from the first statement on.
    DatabaseManager::ConnectionSetUp setUp(int pages)
    {
        return [this, pages](sqlite3* db) {
            m_db = db;
            setPages(pages);
            sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &DiskLimit::traced, this);
        };
    }

    // A store on `path` on a disk full from its first page, its line on
    // standard error kept out of the test's output.
    std::unique_ptr<DatabaseManager> openFull(const QString& path)
    {
        testing::internal::CaptureStderr();
        auto store = std::make_unique<DatabaseManager>(path, setUp(1));
        testing::internal::GetCapturedStderr();
        return store;
    }

    void setPages(int pages)
    {
        ASSERT_TRUE(m_db);
        const QByteArray sql = "PRAGMA max_page_count = " + QByteArray::number(pages) + ';';
        ASSERT_EQ(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Room again.
    void makeRoom() { setPages(1'000'000); }
    // As full as the file is now.
    void fill()
    {
        ASSERT_TRUE(m_db);
        sqlite3_stmt* count = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, "PRAGMA page_count;", -1, &count, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        const int pages = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        setPages(pages);
    }

    int columnLooks() const { return m_columnLooks; }

private:
    static int traced(unsigned, void* context, void*, void* sql)
    {
        if (QByteArray(static_cast<const char*>(sql)).startsWith("PRAGMA table_info("))
            ++static_cast<DiskLimit*>(context)->m_columnLooks;
        return 0;
    }

    sqlite3* m_db = nullptr;
    int m_columnLooks = 0;
};

// A history that `record` wrote on `disk` in a run that then quit cleanly, as
// a run leaves it (in write-ahead mode, with no log beside it), and the disk
// full after it: a later run cannot read it until there is room.
inline void leaveHistoryOnFullDisk(SmallFileSystem& disk, const QString& path,
                                   const std::function<void(DatabaseManager&)>& record)
{
    {
        DatabaseManager store(path);
        ASSERT_TRUE(store.historyKeeping().isKept());
        record(store);
    }
    ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    disk.fill();
}

} // namespace testsupport
