#include "HistoryTestSupport.h"
#include "support/DiskLimit.h"
#include "support/FullDisk.h"

#include <QFile>
#include <QSignalSpy>
#include <atomic>
#include <cerrno>
#include <thread>
#include <unistd.h>

using historytest::RawDatabase;
using historytest::StoreTest;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every call of a store without a database gives its empty result, silently.
void expectEmptyAnswers(DatabaseManager& store)
{
    testing::internal::CaptureStdout();
    store.insertSnapshot(1, 2, 3, 4, 5, 6, MemoryPressureLevel::normal, QStringLiteral("Nominal"), 50, true,
                         QStringLiteral("a"), 1, QStringLiteral("b"), 1, QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(store.startSession(QStringLiteral("x")));
    EXPECT_FALSE(store.isRecording());
    store.insertSessionSample(1, 2, 3, 4, 5, 6, MemoryPressureLevel::normal, {}, {}, 0);
    store.stopSession();
    store.pruneOldRecords();
    EXPECT_TRUE(store.fetchHistory().empty());
    EXPECT_TRUE(store.fetchMetricValues(QStringLiteral("cpu_usage"), 3600).empty());
    EXPECT_FALSE(store.averageCPU(3600));
    EXPECT_TRUE(store.allSessions().empty());
    EXPECT_TRUE(store.fetchSessionSamples(1).empty());
    EXPECT_EQ(store.exportSessionCSV(1), QStringLiteral("No data"));
    EXPECT_FALSE(store.weeklyStats(604800));
    EXPECT_TRUE(store.detectTrends().empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A metrics row as the sampling stores it.
void insertRowInto(DatabaseManager& store, int64_t at, double cpu)
{
    store.insertSnapshot(cpu, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {}, {}, 0,
                         {}, 0, QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
}

} // namespace

class DatabaseFailure : public StoreTest {
protected:
    std::string notKeptLine() const
    {
        return ("History cannot be kept in " + path()
                + ": database or disk is full; it is recorded as soon as it can be written.\n").toStdString();
    }
};

TEST_F(DatabaseFailure, AFullDiskAtTheFirstStartIsToldOnceAndHistoryIsKeptOnceThereIsRoom)
{
    testsupport::DiskLimit disk;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    m_store = std::make_unique<DatabaseManager>(path(), disk.setUp(1));
    ASSERT_TRUE(store().isOpen());

    // While the disk is full, writes keep nothing and say nothing more, and
    // reads answer empty; only writes look at the tables again.
    const int looksAtOpen = disk.columnLooks();
    insertRow(kNow - 30, 10);
    insertRow(kNow - 20, 15);
    EXPECT_FALSE(store().startSession(QStringLiteral("while full")));
    EXPECT_FALSE(store().createIncident({ QDateTime::fromSecsSinceEpoch(kNow - 30, Qt::UTC) },
                                        QDateTime::fromSecsSinceEpoch(kNow - 20, Qt::UTC)));
    store().pruneOldRecords();
    const int looksAfterWrites = disk.columnLooks();
    EXPECT_GT(looksAfterWrites, looksAtOpen);
    EXPECT_TRUE(store().fetchHistory().empty());
    EXPECT_TRUE(store().allSessions().empty());
    EXPECT_TRUE(store().fetchIncidents().empty());
    EXPECT_FALSE(store().weeklyStats(604800));
    EXPECT_EQ(disk.columnLooks(), looksAfterWrites);
    EXPECT_EQ(store().historyKeeping(),
              (HistoryKeeping { HistoryKeeping::Obstacle::diskFull, QStringLiteral("database or disk is full") }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), notKeptLine());

    // Room again: the next write makes the tables and its row is kept, by
    // the same store.
    disk.makeRoom();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    insertRow(kNow - 10, 20);
    EXPECT_TRUE(store().historyKeeping().isKept());
    {
        RawDatabase raw(path());
        EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid;"),
                  (QStringList { "metrics_history", "sessions", "session_samples", "performance_incidents",
                                 "idx_metrics_ts", "idx_samples_session", "idx_incidents_started" }));
    }
    const auto history = store().fetchHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].cpuUsage, 20);
    const auto session = store().startSession(QStringLiteral("after"));
    ASSERT_TRUE(session);
    store().insertSessionSample(1, 2, 3, 4, 5, 6, MemoryPressureLevel::normal, {}, {}, 0);
    store().stopSession();
    EXPECT_EQ(store().fetchSessionSamples(*session).size(), 1u);
    EXPECT_TRUE(store().createIncident({ QDateTime::fromSecsSinceEpoch(kNow - 10, Qt::UTC) },
                                       QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC)));

    // Whole now: no later write looks at the tables again.
    const int looksWhole = disk.columnLooks();
    insertRow(kNow, 30);
    store().pruneOldRecords();
    EXPECT_EQ(disk.columnLooks(), looksWhole);
    EXPECT_EQ(store().fetchHistory().size(), 2u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DatabaseFailure, ADiskThatFillsWhileRunningIsToldOnceUntilRowsAreKeptAgain)
{
    testsupport::DiskLimit disk;
    m_store = std::make_unique<DatabaseManager>(path(), disk.setUp(1'000'000));
    insertRow(kNow - 500, 1);
    ASSERT_TRUE(store().historyKeeping().isKept());
    // The views hear of each change, once.
    QSignalSpy told(store().keepingNotifier(), &HistoryKeepingNotifier::changed);
    const auto lastTold = [&told] { return told.isEmpty() ? HistoryKeeping {} : told.last().at(0).value<HistoryKeeping>(); };

    for (int episode = 0; episode < 2; ++episode) {
        SCOPED_TRACE(episode);
        disk.fill();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // A page takes a few dozen rows: some fit, then each is refused.
        for (int i = 0; i < 200; ++i)
            insertRow(kNow - 400 + i, 2);
        const std::string refused = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(QByteArray::fromStdString(refused).startsWith("Could not insert row.\n"))
            << "no row was refused";
        EXPECT_EQ(QByteArray::fromStdString(refused).replace("Could not insert row.\n", ""), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), notKeptLine());
        EXPECT_EQ(store().historyKeeping().obstacle, HistoryKeeping::Obstacle::diskFull);
        EXPECT_EQ(told.size(), 2 * episode + 1);
        EXPECT_EQ(lastTold(), store().historyKeeping());

        disk.makeRoom();
        const size_t before = store().fetchHistory(3600).size();
        testing::internal::CaptureStdout();
        insertRow(kNow - 100, 3);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(store().fetchHistory(3600).size(), before + 1);
        EXPECT_TRUE(store().historyKeeping().isKept());
        EXPECT_EQ(told.size(), 2 * episode + 2);
        EXPECT_TRUE(lastTold().isKept());
    }
}

