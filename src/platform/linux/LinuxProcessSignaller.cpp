#include "platform/linux/LinuxProcessSignaller.h"

#include "platform/linux/LinuxProcessSource.h"

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

LinuxProcessSignaller::LinuxProcessSignaller(QString root)
    : m_root(std::move(root))
{
}

std::int64_t LinuxProcessSignaller::ownPid() const
{
    return static_cast<std::int64_t>(::getpid());
}

std::optional<ProcessSignaller::LiveProcess> LinuxProcessSignaller::inspect(std::int64_t pid)
{
    // A fresh source each time: inspection is rare and must not share
    // buffers with a scan running on another thread.
    LinuxProcessSource source(m_root);
    const auto reading = source.read(pid);
    // A process that has ended but is not yet reaped still has its entry,
    // and kill() on it succeeds without any effect: it is not running.
    if (!reading || (reading->task && reading->task->ended))
        return std::nullopt;
    LiveProcess live;
    live.name = ProcessSource::listedName(pid, reading->name);
    live.startTime = reading->task ? reading->task->startTime : 0;
    return live;
}

int LinuxProcessSignaller::sendSignal(std::int64_t pid, int signal)
{
    if (pid <= 1 || pid > std::numeric_limits<pid_t>::max())
        return pid <= 1 ? EPERM : ESRCH;
    if (::kill(static_cast<pid_t>(pid), signal) == 0)
        return 0;
    return errno;
}
