/*
 * Runs the profiler executable through a child-process runner, with the watchdog as the time-out
 * and kOutputCap as the output cap. The runner is held by reference, so it must outlive this
 * profiler.
 */
#include "platform/ToolSystemProfiler.h"

#include "platform/ChildProcess.h"

ToolSystemProfiler::ToolSystemProfiler(QString executable, ChildProcess& runner)
    : m_executable(std::move(executable))
    , m_runner(runner)
{
}

std::optional<QByteArray> ToolSystemProfiler::report(const QStringList& arguments, std::chrono::milliseconds watchdog)
{
    ChildProcess::Options options;
    options.timeout = watchdog;
    options.outputCap = kOutputCap;
    ChildProcess::Result result = m_runner.run(m_executable, arguments, options);
    // A run the runner counts as failed yields none, not partial output.
    if (!result.succeeded())
        return std::nullopt;
    return std::move(result.standardOutput);
}