// A history that a run left by a clean quit, on a disk that is full at the
// next start: the start says once that the file could not be opened, and the
// store knows why in the system's words. It tries the file again at the calls
// that follow, every few seconds at most and silently, and opens it by itself
// once there is room: the crash repair and the migrations run as at a start,
// what was stored shows, the sampling's rows are kept, and the views hear it.
TEST_F(DatabaseFailure, AHistoryOnADiskFullAtTheStartIsOpenedOnceThereIsRoom)
{
    testsupport::SmallFileSystem disk("1m");
    if (!disk.mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    const QString file = disk.filePath(QStringLiteral("history.sqlite"));
    testsupport::leaveHistoryOnFullDisk(disk, file, [&](DatabaseManager& earlier) {
        for (int i = 0; i < 3; ++i)
            insertRowInto(earlier, kNow - 300 + 10 * i, 10 * i);
        ASSERT_TRUE(earlier.startSession(QStringLiteral("Night run")));
        for (int i = 0; i < 2; ++i) {
            m_clock.advance(2);
            earlier.insertSessionSample(1, 2, 3, 4, 5, 6, MemoryPressureLevel::normal, {}, {}, 0);
        }
        earlier.stopSession();
        const auto incident = earlier.createIncident({ QDateTime::fromSecsSinceEpoch(kNow - 290, Qt::UTC) },
                                                     QDateTime::fromSecsSinceEpoch(kNow - 280, Qt::UTC));
        ASSERT_TRUE(incident);
        earlier.endIncident(*incident, QDateTime::fromSecsSinceEpoch(kNow - 270, Qt::UTC));
        // What a crash left open, and a column that an older version lacked.
        RawDatabase raw(file);
        raw.exec(("INSERT INTO sessions (id, name, started_at) VALUES (9, 'cut short', " + QString::number(kNow - 60)
                  + "); INSERT INTO session_samples (session_id, timestamp) VALUES (9, " + QString::number(kNow - 50)
                  + "); ALTER TABLE performance_incidents DROP COLUMN dismissed_at;")
                     .toUtf8()
                     .constData());
    });

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    DatabaseManager store(file);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ("Error opening database at " + file + "\n").toStdString());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.historyKeeping(),
              (HistoryKeeping { HistoryKeeping::Obstacle::diskFull,
                                QStringLiteral("disk I/O error (No space left on device)") }));
    QSignalSpy changed(store.keepingNotifier(), &HistoryKeepingNotifier::changed);
    QSignalSpy opened(store.keepingNotifier(), &HistoryKeepingNotifier::opened);

    // Still full: every call answers empty, and nothing more is said.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_clock.advance(DatabaseManager::kOpenRetrySeconds);
        insertRowInto(store, m_clock.now().toSecsSinceEpoch(), 50);
        EXPECT_FALSE(store.startSession(QStringLiteral("while full")));
        EXPECT_TRUE(store.allSessions().empty());
        EXPECT_TRUE(store.fetchIncidents().empty());
    }
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.historyKeeping().obstacle, HistoryKeeping::Obstacle::diskFull);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // Room again: the file is not tried sooner than a few seconds after the
    // last attempt, then the next row opens it.
    disk.free();
    EXPECT_TRUE(store.allSessions().empty());
    EXPECT_FALSE(store.isOpen());
    m_clock.advance(DatabaseManager::kOpenRetrySeconds);
    insertRowInto(store, m_clock.now().toSecsSinceEpoch(), 60);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(store.isOpen());
    EXPECT_TRUE(store.historyKeeping().isKept());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed.at(0).at(0).value<HistoryKeeping>().isKept());
    EXPECT_EQ(opened.size(), 1);

    const auto history = store.fetchHistory(3600);
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history.back().cpuUsage, 60);
    const auto sessions = store.allSessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].name, QStringLiteral("Night run"));
    EXPECT_EQ(sessions[0].sampleCount, 2);
    EXPECT_EQ(sessions[1].name, QStringLiteral("cut short"));
    EXPECT_EQ(sessions[1].endedAt, QDateTime::fromSecsSinceEpoch(kNow - 50, Qt::UTC));
    const auto incidents = store.fetchIncidents();
    ASSERT_EQ(incidents.size(), 1u);
    EXPECT_FALSE(incidents[0].isDismissed());
    ASSERT_TRUE(store.startSession(QStringLiteral("after")));
    store.stopSession();
    EXPECT_EQ(store.allSessions().size(), 3u);
}

