#pragma once

#include "support/Fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// While it lives, no file this process writes may grow past `bytes`: a write
// beyond that fails (EFBIG) as one does on a full disk. The signal the kernel
// would send for it is ignored meanwhile. Files that are larger already stay
// as they are and can be read.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_saved {};
    void (*m_savedHandler)(int) = SIG_DFL;
};

// A small file system of its own (64 KiB of memory unless told, as tmpfs
// reads `size`: "1m"), where the machine lets the test mount one: mounted()
// says whether it did. fill() takes all the room that is left, free() gives
// it back; setReadOnly() makes it one that may only be read, or writable again.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QByteArray& size = "64k")
    {
        if (!m_dir.isValid())
            return;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            QByteArray("size=" + size + ",mode=0700").constData())
            == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    void fill()
    {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), block.size()) > 0) { }
        // Down to the last byte: what is left of a block.
        while (::write(fd, "x", 1) > 0) { }
        ::close(fd);
    }
    void free() { QFile::remove(fillerPath()); }
    bool setReadOnly(bool readOnly)
    {
        return m_mounted
            && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0), nullptr)
                == 0;
    }

private:
    QString fillerPath() const { return m_dir.filePath(QStringLiteral(".filler")); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// A configuration home (XDG_CONFIG_HOME) on a SmallFileSystem of its own,
// with its autostart folder made, where the machine lets the test mount one:
// mounted() says whether it did. The other XDG folders are temporary ones.
class SmallConfigHome {
public:
    SmallConfigHome()
    {
        if (!m_disk.mounted())
            return;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_disk.path()));
        QDir().mkpath(m_disk.filePath(QStringLiteral("autostart")));
    }

    bool mounted() const { return m_disk.mounted(); }
    SmallFileSystem& disk() { return m_disk; }

private:
    TemporaryXdgHome m_home;
    SmallFileSystem m_disk;
};

} // namespace testsupport
