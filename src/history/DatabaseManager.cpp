// The connection: opening the file, its settings and the statements kept prepared.
// The schema, the queries and the summaries live in the Database*.cpp files beside it.

#include "history/DatabaseManager.h"

#include "common/Console.h"
#include "common/SystemError.h"
#include "history/DatabaseValues.h"
#include "history/Statement.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace DatabaseValues;

namespace {

// The history is the user's own, as the preferences and the identifier are:
// the file is made (empty, as SQLite would) or kept readable by the user
// alone before SQLite opens it. SQLite gives the write-ahead log and the
// shared-memory file it creates beside it the database's own mode, so they
// are private from their creation; those left by an earlier run in another
// mode are made private here too.
void makePrivate(const QByteArray& path)
{
    constexpr mode_t kOthers = S_IRWXG | S_IRWXO;
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & kOthers) != 0)
            ::fchmod(fd, status.st_mode & ~kOthers & 07777);
        ::close(fd);
    }
    for (const char* suffix : { "-wal", "-shm" }) {
        const QByteArray companion = path + suffix;
        struct stat status {};
        if (::lstat(companion.constData(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & kOthers) != 0)
            ::chmod(companion.constData(), status.st_mode & ~kOthers & 07777);
    }
}

} // namespace

DatabaseManager& DatabaseManager::shared()
{
    static DatabaseManager instance(DataFolder::path() + QStringLiteral("/history.sqlite"));
    return instance;
}

DatabaseManager::DatabaseManager(const QString& databasePath)
    : DatabaseManager(databasePath, {})
{
}

DatabaseManager::DatabaseManager(const QString& databasePath, const ConnectionSetUp& setUp)
    : m_dbPath(databasePath)
{
    open(setUp);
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

HistoryKeeping DatabaseManager::historyKeeping() const
{
    Lock lock(m_lock);
    return m_keeping;
}

HistoryKeeping DatabaseManager::lastFailure() const
{
    const int code = sqlite3_extended_errcode(m_db);
    const int systemError = sqlite3_system_errno(m_db);
    HistoryKeeping failure { HistoryKeeping::obstacleOf(code, systemError),
                             QString::fromUtf8(sqlite3_errmsg(m_db)) };
    // "disk I/O error" alone does not say what went wrong.
    const int primary = code & 0xff;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && systemError != 0)
        failure.message += QStringLiteral(" (") + SystemError::text(systemError)
            + QLatin1Char(')');
    return failure;
}

void DatabaseManager::setKeeping(HistoryKeeping keeping)
{
    if (keeping.isKept()) {
        m_toldNotKept = false;
    } else if (!m_toldNotKept) {
        m_toldNotKept = true;
        // A connection the file allows only to read stays so for the run.
        const bool passes = sqlite3_db_readonly(m_db, "main") != 1;
        Console::printErrorLine(QStringLiteral("History cannot be kept in ") + Console::escaped(m_dbPath)
                                + QStringLiteral(": ") + Console::escaped(keeping.message)
                                + (passes ? QStringLiteral("; it is recorded as soon as it can be written.")
                                          : QStringLiteral(".")));
    }
    if (keeping == m_keeping)
        return;
    m_keeping = std::move(keeping);
    Q_EMIT m_keepingNotifier->changed(m_keeping);
}

bool DatabaseManager::writable()
{
    if (!m_db)
        return false;
    if (!m_schemaWhole)
        prepareSchema();
    return m_schemaWhole;
}

void DatabaseManager::open(const ConnectionSetUp& setUp)
{
    QDir().mkpath(QFileInfo(m_dbPath).absolutePath()); // a failure is decided by the open below

    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(m_dbPath);
    makePrivate(path);
    // Every call holds m_lock for its whole length, so the connection needs
    // no lock of its own around each step and column read.
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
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
        // Told by the line above; the views say it too.
        m_keeping = { HistoryKeeping::Obstacle::notOpened,
                      QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) };
        sqlite3_close(db);
        return;
    }
    m_db = db;
    if (setUp)
        setUp(m_db);

    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    // In write-ahead mode a commit then needs no disk flush of its own; the
    // file stays consistent and a crash of the program loses nothing written.
    sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    // Week- and month-long reads map the file instead of copying its pages.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr);

    prepareSchema();
}
