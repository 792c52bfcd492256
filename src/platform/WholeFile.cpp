#include "platform/WholeFile.h"

#include "common/SystemError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <span>
#include <sys/file.h>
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

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kLetterCount = int(sizeof kLetters - 1);
// A copy's name: the file's own name, a dot, three random letters and three
// that mark it as a copy.
constexpr int kRandomLetters = 3;
constexpr int kMarkLetters = 3;
constexpr qsizetype kSuffixLength = 1 + kRandomLetters + kMarkLetters;
// The file's own name is cut where a copy's name would be too long.
constexpr qsizetype kLongestStem = NAME_MAX - kSuffixLength;

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The letters that follow from the file's name (as cut) and the random
// letters of its copy: a name a person gives a file ("defaults.json.backup")
// has them by chance once in 238,328 times.
void markLetters(const QByteArray& stem, const char* random, char* mark)
{
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](char c) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    };
    for (const char c : stem)
        add(c);
    add('.');
    for (int i = 0; i < kRandomLetters; ++i)
        add(random[i]);
    hash ^= hash >> 29;
    for (int i = 0; i < kMarkLetters; ++i) {
        mark[i] = kLetters[hash % kLetterCount];
        hash /= kLetterCount;
    }
}

// Whether `entry` is a name a copy of the file named `stem` (as cut) takes.
bool isCopyName(const QByteArray& stem, const char* entry, size_t length)
{
    if (length != size_t(stem.size() + kSuffixLength) || std::memcmp(entry, stem.constData(), size_t(stem.size())) != 0
        || entry[stem.size()] != '.')
        return false;
    const char* letters = entry + stem.size() + 1;
    for (qsizetype i = 0; i < kSuffixLength - 1; ++i)
        if (!std::memchr(kLetters, letters[i], kLetterCount))
            return false;
    char mark[kMarkLetters];
    markLetters(stem, letters, mark);
    return std::memcmp(mark, letters + kRandomLetters, kMarkLetters) == 0;
}

// A new file beside `target` under a name nothing has, opened for writing
// and locked, so that nothing takes it for left over while it is written.
// Made with 0666 so that the umask applies as it would to any new file.
int createBeside(const QByteArray& target, QByteArray* name)
{
    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    const QByteArray stem = nameOf(target).left(kLongestStem);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char letters[kRandomLetters + kMarkLetters];
        for (char& letter : std::span(letters, kRandomLetters))
            letter = kLetters[QRandomGenerator::global()->bounded(kLetterCount)];
        markLetters(stem, letters, letters + kRandomLetters);
        *name = folder + stem + '.' + QByteArray(letters, sizeof letters);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            // A file system without locks has the copy's age alone to go by.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    return -1;
}

// The copy `entry` of the folder open as `folder`, if it is left over: a
// regular file of this user's, unchanged for long enough, and not locked by
// a write in progress. Only a regular file is opened, never through a link.
bool removeIfLeftOver(int folder, const char* entry, const timespec& now)
{
    const auto leftOver = [&now](const struct stat& file) {
        return S_ISREG(file.st_mode) && file.st_uid == ::geteuid()
            && now.tv_sec - file.st_mtim.tv_sec >= WholeFile::kLeftoverMinutes * 60;
    };
    struct stat named {};
    if (::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !leftOver(named))
        return false;
    const int fd = ::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Still that file, and no write holds it.
    struct stat opened {};
    const bool removed = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino
        && leftOver(opened) && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        && ::unlinkat(folder, entry, 0) == 0;
    ::close(fd);
    return removed;
}

// removeLeftovers() for the file `target`, its links already followed.
int removeLeftoversOf(const QByteArray& target)
{
    const QByteArray stem = nameOf(target).left(kLongestStem);
    if (stem.isEmpty())
        return 0;
    DIR* folder = ::opendir(folderOf(target).constData());
    if (!folder)
        return 0;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (isCopyName(stem, entry->d_name, std::strlen(entry->d_name))
            && removeIfLeftOver(::dirfd(folder), entry->d_name, now))
            ++removed;
    }
    ::closedir(folder);
    return removed;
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

    // What earlier writes to this name left goes first, and the room it took.
    removeLeftoversOf(target);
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

int WholeFile::removeLeftovers(const QString& path)
{
    if (path.isEmpty())
        return 0;
    return removeLeftoversOf(followLinks(QFile::encodeName(path)));
}
