/*
 * Runs the program as a child process through RunningProgram and checks how it handles its command
 * line. Help is printed and the program ends without starting its monitor. Arguments it does not
 * know are named on standard error and otherwise ignored. Qt's own options, such as -platform,
 * still take effect. Each test sets the process's arguments, waits with fixed time limits and,
 * once the process ends, reads its exit code and both output streams.
 */
#include "RunningProgram.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// exitCode stays -1 when the process did not exit normally. startedTheMonitor is true when the
// database file exists after the run.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
    bool startedTheMonitor = false;
};

// Runs the program with `arguments` until it ends on its own.
Finished runToEnd(const QStringList& arguments)
{
    RunningProgram program;
    program.m_process.setArguments(arguments);
    program.m_process.start();
    Finished result;
    // If the process does not start within 5 s or finish within 30 s, it is killed and waited for,
    // so its output can still be read. The test is marked failed and goes on to report.
    if (!program.m_process.waitForStarted(5000) || !program.m_process.waitForFinished(30000)) {
        program.m_process.kill();
        program.m_process.waitForFinished(5000);
        ADD_FAILURE() << "it did not end on its own";
    }
    result.exitCode = program.m_process.exitStatus() == QProcess::NormalExit ? program.m_process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(program.m_process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(program.m_process.readAllStandardError());
    // The database file existing is taken as the sign that the monitor ran.
    result.startedTheMonitor = QFile::exists(program.databasePath());
    return result;
}

} // namespace

TEST(CommandLine, HelpIsPrintedAndNothingStarts)
{
    // The third list puts --help after Qt's -platform pair and the program's own --open-center, so
    // help still wins with other options around it.
    for (const QStringList& arguments : { QStringList { QStringLiteral("--help") }, QStringList { QStringLiteral("-h") },
                                          // Qt's options and the program's own around it.
                                          QStringList { QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                        QStringLiteral("--open-center"), QStringLiteral("--help") } }) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Finished run = runToEnd(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: corvanta [--open-center]\n"))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("  --open-center  "))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("  -h, --help  "))) << run.out.toStdString();
        // Standard error must be empty: printing help is not an error.
        EXPECT_EQ(run.err.toStdString(), "");
        EXPECT_FALSE(run.startedTheMonitor);
    }
}

TEST(CommandLine, AnArgumentThatIsNotTheProgramsNorQtsIsNamedAndLeftAside)
{
    // Each run puts one line on standard error. A single unknown argument is named alone; several
    // are listed in order in one line, while the Qt and program options beside them are not
    // listed.
    const struct {
        QStringList arguments;
        const char* said;
    } cases[] = {
        { { QStringLiteral("--bogus") }, "corvanta: ignoring unknown argument '--bogus'\n" },
        { { QStringLiteral("stray") }, "corvanta: ignoring unknown argument 'stray'\n" },
        { { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--open-center"),
            QStringLiteral("-x"), QStringLiteral("center") },
          "corvanta: ignoring unknown arguments '-x', 'center'\n" },
        // Escaped, and the line kept short: the first five named, the others counted.
        { { QStringLiteral("\u202Eevil"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
            QStringLiteral("6"), QStringLiteral("7") },
          "corvanta: ignoring unknown arguments '\\u202eevil', '2', '3', '4', '5' and 2 more\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // It starts as without them: sampling and keeping history.
        RunningProgram program;
        program.m_process.setArguments(c.arguments);
        program.m_process.start();
        ASSERT_TRUE(program.m_process.waitForStarted(5000));
        EXPECT_TRUE(program.keepsHistoryThenStops());
        ASSERT_TRUE(program.m_process.waitForFinished(30000));
        EXPECT_EQ(program.m_process.exitStatus(), QProcess::NormalExit);
        // Exit code 0: unknown arguments are reported but do not make the run fail.
        EXPECT_EQ(program.m_process.exitCode(), 0);
        // Standard error is compared whole, so the warning must be the only text there.
        EXPECT_EQ(QString::fromLocal8Bit(program.m_process.readAllStandardError()).toStdString(), c.said);
        // Standard output has only its own lines (it has no desktop services here).
        const QString out = QString::fromLocal8Bit(program.m_process.readAllStandardOutput());
        // The warning goes only to standard error.
        EXPECT_FALSE(out.contains(QStringLiteral("corvanta:"))) << out.toStdString();
    }
}

TEST(CommandLine, QtsOwnOptionsStillWork)
{
    // A platform that cannot start, unless -platform on the command line
    // chooses another one.
    RunningProgram program;
    QProcessEnvironment environment = program.m_process.processEnvironment();
    // If -platform on the command line were ignored, the program could not start on this platform
    // and the exit-code check would fail.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
    program.m_process.setProcessEnvironment(environment);
    // -reverse and -style Fusion are Qt's options too and must pass without a warning.
    program.m_process.setArguments({ QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse"),
                                     QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("--open-center") });
    program.m_process.start();
    ASSERT_TRUE(program.m_process.waitForStarted(5000));
    EXPECT_TRUE(program.keepsHistoryThenStops());
    ASSERT_TRUE(program.m_process.waitForFinished(30000));
    EXPECT_EQ(program.m_process.exitCode(), 0);
    // Only its own lines (it has no desktop services here); none turns an argument down.
    const QString out = QString::fromLocal8Bit(program.m_process.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QStringLiteral("corvanta:"))) << out.toStdString();
    // Empty standard error: none of these arguments was reported as unknown.
    EXPECT_EQ(QString::fromLocal8Bit(program.m_process.readAllStandardError()).toStdString(), "");
}
