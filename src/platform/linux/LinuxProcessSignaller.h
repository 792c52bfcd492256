#pragma once

#include "platform/ProcessSignaller.h"

#include <mutex>

// POSIX kill() for signals; <root>/proc/<pid>/comm and stat for the live
// process's name and start time. Identifiers of 1 and below, and those
// outside the range of a pid_t, are never signalled.
class LinuxProcessSignaller final : public ProcessSignaller {
public:
    explicit LinuxProcessSignaller(QString root = QStringLiteral("/"));

    std::int64_t ownPid() const override;
    std::optional<LiveProcess> inspect(std::int64_t pid) override;
    int sendSignal(std::int64_t pid, int signal) override;

private:
    QString m_root;
};
