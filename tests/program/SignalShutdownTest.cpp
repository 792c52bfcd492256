#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

namespace {

// The built program, started offscreen on folders of its own.
class RunningProgram {
public:
    RunningProgram()
    {
        QDir home(m_home.path());
        for (const char* folder : { "config", "data", "cache", "runtime" })
            home.mkpath(QLatin1String(folder));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No desktop services: the program runs on without them.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(CORVANTA_EXECUTABLE));
    }

    QString databasePath() const
    {
        return m_home.filePath(QStringLiteral("data/com.corvanta.app/history.sqlite"));
    }

    QTemporaryDir m_home;
    QProcess m_process;
};

// The first row of a query's first column; empty when there is none.
QString firstValue(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

QString integrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

} // namespace

TEST(SignalShutdown, TerminationAndInterruptQuitCleanly)
{
    for (const int signalNumber : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        RunningProgram program;
        program.m_process.start();
        ASSERT_TRUE(program.m_process.waitForStarted(5000));
        // Running once its first history row is stored.
        const QDeadlineTimer started(30000);
        const auto rows = [&] {
            return QFile::exists(program.databasePath())
                ? firstValue(program.databasePath(), "SELECT COUNT(*) FROM metrics_history;").toInt()
                : 0;
        };
        while (rows() < 1 && !started.hasExpired() && program.m_process.state() == QProcess::Running)
            QThread::msleep(50);
        ASSERT_GE(rows(), 1);

        ::kill(static_cast<pid_t>(program.m_process.processId()), signalNumber);
        ASSERT_TRUE(program.m_process.waitForFinished(1000)) << "ended within a second";
        EXPECT_EQ(program.m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.m_process.exitCode(), 0);
        // Closed: the write-ahead log was folded back and removed.
        EXPECT_FALSE(QFile::exists(program.databasePath() + QStringLiteral("-wal")));
        EXPECT_EQ(integrityCheck(program.databasePath()), QStringLiteral("ok"));
    }
}
