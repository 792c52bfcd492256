#pragma once

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <optional>

// The system profiler tool: prints reports on the machine's hardware as
// property lists. Not every system has one.
class SystemProfiler {
public:
    virtual ~SystemProfiler() = default;

    // Runs the tool with these arguments and returns what it printed, or
    // none when there is no tool, it could not start, did not exit with
    // status 0, or was still running when the watchdog ran out and ended it.
    virtual std::optional<QByteArray> report(const QStringList& arguments, std::chrono::milliseconds watchdog) = 0;

    // The running system's profiler; tests may install their own (nullptr
    // restores it).
    static SystemProfiler& shared();
    static void setShared(SystemProfiler* profiler);
};
