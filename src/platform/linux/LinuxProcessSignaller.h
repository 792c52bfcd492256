#pragma once

#include "platform/ProcessSignaller.h"

#include <mutex>

// POSIX kill() for signals; the live process's name and start time read as
// the process list reads them (LinuxProcessSource: stat, and for a name the
// kernel cut short the command line or executable), so that a listed name
// compares with the live one like with like. Identifiers of 1 and below, and
// those outside the range of a pid_t, are never signalled.
class LinuxProcessSignaller final : public ProcessSignaller {
public:
    explicit LinuxProcessSignaller(QString root = QStringLiteral("/"));

    std::int64_t ownPid() const override;
    std::optional<LiveProcess> inspect(std::int64_t pid) override;
    int sendSignal(std::int64_t pid, int signal) override;

private:
    QString m_root;
};
