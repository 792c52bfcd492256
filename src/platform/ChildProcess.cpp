/*
 * Runs an external program with a deadline and a cap on its captured standard output, and offers a
 * process-wide runner that can be replaced. run starts the child with no input and discarded
 * errors, and drains its output while it runs. When the cap or the deadline is hit it stops the
 * child and reports which through the result status.
 */
#include "platform/ChildProcess.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <algorithm>
#include <atomic>

namespace {

// Holds a runner set through setShared; while it is null, shared() hands out its own static
// instance.
std::atomic<ChildProcess*> g_installed { nullptr };

// Asks the child to end, then makes it.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // terminate gets 500 ms. A child still running after that is killed and waited on for up to
    // two seconds more.
    process.terminate();
    if (!process.waitForFinished(500)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

int remainingMs(const QDeadlineTimer& deadline)
{
    const qint64 left = deadline.remainingTime();
    // Clamped to between 0 and 60 seconds so the value fits an int wait. The loop waits again, so
    // a longer deadline is served in slices.
    return left < 0 ? 0 : static_cast<int>(std::min<qint64>(left, 60'000));
}

} // namespace

ChildProcess::Result ChildProcess::run(const QString& program, const QStringList& arguments, const Options& options)
{
    Result result;
    if (program.isEmpty())
        return result;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    const QDeadlineTimer deadline(options.timeout);
    process.start(QIODevice::ReadOnly);
    // Waits at least 1 ms, so an already spent deadline still gives the start one brief wait.
    if (!process.waitForStarted(std::max(remainingMs(deadline), 1))) {
        stop(process);
        result.status = Result::Status::failedToStart;
        return result;
    }

    // Read while it runs so that a large report cannot fill the pipe and
    // stall the child.
    for (;;) {
        result.standardOutput += process.readAllStandardOutput();
        // The child is stopped and the output is cut to exactly outputCap bytes before any more is
        // read.
        if (result.standardOutput.size() > options.outputCap) {
            stop(process);
            result.standardOutput.truncate(options.outputCap);
            result.status = Result::Status::outputTooLarge;
            return result;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        // The deadline is checked before each wait. If the child has closed its output but keeps
        // running, the read wait below returns at once and the code falls through to
        // waitForFinished instead of looping without pause.
        if (deadline.hasExpired()) {
            stop(process);
            // Output still in the pipe when the child is stopped is collected, then cut to the
            // cap.
            result.standardOutput += process.readAllStandardOutput();
            result.standardOutput.truncate(std::min<qint64>(result.standardOutput.size(), options.outputCap));
            result.status = Result::Status::timedOut;
            return result;
        }
        // Returns early when output arrives or the child ends.
        if (!process.waitForReadyRead(remainingMs(deadline)) && process.state() != QProcess::NotRunning
            && process.bytesAvailable() == 0 && !deadline.hasExpired()) {
            // The child closed its output but still runs: wait for its end.
            process.waitForFinished(remainingMs(deadline));
        }
    }

    // A crashed child reports no exit code.
    if (process.exitStatus() == QProcess::CrashExit) {
        result.status = Result::Status::crashed;
        return result;
    }
    result.status = Result::Status::exited;
    result.exitCode = process.exitCode();
    return result;
}

ChildProcess& ChildProcess::shared()
{
    if (ChildProcess* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static ChildProcess system;
    return system;
}

void ChildProcess::setShared(ChildProcess* runner)
{
    g_installed.store(runner, std::memory_order_release);
}
