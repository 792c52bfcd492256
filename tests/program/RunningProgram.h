#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sqlite3.h>
#include <sys/types.h>

// The first row of a query's first column; empty when there is none.
inline QString firstValue(const QString& path, const char* sql)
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

    // Rows of metric history stored so far.
    int historyRows() const
    {
        return QFile::exists(databasePath())
            ? firstValue(databasePath(), "SELECT COUNT(*) FROM metrics_history;").toInt()
            : 0;
    }

    // Waits (30 s at most) until it has stored a row of history, then asks it
    // to stop, as a session's end does; false when it stopped or stored
    // nothing first.
    bool keepsHistoryThenStops()
    {
        const QDeadlineTimer started(30000);
        while (historyRows() < 1 && !started.hasExpired() && m_process.state() == QProcess::Running)
            QThread::msleep(50);
        const bool kept = historyRows() >= 1;
        if (m_process.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        return kept;
    }

    QTemporaryDir m_home;
    QProcess m_process;
};
