/*
 * Reads small /proc and /sys files and folders below a root and parses their text strictly. read()
 * opens a path, pulls at most maxBytes in 4 KiB chunks and closes it again. readLine(),
 * readInteger() and readUnsigned() build on read() and on parsers that refuse any leftover
 * characters. KeptFile and KeptFolder keep a descriptor or directory stream open across calls and
 * restart it at the beginning each time. They reopen by path once fstat shows the object was
 * unlinked.
 */
#include "platform/linux/KernelFile.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KernelFile {

// Example: root "/tmp/fx" with "/proc/stat" gives "/tmp/fx/proc/stat"; an empty root gives
// "/proc/stat".
QString path(const QString& root, const QString& relative)
{
    QString base = root.isEmpty() ? QStringLiteral("/") : root;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString rest = relative;
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return base + rest;
}

std::optional<QByteArray> read(const QString& path, qsizetype maxBytes)
{
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    // /proc and /sys report no size: read in chunks until the end.
    constexpr qsizetype chunk = 4096;
    bool failed = false;
    // Each pass grows the buffer by at most one chunk and shrinks it back to what arrived. A read
    // of 0 bytes ends the loop, and reaching maxBytes ends it with the content cut short, which is
    // not an error.
    while (data.size() < maxBytes) {
        const qsizetype offset = data.size();
        const qsizetype want = std::min(chunk, maxBytes - offset);
        data.resize(offset + want);
        ssize_t got;
        // A read interrupted by a signal is retried rather than treated as a failure.
        do {
            got = ::read(fd, data.data() + offset, static_cast<size_t>(want));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            failed = true;
            data.resize(offset);
            break;
        }
        data.resize(offset + got);
        if (got == 0)
            break;
    }
    ::close(fd);
    // Any read error discards what was read so far, even a partial result.
    if (failed)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> readLine(const QString& path)
{
    auto data = read(path, 4096);
    if (!data)
        return std::nullopt;
    const qsizetype newline = data->indexOf('\n');
    // Only the first line counts; a file holding nothing but white space yields none.
    QByteArray line = (newline >= 0 ? data->left(newline) : *data).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

std::optional<qint64> parseInteger(QByteArrayView token)
{
    if (token.isEmpty())
        return std::nullopt;
    const char* begin = token.data();
    const char* end = begin + token.size();
    qint64 value = 0;
    const auto result = std::from_chars(begin, end, value);
    // Checking ptr against end rejects trailing text, so "12kB" gives none; an out-of-range value
    // sets ec and also gives none.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<quint64> parseUnsigned(QByteArrayView token)
{
    // A sign is refused up front, so both "+5" and "-1" give none.
    if (token.isEmpty() || token.front() == '-' || token.front() == '+')
        return std::nullopt;
    const char* begin = token.data();
    const char* end = begin + token.size();
    quint64 value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::vector<QByteArrayView> tokens(QByteArrayView line)
{
    std::vector<QByteArrayView> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Carriage returns separate words as well, so a line split on '\n' from CRLF text loses
        // its '\r'. Runs of blanks collapse: "a  b\t" gives two words.
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const qsizetype start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.sliced(start, i - start));
    }
    return words;
}

std::optional<double> parseDecimal(QByteArrayView token)
{
    if (token.isEmpty())
        return std::nullopt;
    const char* begin = token.data();
    const char* end = begin + token.size();
    double value = 0;
    // The fixed format allows no exponent, so "1e3" stops at 'e' and fails the end check.
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<qint64> readInteger(const QString& path)
{
    const auto line = readLine(path);
    return line ? parseInteger(*line) : std::nullopt;
}

std::optional<quint64> readUnsigned(const QString& path)
{
    const auto line = readLine(path);
    return line ? parseUnsigned(*line) : std::nullopt;
}

KeptFile::KeptFile(QString path)
    : m_path(std::move(path))
    , m_nativePath(m_path.toLocal8Bit())
{
}

KeptFile::~KeptFile()
{
    close();
}

bool KeptFile::open()
{
    if (m_fd < 0)
        m_fd = ::open(m_nativePath.constData(), O_RDONLY | O_CLOEXEC);
    return m_fd >= 0;
}

void KeptFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::optional<QByteArray> KeptFile::read(qsizetype maxBytes)
{
    // The lock keeps two threads from reading through, or closing, the shared descriptor at the
    // same time.
    std::lock_guard lock(m_lock);
    // Twice at most: once on the kept descriptor, once more on a fresh one
    // when the kept one no longer reads.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool wasOpen = m_fd >= 0;
        if (!open())
            return std::nullopt;
        struct stat status;
        // A link count of 0 means the file was unlinked. The second pass opens the path anew,
        // since the path may now name a different file.
        if (wasOpen && (::fstat(m_fd, &status) != 0 || status.st_nlink == 0)) {
            close(); // removed since: the path may name another file now
            continue;
        }
        QByteArray data;
        constexpr qsizetype chunk = 4096;
        bool failed = false;
        while (data.size() < maxBytes) {
            const qsizetype offset = data.size();
            const qsizetype want = std::min(chunk, maxBytes - offset);
            data.resize(offset + want);
            ssize_t got;
            do {
                // pread at explicit offsets never moves the descriptor's position, so every call
                // starts at byte 0 without a seek.
                got = ::pread(m_fd, data.data() + offset, static_cast<size_t>(want), static_cast<off_t>(offset));
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                failed = true;
                break;
            }
            data.resize(offset + got);
            if (got == 0)
                break;
        }
        if (!failed)
            return data;
        // After an error on a kept descriptor, the loop retries once with a fresh one. A
        // descriptor that failed right after opening gives none.
        close();
        if (!wasOpen)
            return std::nullopt;
    }
    return std::nullopt;
}

KeptFolder::KeptFolder(QByteArray nativePath)
    : m_path(std::move(nativePath))
{
}

KeptFolder::~KeptFolder()
{
    if (m_dir)
        ::closedir(m_dir);
}

int KeptFolder::list(const std::function<void(const char* name, unsigned char type)>& visit)
{
    if (m_dir) {
        struct stat status;
        // Same link-count test as KeptFile::read: an unlinked folder is closed and opened again by
        // its path.
        if (::fstat(::dirfd(m_dir), &status) != 0 || status.st_nlink == 0) {
            ::closedir(m_dir); // removed since: the path may name another folder now
            m_dir = nullptr;
        } else {
            ::rewinddir(m_dir);
        }
    }
    if (!m_dir) {
        m_dir = ::opendir(m_path.constData());
        if (!m_dir)
            return errno != 0 ? errno : ENOENT;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(m_dir)) {
        const char* name = entry->d_name;
        // Skips exactly "." and ".."; names such as ".x" are still visited.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        visit(name, entry->d_type);
    }
    return 0;
}

} // namespace KernelFile
