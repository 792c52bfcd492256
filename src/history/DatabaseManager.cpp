// The connection: opening the file, its settings and the statements kept prepared.
// The schema, the queries and the summaries live in the Database*.cpp files beside it.

#include "history/DatabaseManager.h"

#include "common/Console.h"
#include "common/SystemError.h"
#include "history/DatabaseValues.h"
#include "history/Statement.h"
#include "platform/DataFolder.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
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

// Makes the folder and every missing folder above it, as the open that
// follows needs them: 0, or the system's error for the one that could not be
// made (a full disk, a folder that may not be written, a file in the way).
int makeFolders(const QByteArray& folder)
{
    struct stat status {};
    if (::stat(folder.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    for (qsizetype end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder.at(end) != '/')
            continue;
        const QByteArray part = folder.left(end);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

// What a failed SQLite call means for the history, in the database's words
// and the system's.
HistoryKeeping failureOf(int code, int systemError, const char* message)
{
    HistoryKeeping failure { HistoryKeeping::obstacleOf(code, systemError), QString::fromUtf8(message) };
    // "disk I/O error" alone does not say what went wrong.
    const int primary = code & 0xff;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && systemError != 0)
        failure.message += QStringLiteral(" (") + SystemError::text(systemError) + QLatin1Char(')');
    return failure;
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
    : m_dbPath(databasePath), m_setUp(setUp)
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

HistoryKeeping DatabaseManager::historyKeeping() const
{
    Lock lock(m_lock);
    return m_keeping;
}

HistoryKeeping DatabaseManager::lastFailure() const
{
    return failureOf(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db), sqlite3_errmsg(m_db));
}

void DatabaseManager::setKeeping(HistoryKeeping keeping)
{
    if (keeping.isKept()) {
        m_toldNotKept = false;
    } else if (!m_toldNotKept) {
        m_toldNotKept = true;
        // A connection the file allows only to read stays so for the run.
        const bool passes = !m_db || sqlite3_db_readonly(m_db, "main") != 1;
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

bool DatabaseManager::connected()
{
    if (m_db)
        return true;
    if (!m_failedOpenAt)
        return false;
    // Every few seconds at most, however often the views read: an attempt is
    // a few system calls, and the next write (a metrics row every 10 s)
    // or a Refresh finds the file soon after the obstacle has gone.
    const double now = Clock::shared().uptime();
    if (now >= *m_failedOpenAt && now - *m_failedOpenAt < kOpenRetrySeconds)
        return false;
    open();
    return m_db != nullptr;
}

bool DatabaseManager::writable()
{
    if (!connected())
        return false;
    if (!m_schemaWhole)
        prepareSchema();
    return m_schemaWhole;
}

void DatabaseManager::open()
{
    const bool again = m_failedOpenAt.has_value();
    // A folder that cannot be made is what an open of the file then fails for.
    const int folderError = makeFolders(QFile::encodeName(QFileInfo(m_dbPath).absolutePath()));

    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(m_dbPath);
    makePrivate(path);
    // Every call holds m_lock for its whole length, so the connection needs
    // no lock of its own around each step and column read.
    int code = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    int systemError = 0;
    if (code == SQLITE_OK) {
        // A later attempt does not wait for another program's lock: it is
        // made again anyway, and may be made by the main thread.
        sqlite3_busy_timeout(db, again ? 0 : 3000);
        // The open itself reads nothing; a file that is no database (or whose
        // schema is damaged) shows itself on the first read, and so does a
        // disk too full for the write-ahead log's shared memory. The failure
        // is kept as the read met it.
        Statement probe(db, "SELECT COUNT(*) FROM sqlite_master;");
        if (!probe || probe.step() != SQLITE_ROW) {
            code = sqlite3_extended_errcode(db);
            systemError = sqlite3_system_errno(db);
        }
    } else if (db) {
        code = sqlite3_extended_errcode(db);
        systemError = sqlite3_system_errno(db);
    }
    if (code != SQLITE_OK) {
        if (folderError != 0) {
            code = SQLITE_CANTOPEN;
            systemError = folderError;
        }
        HistoryKeeping failure = failureOf(code, systemError,
                                           db && folderError == 0 ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        failure.obstacle = HistoryKeeping::obstacleOfOpening(code, systemError);
        sqlite3_close(db);
        // A file that is no database is left untouched and the run goes on
        // without history; anything else is tried again by the calls that
        // follow. Either is told once, by this line, and the views say it.
        if (!again)
            Console::printLine(QStringLiteral("Error opening database at ") + m_dbPath);
        m_toldNotKept = true;
        if (failure.obstacle == HistoryKeeping::Obstacle::notOpened)
            m_failedOpenAt.reset();
        else
            m_failedOpenAt = Clock::shared().uptime();
        if (again)
            setKeeping(std::move(failure));
        else
            m_keeping = std::move(failure);
        return;
    }
    m_db = db;
    m_failedOpenAt.reset();
    if (again)
        sqlite3_busy_timeout(m_db, 3000);
    if (m_setUp)
        m_setUp(m_db);

    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    // In write-ahead mode a commit then needs no disk flush of its own; the
    // file stays consistent and a crash of the program loses nothing written.
    sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    // Week- and month-long reads map the file instead of copying its pages.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr);

    // The repair and the migrations run as at any start.
    const HistoryKeeping before = m_keeping;
    prepareSchema();
    if (again) {
        // What the file holds can be read now: the views over it read it
        // again, once, also where the keeping is what it was.
        if (m_keeping == before)
            Q_EMIT m_keepingNotifier->changed(m_keeping);
        Q_EMIT m_keepingNotifier->opened();
    }
}