// A folder that cannot be made yet (a file system that may only be read) is
// the obstacle the views name; it is made, and the history with it, once it
// can be, by the first call a few seconds on: here, starting a session.
TEST_F(DatabaseFailure, AFolderThatCannotBeMadeYetIsMadeOnceItCanBe)
{
    testsupport::SmallFileSystem disk("1m");
    if (!disk.mounted() || !disk.setReadOnly(true))
        GTEST_SKIP() << "no file system of its own can be mounted here";
    const QString file = disk.filePath(QStringLiteral("data/com.corvanta.app/history.sqlite"));
    testing::internal::CaptureStdout();
    DatabaseManager store(file);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ("Error opening database at " + file + "\n").toStdString());
    EXPECT_EQ(store.historyKeeping(),
              (HistoryKeeping { HistoryKeeping::Obstacle::notWritable,
                                QStringLiteral("unable to open database file (Read-only file system)") }));
    m_clock.advance(DatabaseManager::kOpenRetrySeconds);
    EXPECT_FALSE(store.startSession(QStringLiteral("too soon")));
    EXPECT_FALSE(store.isOpen());

    ASSERT_TRUE(disk.setReadOnly(false));
    m_clock.advance(DatabaseManager::kOpenRetrySeconds);
    testing::internal::CaptureStdout();
    const auto session = store.startSession(QStringLiteral("once writable"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(session);
    EXPECT_TRUE(store.historyKeeping().isKept());
    store.stopSession();
    ASSERT_EQ(store.allSessions().size(), 1u);
    EXPECT_EQ(RawDatabase(file).scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index';"),
              QStringLiteral("3"));
}

// Another program holding the file at the start: the start waits for it as
// long as any call would, the later attempts do not wait, and the file is
// opened once it is free.
TEST_F(DatabaseFailure, AFileAnotherProgramHoldsIsOpenedOnceItIsFree)
{
    RawDatabase(path()).exec("CREATE TABLE other (x);");
    RawDatabase holder(path());
    sqlite3_busy_timeout(holder.handle(), 0);
    holder.exec("BEGIN EXCLUSIVE;");
    testing::internal::CaptureStdout();
    DatabaseManager store(path());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ("Error opening database at " + path() + "\n").toStdString());
    EXPECT_EQ(store.historyKeeping(),
              (HistoryKeeping { HistoryKeeping::Obstacle::inUse, QStringLiteral("database is locked") }));

    holder.exec("COMMIT;");
    m_clock.advance(DatabaseManager::kOpenRetrySeconds);
    EXPECT_TRUE(store.fetchHistory().empty());
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.historyKeeping().isKept());
    EXPECT_EQ(RawDatabase(path()).scalar("PRAGMA journal_mode;"), QStringLiteral("wal"));
}

