// Starts of the built program against one temporary home, offscreen: the
// first runs, later starts hand their request over and leave.
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

constexpr int kStartUpMs = 20000;
// Far above the second a later start takes, so a loaded machine passes;
// a later start that ran the whole program would never end by itself.
constexpr int kLaterStartMs = 10000;

class Home {
public:
    Home()
    {
        for (const char* sub : { "config", "data", "cache", "runtime" })
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString runtime() const { return m_dir.filePath(QStringLiteral("runtime")); }
    QString database() const { return m_dir.filePath(QStringLiteral("data/com.corvanta.app/history.sqlite")); }

    // The program's environment: this home, offscreen, and the given bus
    // (none: an address where no bus listens).
    QProcessEnvironment environment(const QString& busAddress = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   busAddress.isEmpty() ? QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus"))
                                        : busAddress);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // The stored history rows' times, oldest first.
    std::vector<qint64> historyTimes() const
    {
        std::vector<qint64> times;
        if (!QFileInfo::exists(database()))
            return times;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT timestamp FROM metrics_history ORDER BY timestamp", -1, &statement,
                                   nullptr)
                == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW)
                    times.push_back(sqlite3_column_int64(statement, 0));
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return times;
    }
    std::size_t historyRows() const { return historyTimes().size(); }

    // One program stores a row at most every 10 s; two would store closer.
    void expectOneRowPerTenSeconds() const
    {
        const std::vector<qint64> times = historyTimes();
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], 10) << "rows " << i - 1 << " and " << i;
    }

private:
    QTemporaryDir m_dir;
};

QString program()
{
    return QStringLiteral(CORVANTA_BINARY_DIR) + QStringLiteral("/corvanta");
}

// A running program, killed when the test ends.
class Running {
public:
    Running(const QProcessEnvironment& env, const QStringList& arguments = {})
    {
        m_process.setProcessEnvironment(env);
        m_process.start(program(), arguments);
    }
    ~Running()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

struct Ended {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

Ended runLaterStart(const QProcessEnvironment& env, const QStringList& arguments = {})
{
    QProcess later;
    later.setProcessEnvironment(env);
    later.start(program(), arguments);
    Ended ended;
    ended.finished = QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, kLaterStartMs);
    if (!ended.finished) {
        later.kill();
        later.waitForFinished(5000);
        return ended;
    }
    ended.exitCode = later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    ended.output = later.readAllStandardOutput() + later.readAllStandardError();
    return ended;
}

bool waitUntil(const std::function<bool()>& condition, int ms = kStartUpMs)
{
    return QTest::qWaitFor(condition, ms);
}

} // namespace

TEST(OneProgramPerSession, LaterStartsHandOverAndLeaveWithoutSamplingOrStoring)
{
    ASSERT_TRUE(QFileInfo(program()).isExecutable());
    Home home;
    Running first(home.environment());
    // Up once it listens and has stored its first history row.
    ASSERT_TRUE(waitUntil([&] {
        return QFileInfo::exists(home.runtime() + QStringLiteral("/com.corvanta.app.socket")) && home.historyRows() >= 1;
    })) << "the first start did not come up";

    const struct {
        QStringList arguments;
        QByteArray output;
    } starts[] = {
        { {}, {} },
        { { QStringLiteral("--open-center") }, {} },
        // A launcher's own option is named and left aside; the request is handed over all the same.
        { { QStringLiteral("--launcher-option"), QStringLiteral("--open-center") },
          "corvanta: ignoring unknown argument '--launcher-option'\n" },
    };
    for (const auto& start : starts) {
        const Ended later = runLaterStart(home.environment(), start.arguments);
        EXPECT_TRUE(later.finished) << start.arguments.join(' ').toStdString();
        EXPECT_EQ(later.exitCode, 0);
        EXPECT_EQ(later.output, start.output);
    }
    // Nothing of the later starts reached the history.
    home.expectOneRowPerTenSeconds();
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(OneProgramPerSession, KilledProgramsLockNeverBlocksTheNextStart)
{
    Home home;
    const QString socket = home.runtime() + QStringLiteral("/com.corvanta.app.socket");
    {
        Running killed(home.environment());
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(socket) && home.historyRows() >= 1; }));
        killed.process().kill(); // SIGKILL: no clean-up of its own
        ASSERT_TRUE(killed.process().waitForFinished(5000));
    }
    EXPECT_TRUE(QFileInfo::exists(home.runtime() + QStringLiteral("/com.corvanta.app.lock")));

    Running next(home.environment());
    // It runs: it stores a row of its own.
    const std::size_t before = home.historyRows();
    ASSERT_TRUE(waitUntil([&] { return home.historyRows() > before; })) << "the next start did not run";
    const Ended later = runLaterStart(home.environment(), { QStringLiteral("--open-center") });
    EXPECT_TRUE(later.finished);
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_EQ(next.process().state(), QProcess::Running);
}

TEST(OneProgramPerSession, OnASessionBusTheLaterStartLeavesToo)
{
    testsupport::PrivateBus bus(testsupport::PrivateBus::Policy::Session);
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    Home home;
    Running first(home.environment(bus.address()));
    QDBusConnection probe = bus.connect(QStringLiteral("probe"));
    ASSERT_TRUE(waitUntil([&] {
        return probe.interface()->isServiceRegistered(QStringLiteral("com.corvanta.app")).value() && home.historyRows() >= 1;
    }));
    const Ended later = runLaterStart(home.environment(bus.address()), { QStringLiteral("--open-center") });
    EXPECT_TRUE(later.finished);
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_EQ(later.output, QByteArray());
    home.expectOneRowPerTenSeconds();
}
