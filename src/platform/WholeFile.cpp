#include "platform/WholeFile.h"

#include "common/SystemError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString describe(int error)
{
    return SystemError::text(error);
}

// The file that `path` leads to through links, which need not exist yet.
// Followed as far as the kernel would follow them.
QByteArray followLinks(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target - 1);
        if (length <= 0)
            return path;
        QByteArray next(target, length);
        if (!next.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            next.prepend(slash < 0 ? QByteArray() : path.left(slash + 1));
        }
        path = std::move(next);
    }
    return path;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A new file beside `target` under a name nothing has, opened for writing:
// the file's own name (cut where it would make too long a name) and six
// random letters or digits. Made with 0666 so that the umask applies as it
// would to any new file.
int createBeside(const QByteArray& target, QByteArray* name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr qsizetype kLongestName = NAME_MAX - 7;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray stem = target.mid(slash + 1).left(kLongestName);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(7, '.');
        for (qsizetype i = 1; i < suffix.size(); ++i)
            suffix[i] = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        *name = folder + stem + suffix;
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// The rename or link recorded in the folder on the disk too; a file system
// that cannot flush folders loses nothing by it.
void flushFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString WholeFile::write(const QString& path, const QByteArray& bytes, const Options& options)
{
    if (path.isEmpty())
        return describe(ENOENT);
    const QByteArray target = followLinks(QFile::encodeName(path));

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return describe(EISDIR);
    if (exists && !options.replace)
        return describe(EEXIST);
    // A file its owner made read-only is not replaced behind their back.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return describe(errno);

    QByteArray temporary;
    const int fd = createBeside(target, &temporary);
    if (fd < 0)
        return describe(errno);

    int error = 0;
    const std::optional<mode_t> mode = options.mode ? options.mode
        : exists ? std::optional<mode_t>(existing.st_mode & 07777)
                 : std::nullopt;
    if (mode && ::fchmod(fd, *mode) != 0)
        error = errno;
    if (!error && !writeAll(fd, bytes))
        error = errno;
    // Some file systems only find out at the flush that the bytes have no
    // room (or that the disk failed them).
    if (!error && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = errno;

    if (!error) {
        const int placed = options.replace ? ::rename(temporary.constData(), target.constData())
                                           : ::link(temporary.constData(), target.constData());
        if (placed != 0)
            error = errno;
        else if (!options.replace)
            ::unlink(temporary.constData());
    }
    if (error) {
        ::unlink(temporary.constData());
        return describe(error);
    }
    flushFolder(folderOf(target));
    return {};
}