// What a failed call means for the history: the system's word decides a
// failing write of the disk; a failure of the file's shape is no obstacle.
TEST(HistoryKeepingObstacle, FollowsTheCodeAndTheSystemsError)
{
    using O = HistoryKeeping::Obstacle;
    const struct {
        int code;
        int systemError;
        O obstacle;
    } cases[] = {
        { SQLITE_FULL, 0, O::diskFull },
        { SQLITE_IOERR_WRITE, ENOSPC, O::diskFull },
        { SQLITE_IOERR_SHMSIZE, EDQUOT, O::diskFull },
        { SQLITE_CANTOPEN, EROFS, O::notWritable },
        { SQLITE_IOERR_FSYNC, EIO, O::diskError },
        { SQLITE_READONLY, 0, O::notWritable },
        { SQLITE_BUSY, 0, O::inUse },
        { SQLITE_LOCKED_SHAREDCACHE, 0, O::inUse },
        { SQLITE_ERROR, ENOSPC, O::none }, // "no such table", "duplicate column name"
        { SQLITE_CONSTRAINT_TRIGGER, 0, O::none },
        { SQLITE_CORRUPT, 0, O::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryKeeping::obstacleOf(c.code, c.systemError), c.obstacle) << c.code << " " << c.systemError;

    // A file that could not be opened: the same where it may pass; a file
    // that is no database, or a path that cannot lead to one, stays so.
    const struct {
        int code;
        int systemError;
        O obstacle;
    } openings[] = {
        { SQLITE_IOERR_SHMSIZE, ENOSPC, O::diskFull },
        { SQLITE_CANTOPEN, EROFS, O::notWritable },
        { SQLITE_CANTOPEN, EACCES, O::notWritable },
        { SQLITE_BUSY, 0, O::inUse },
        { SQLITE_IOERR_READ, EIO, O::diskError },
        { SQLITE_NOTADB, 0, O::notOpened },
        { SQLITE_CORRUPT, 0, O::notOpened },
        { SQLITE_CANTOPEN, ENOTDIR, O::notOpened },
        { SQLITE_CANTOPEN, EISDIR, O::notOpened },
        { SQLITE_IOERR_READ, EISDIR, O::notOpened },
        { SQLITE_CANTOPEN, ENAMETOOLONG, O::notOpened },
    };
    for (const auto& c : openings)
        EXPECT_EQ(HistoryKeeping::obstacleOfOpening(c.code, c.systemError), c.obstacle)
            << c.code << " " << c.systemError;
}

TEST_F(DatabaseFailure, UnopenablePathRunsWithoutHistory)
{
    writeFile(m_dir.filePath(QStringLiteral("plain-file")), "not a folder");
    const QString unopenable = m_dir.filePath(QStringLiteral("plain-file/history.sqlite"));
    testing::internal::CaptureStdout();
    DatabaseManager store(unopenable);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ("Error opening database at " + unopenable + "\n").toStdString());
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.historyKeeping().obstacle, HistoryKeeping::Obstacle::notOpened);
    expectEmptyAnswers(store);

    // Not an obstacle that passes: the path is not tried again in this run,
    // even once it could lead to a file.
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("plain-file"))));
    m_clock.advance(DatabaseManager::kOpenRetrySeconds);
    expectEmptyAnswers(store);
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(QFile::exists(unopenable));
}

