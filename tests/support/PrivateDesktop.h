#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Helpers that run a desktop's services for one test: a virtual X display and
// a notification server (the bus is testsupport::PrivateBus). Each one stops
// its child process when it goes.
namespace desktop {

// True when every program is installed.
bool havePrograms(const QStringList& programs);

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts the program; false when it does not start within the time-out.
    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // The first line it prints, or empty when none comes within the time-out.
    QString readFirstLine(int timeoutMilliseconds);
    void stop();

private:
    std::unique_ptr<QProcess> m_process;
};

class VirtualDisplay {
public:
    VirtualDisplay();
    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; } // ":N"

private:
    ChildProcess m_server;
    QString m_display;
};

// dunst on the given bus and display, reading markup in bodies.
class Dunst {
public:
    Dunst(const QString& busAddress, const QString& display);
    bool isRunning() const { return m_running; }

private:
    QTemporaryDir m_dir;
    ChildProcess m_process;
    bool m_running = false;
};

} // namespace desktop
