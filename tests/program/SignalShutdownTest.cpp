#include "RunningProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

namespace {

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

// Log-out, Ctrl+C and a closed terminal end the program as its own quit
// does: history closed whole, preferences whole, a success status.
TEST(SignalShutdown, TerminationInterruptAndHangUpQuitCleanly)
{
    const std::pair<int, const char*> signalNumbers[] = { { SIGTERM, "SIGTERM" }, { SIGINT, "SIGINT" },
                                                          { SIGHUP, "SIGHUP" } };
    for (const auto& [signalNumber, name] : signalNumbers) {
        SCOPED_TRACE(name);
        RunningProgram program;
        // Whatever runs the tests may ignore some of them: the program
        // leaves an ignored signal so.
        program.m_process.setChildProcessModifier([] {
            for (const int number : { SIGTERM, SIGINT, SIGHUP })
                std::signal(number, SIG_DFL);
        });
        program.m_process.start();
        ASSERT_TRUE(program.m_process.waitForStarted(5000));
        // Running once its first history row is stored.
        const QDeadlineTimer started(30000);
        const auto rows = [&] { return program.historyRows(); };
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
        QFile preferences(program.m_home.filePath(QStringLiteral("config/com.corvanta.app/defaults.json")));
        ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
        QJsonParseError error {};
        EXPECT_TRUE(QJsonDocument::fromJson(preferences.readAll(), &error).isObject()) << error.errorString().toStdString();
        EXPECT_EQ(QDir(program.m_home.filePath(QStringLiteral("config/com.corvanta.app"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList { QStringLiteral("defaults.json") });
    }
}