TEST_F(DatabaseFailure, CorruptFileIsReportedAndLeftUntouched)
{
    // A file that is no database at all, and a database whose schema page is damaged.
    QByteArray damaged;
    {
        DatabaseManager healthy(m_dir.filePath(QStringLiteral("healthy.sqlite")));
        healthy.insertSnapshot(1, 2, 3, 4, 5, 6, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {}, {},
                               0, {}, 0, QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC));
    }
    {
        RawDatabase raw(m_dir.filePath(QStringLiteral("healthy.sqlite")));
        raw.exec("PRAGMA journal_mode = DELETE;"); // everything into the main file
    }
    damaged = readFile(m_dir.filePath(QStringLiteral("healthy.sqlite")));
    ASSERT_GT(damaged.size(), 4096);
    for (int i = 100; i < 4096; ++i) // page 1 below the file header: the schema table
        damaged[i] = static_cast<char>(0xA5);

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "garbage", QByteArray(8192, 'x') },
        { "damaged schema", damaged },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = m_dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".sqlite"));
        writeFile(file, c.bytes);
        testing::internal::CaptureStdout();
        DatabaseManager store(file);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ("Error opening database at " + file + "\n").toStdString());
        EXPECT_FALSE(store.isOpen());
        EXPECT_EQ(store.historyKeeping().obstacle, HistoryKeeping::Obstacle::notOpened);
        expectEmptyAnswers(store);
        EXPECT_EQ(readFile(file), c.bytes);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));

        // Not an obstacle that passes: the file is not tried again in this
        // run, even once a sound database has taken its place.
        writeFile(file, readFile(m_dir.filePath(QStringLiteral("healthy.sqlite"))));
        m_clock.advance(DatabaseManager::kOpenRetrySeconds);
        expectEmptyAnswers(store);
        EXPECT_FALSE(store.isOpen());
        EXPECT_EQ(store.historyKeeping().obstacle, HistoryKeeping::Obstacle::notOpened);
    }
}

