#include "RunningProgram.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A display number that no X server listens on, by path or abstract socket.
QString unusedDisplay()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int n = 97;; ++n) {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
        const bool taken = QFile::exists(QString::fromLatin1(socket))
            || listening.contains(socket + '\n') || listening.contains(socket + ' ');
        if (!taken)
            return QStringLiteral(":") + QString::number(n);
    }
}

} // namespace

TEST(DisplayFallback, ADisplayThatCannotBeOpenedIsNamedAndNeverAborts)
{
    const QString display = unusedDisplay();
    const struct {
        const char* name;
        QString qpaPlatform; // empty: not set
        bool runsOn;
        QString line;
    } cases[] = {
        // As with no display: it runs on, sampling and keeping history.
        { "nothing chosen", {}, true, QStringLiteral("Cannot open display ") + display + QStringLiteral(": running without a display\n") },
        // The user asked for X11 alone: a clean failure.
        { "X11 chosen", QStringLiteral("xcb"), false, QStringLiteral("Cannot open display ") + display + QStringLiteral("\n") },
        // A platform that cannot start at all: named, never an abort.
        { "no such platform", QStringLiteral("nosuchplatform"), false,
          QStringLiteral("Could not start the display platform nosuchplatform\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningProgram program;
        QProcessEnvironment environment = program.m_process.processEnvironment();
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!c.qpaPlatform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), c.qpaPlatform);
        environment.insert(QStringLiteral("DISPLAY"), display);
        program.m_process.setProcessEnvironment(environment);
        program.m_process.start();
        ASSERT_TRUE(program.m_process.waitForStarted(5000));

        if (c.runsOn) {
            ASSERT_TRUE(program.keepsHistoryThenStops());
        }
        ASSERT_TRUE(program.m_process.waitForFinished(30000));
        EXPECT_EQ(program.m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.m_process.exitCode(), c.runsOn ? 0 : 1);
        const QString out = QString::fromLocal8Bit(program.m_process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.m_process.readAllStandardError());
        // One line names the display, and nothing follows it: no notification
        // service is asked for without a display.
        EXPECT_EQ(out.toStdString(), c.line.toStdString());
        EXPECT_FALSE(err.contains(QStringLiteral("einstall"))) << err.toStdString();
    }
}

TEST(DisplayFallback, TheArgumentsLeftAsideAreNamedBeforeTheMissingDisplay)
{
    const QString display = unusedDisplay();
    RunningProgram program;
    QProcessEnvironment environment = program.m_process.processEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    program.m_process.setProcessEnvironment(environment);
    // Both lines in the order they were written.
    program.m_process.setProcessChannelMode(QProcess::MergedChannels);
    program.m_process.setArguments({ QStringLiteral("--bogus") });
    program.m_process.start();
    ASSERT_TRUE(program.m_process.waitForStarted(5000));
    ASSERT_TRUE(program.keepsHistoryThenStops());
    ASSERT_TRUE(program.m_process.waitForFinished(30000));
    EXPECT_EQ(program.m_process.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(program.m_process.readAll()).toStdString(),
              ("corvanta: ignoring unknown argument '--bogus'\nCannot open display " + display
               + QStringLiteral(": running without a display\n"))
                  .toStdString());
}
