/*
 * Tests ChildProcess::run on real system programs. It covers how arguments are passed, how exits
 * and start failures are reported, the timeout, the output cap, and calls through shared() from a
 * worker thread. Each test reads the status, exit code and captured standard output of the
 * returned Result.
 */
#include "platform/ChildProcess.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

using Status = ChildProcess::Result::Status;
using namespace std::chrono_literals;

TEST(ChildProcess, PassesArgumentsWithoutAShell)
{
    ChildProcess runner;
    // The semicolon, $(id) and * reach echo unchanged and are printed as given; a shell would have
    // run or expanded them.
    const auto result = runner.run(QStringLiteral("echo"), { QStringLiteral("a b;$(id)"), QStringLiteral("*") });
    EXPECT_EQ(result.status, Status::exited);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("a b;$(id) *\n"));
}

TEST(ChildProcess, ReportsExitStatusAndStartFailures)
{
    ChildProcess runner;
    const auto failed = runner.run(QStringLiteral("false"), {});
    EXPECT_EQ(failed.status, Status::exited);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.succeeded());

    // A missing path, an empty name and a directory all give failedToStart rather than an exit
    // code.
    for (const QString& program : { QStringLiteral("/nonexistent/tool"), QString(), QStringLiteral("/etc") }) {
        const auto missing = runner.run(program, {});
        EXPECT_EQ(missing.status, Status::failedToStart) << program.toStdString();
        EXPECT_FALSE(missing.succeeded());
    }
}

TEST(ChildProcess, EndsAChildThatRunsTooLong)
{
    ChildProcess runner;
    ChildProcess::Options options;
    options.timeout = 200ms;
    QElapsedTimer timer;
    timer.start();
    const auto result = runner.run(QStringLiteral("sleep"), { QStringLiteral("30") }, options);
    EXPECT_EQ(result.status, Status::timedOut);
    EXPECT_FALSE(result.succeeded());
    // Far below sleep's thirty seconds, so the child was ended at the timeout rather than waited
    // for.
    EXPECT_LT(timer.elapsed(), 10'000);
}

TEST(ChildProcess, CapsTheOutput)
{
    ChildProcess runner;
    ChildProcess::Options options;
    options.outputCap = 64 * 1024;
    // yes never stops on its own, so only the cap ends it, and the output is cut to exactly the
    // cap.
    const auto endless = runner.run(QStringLiteral("yes"), {}, options);
    EXPECT_EQ(endless.status, Status::outputTooLarge);
    EXPECT_EQ(endless.standardOutput.size(), options.outputCap);

    // Output larger than a pipe buffer but under the cap is read whole.
    options.outputCap = 4 * 1024 * 1024;
    const auto large = runner.run(QStringLiteral("head"), { QStringLiteral("-c"), QStringLiteral("1000000"),
                                                            QStringLiteral("/dev/zero") }, options);
    EXPECT_TRUE(large.succeeded());
    EXPECT_EQ(large.standardOutput.size(), 1000000);
}

TEST(ChildProcess, RunsOnAWorkerThread)
{
    // shared() is used from a QtConcurrent pool thread rather than the test's thread.
    auto future = QtConcurrent::run([] { return ChildProcess::shared().run(QStringLiteral("echo"), { QStringLiteral("hi") }); });
    const auto result = future.result();
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("hi\n"));
}