TEST_F(DatabaseFailure, ReadOnlyFileKeepsItsHistoryReadable)
{
    insertRow(kNow - 20, 10);
    insertRow(kNow - 10, 20);
    closeStore();
    {
        RawDatabase raw(path());
        raw.exec("PRAGMA journal_mode = DELETE;");
    }
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (geteuid() == 0) {
        // Permissions do not bind the super-user: mark the file format itself
        // as one this library may read but not write.
        QByteArray bytes = readFile(path());
        bytes[18] = 3;
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeFile(path(), bytes);
    }
    const QByteArray before = readFile(path());

    testing::internal::CaptureStdout();
    store();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(store().isOpen());
    ASSERT_EQ(store().fetchHistory().size(), 2u);
    EXPECT_EQ(*store().averageCPU(3600), 15);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    insertRow(kNow, 30);
    insertRow(kNow + 10, 40);
    EXPECT_FALSE(store().startSession(QStringLiteral("x")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not insert row.\nCould not insert row.\n");
    // A file that may only be read stays so for the run: no promise of later.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ("History cannot be kept in " + path() + ": attempt to write a readonly database.\n").toStdString());
    EXPECT_EQ(store().historyKeeping().obstacle, HistoryKeeping::Obstacle::notWritable);
    EXPECT_EQ(store().fetchHistory().size(), 2u);
    closeStore();
    EXPECT_EQ(readFile(path()), before);
}

TEST_F(DatabaseFailure, FailedInsertIsReportedAndLaterInsertsStillWork)
{
    store();
    RawDatabase(path()).exec("CREATE TRIGGER refuse BEFORE INSERT ON metrics_history WHEN NEW.cpu_usage < 0 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    testing::internal::CaptureStdout();
    insertRow(kNow - 2, 10);
    insertRow(kNow - 1, -1);
    insertRow(kNow, 30);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not insert row.\n");
    const auto history = store().fetchHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].cpuUsage, 10);
    EXPECT_EQ(history[1].cpuUsage, 30);
}

TEST_F(DatabaseFailure, FailedPruneOfMetricsIsReportedAndTheRestStillRuns)
{
    store();
    insertRow(kNow - 40 * 86400, 10);
    {
        RawDatabase raw(path());
        raw.exec("CREATE TRIGGER keep BEFORE DELETE ON metrics_history BEGIN SELECT RAISE(ABORT, 'kept'); END;"
                 "INSERT INTO sessions (name, started_at, ended_at) VALUES ('old', 1000, 2000);"
                 "INSERT INTO performance_incidents (started_at, detected_at, ended_at, kind, severity, created_at) "
                 "VALUES (1000, 1010, 2000, 'cpu', 1, 1010);");
    }
    testing::internal::CaptureStdout();
    store().pruneOldRecords();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not delete old rows.\n");
    RawDatabase raw(path());
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM metrics_history;"), QStringLiteral("1"));
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM sessions;"), QStringLiteral("0"));
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM performance_incidents;"), QStringLiteral("0"));
}

TEST_F(DatabaseFailure, CallsFromSeveralThreadsAreSerialised)
{
    store();
    constexpr int kThreads = 4;
    constexpr int kRowsEach = 150;
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    testing::internal::CaptureStdout();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) { }
            for (int i = 0; i < kRowsEach; ++i) {
                insertRow(kNow - 1000 + i, t * 1000 + i);
                if (t == 0) {
                    if (store().startSession(QStringLiteral("s"))) {
                        store().insertSessionSample(1, 1, 1, 1, 1, 1, MemoryPressureLevel::normal, {}, {}, 0);
                        store().stopSession();
                    }
                } else {
                    store().isRecording();
                    store().fetchHistory(600);
                    store().weeklyStats(3600);
                }
            }
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(store().fetchHistory(3600).size(), static_cast<size_t>(kThreads * kRowsEach));
    EXPECT_EQ(store().allSessions().size(), static_cast<size_t>(kRowsEach));
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT COUNT(*) FROM session_samples;"), QString::number(kRowsEach));
}
