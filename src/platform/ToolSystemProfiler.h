#pragma once

#include "platform/SystemProfiler.h"

#include <QString>

class ChildProcess;

// A system profiler that is an executable: run through the child-process
// runner with the watchdog as its time-out.
class ToolSystemProfiler final : public SystemProfiler {
public:
    ToolSystemProfiler(QString executable, ChildProcess& runner);

    std::optional<QByteArray> report(const QStringList& arguments, std::chrono::milliseconds watchdog) override;

    static constexpr qint64 kOutputCap = 32 * 1024 * 1024;

private:
    QString m_executable;
    ChildProcess& m_runner;
};
