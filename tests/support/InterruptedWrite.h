#pragma once

#include "platform/WholeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A whole-file write of `path` cut short: a child process starts it and is
// stopped part-way, its copy beside the file written in part and held as a
// write in progress holds it. end() kills the child, as the user's kill or a
// power cut would: the copy stays behind, held by nothing. The copy is looked
// for in `copyFolder`, by default the folder of `path`.
class InterruptedWrite {
public:
    explicit InterruptedWrite(const QString& path, const QString& copyFolder = {})
    {
        const QDir folder = copyFolder.isEmpty() ? QFileInfo(path).absoluteDir() : QDir(copyFolder);
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        // The child draws its copy's letters from this process's generator:
        // moved on, so that no two children draw the same.
        QRandomGenerator::global()->generate();
        m_child = ::fork();
        if (m_child == 0) {
            // The file may grow to a few bytes: the next write stops the child.
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, [](int) { ::raise(SIGSTOP); });
            WholeFile::write(path, QByteArray(64 * 1024, 'x'));
            ::_exit(0);
        }
        int status = 0;
        if (m_child < 0 || ::waitpid(m_child, &status, WUNTRACED) != m_child || !WIFSTOPPED(status)) {
            m_child = -1;
            return;
        }
        const QStringList after = folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        for (const QString& name : after)
            if (!before.contains(name))
                m_copy = folder.filePath(name);
    }
    ~InterruptedWrite() { end(); }
    InterruptedWrite(const InterruptedWrite&) = delete;
    InterruptedWrite& operator=(const InterruptedWrite&) = delete;

    // The copy it left; empty when the write could not be started.
    QString copyPath() const { return m_copy; }

    void end()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    QString m_copy;
};

// Sets the time `path` (not what a link leads to) was last changed to
// `seconds` ago.
inline bool changedAgo(const QString& path, int seconds)
{
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = std::time(nullptr) - seconds;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace testsupport
