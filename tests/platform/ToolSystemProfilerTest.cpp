/*
 * Checks that ToolSystemProfiler returns the child's output only when the tool exited normally
 * with status 0, and that it passes the program path, arguments and timeout through unchanged. A
 * fake ChildProcess records each call and answers with a preset result. A plain ChildProcess
 * covers a path with no program behind it.
 */
#include "platform/ToolSystemProfiler.h"

#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the process runner. Each run call stores its inputs for the checks that follow and
// answers with whatever Result is in next, so a test sets next before calling report.
class FakeRunner final : public ChildProcess {
public:
    Result run(const QString& program, const QStringList& arguments, const Options& options) override
    {
        lastProgram = program;
        lastArguments = arguments;
        lastOptions = options;
        return next;
    }
    Result next;
    QString lastProgram;
    QStringList lastArguments;
    Options lastOptions;
};

} // namespace

TEST(ToolSystemProfiler, OnlyACleanExitGivesAReport)
{
    using Status = ChildProcess::Result::Status;
    FakeRunner runner;
    ToolSystemProfiler profiler(QStringLiteral("/opt/profiler"), runner);

    runner.next = { Status::exited, 0, "<plist/>" };
    const auto report = profiler.report({ QStringLiteral("SPStorageDataType"), QStringLiteral("-xml") },
                                        std::chrono::seconds(15));
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, QByteArray("<plist/>"));
    EXPECT_EQ(runner.lastProgram, QStringLiteral("/opt/profiler"));
    EXPECT_EQ(runner.lastArguments, (QStringList { QStringLiteral("SPStorageDataType"), QStringLiteral("-xml") }));
    EXPECT_EQ(runner.lastOptions.timeout, std::chrono::seconds(15));

    // Each of these results still carries output, some of it a complete plist, yet none is a clean
    // exit with 0, so none may yield a report. The status is printed on failure to tell the cases
    // apart.
    const ChildProcess::Result failures[] = {
        { Status::exited, 1, "<plist/>" },
        { Status::timedOut, -1, "<plist/>" },
        { Status::crashed, -1, "<plist/>" },
        { Status::outputTooLarge, -1, "<plist" },
        { Status::failedToStart, -1, {} },
    };
    for (const auto& failure : failures) {
        runner.next = failure;
        EXPECT_FALSE(profiler.report({}, std::chrono::seconds(12))) << static_cast<int>(failure.status);
    }
}

TEST(ToolSystemProfiler, AMissingToolGivesNothing)
{
    // A plain ChildProcess is used here, so launching a path that does not exist goes through the
    // real runner instead of a preset result.
    ChildProcess runner;
    ToolSystemProfiler profiler(QStringLiteral("/nonexistent/profiler"), runner);
    EXPECT_FALSE(profiler.report({ QStringLiteral("SPBluetoothDataType"), QStringLiteral("-xml") }, std::chrono::seconds(12)));
}
