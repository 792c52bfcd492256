#include "platform/linux/LinuxProcessSource.h"

#include "platform/linux/KernelFile.h"
#include "platform/linux/ProcStat.h"

#include <QDir>
#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

enum class FileRead { ok, vanished, unreadable };

// Writes "<pid>/<leaf>" into path, which holds at least 48 bytes.
bool procEntryPath(std::int64_t pid, const char* leaf, char* path)
{
    auto [end, ec] = std::to_chars(path, path + 24, pid);
    if (ec != std::errc())
        return false;
    *end++ = '/';
    std::strcpy(end, leaf);
    return true;
}

// Reads at most size - 1 bytes from the start of an open file with one pread().
FileRead readOpenFile(int fd, char* buffer, std::size_t size, std::size_t& length)
{
    ssize_t n;
    do {
        n = ::pread(fd, buffer, size - 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == ESRCH ? FileRead::vanished : FileRead::unreadable;
    length = static_cast<std::size_t>(n);
    buffer[length] = '\0';
    return FileRead::ok;
}

// Reads at most size - 1 bytes of <procFd>/<pid>/<leaf> with one read(). With
// keptFd, a file that was read is left open and handed over there.
FileRead readProcFile(int procFd, std::int64_t pid, const char* leaf, char* buffer, std::size_t size,
                      std::size_t& length, int* keptFd = nullptr)
{
    char path[48];
    if (!procEntryPath(pid, leaf, path))
        return FileRead::vanished;

    const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return (errno == ENOENT || errno == ESRCH || errno == ENOTDIR) ? FileRead::vanished
                                                                       : FileRead::unreadable;
    const FileRead result = readOpenFile(fd, buffer, size, length);
    if (keptFd && result == FileRead::ok)
        *keptFd = fd;
    else
        ::close(fd);
    return result;
}

// The last element of a path, when it can be the whole of a name the kernel
// cut short: it begins with the short name and is a file name (at most
// NAME_MAX bytes).
std::optional<std::string_view> completionOf(std::string_view path, std::string_view shortName)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last.size() < shortName.size() || last.size() > NAME_MAX || last.substr(0, shortName.size()) != shortName)
        return std::nullopt;
    return last;
}

bool isPidName(const char* name, std::int64_t& pid)
{
    const std::size_t length = std::strlen(name);
    if (length == 0 || name[0] < '1' || name[0] > '9')
        return false;
    auto [ptr, ec] = std::from_chars(name, name + length, pid);
    return ec == std::errc() && ptr == name + length;
}

} // namespace

LinuxProcessSource::LinuxProcessSource(QString root, long pageSize, long clockTicks)
{
    const QString base = QDir(root).filePath(QStringLiteral("proc"));
    m_procPath = QFile::encodeName(base);
    m_procFolder = std::make_unique<KernelFile::KeptFolder>(m_procPath);
    m_meminfoPath = QFile::encodeName(QDir(base).filePath(QStringLiteral("meminfo")));
    if (pageSize <= 0)
        pageSize = ::sysconf(_SC_PAGESIZE);
    if (clockTicks <= 0)
        clockTicks = ::sysconf(_SC_CLK_TCK);
    m_pageSize = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096;
    m_clockTicks = clockTicks > 0 ? static_cast<double>(clockTicks) : 100.0;
    m_name[0] = '\0';

    // The machine's own /proc: a process's stat file stays open from one scan
    // to the next, within a share of the descriptors the process may hold.
    if (m_procPath == "/proc") {
        rlimit limit {};
        const rlim_t allowed = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
        m_keptStatLimit = static_cast<std::size_t>(std::min<rlim_t>(kMostKeptStatFiles, allowed / 4));
    }
}

LinuxProcessSource::~LinuxProcessSource()
{
    for (const auto& [pid, fd] : m_statFiles)
        ::close(fd);
    if (m_procFd >= 0)
        ::close(m_procFd);
}

bool LinuxProcessSource::ensureProcFolder()
{
    if (m_procFd < 0)
        m_procFd = ::open(m_procPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_procFd >= 0;
}

bool LinuxProcessSource::listPids(std::vector<std::int64_t>& pids)
{
    pids.clear();
    if (!ensureProcFolder())
        return false;
    // The folder stays open from one scan to the next.
    const int error = m_procFolder->list([&](const char* name, unsigned char) {
        std::int64_t pid = 0;
        if (isPidName(name, pid))
            pids.push_back(pid);
    });
    if (error != 0)
        return false;

    // Processes no longer listed give their files and names back.
    if (!m_statFiles.empty() || !m_completedNames.empty()) {
        std::vector<std::int64_t> listed(pids);
        std::sort(listed.begin(), listed.end());
        const auto gone = [&listed](std::int64_t pid) { return !std::binary_search(listed.begin(), listed.end(), pid); };
        std::erase_if(m_statFiles, [&gone](const auto& entry) {
            if (!gone(entry.first))
                return false;
            ::close(entry.second);
            return true;
        });
        std::erase_if(m_completedNames, [&gone](const auto& entry) { return gone(entry.first); });
    }
    return true;
}

std::optional<ProcessSource::Reading> LinuxProcessSource::read(std::int64_t pid)
{
    if (pid <= 0 || !ensureProcFolder())
        return std::nullopt;

    Reading reading;
    char stat[2048];
    std::size_t statLength = 0;
    FileRead statRead = FileRead::unreadable;
    bool statDone = false;
    if (const auto kept = m_statFiles.find(pid); kept != m_statFiles.end()) {
        // A kept file reads its own process only: once that has ended, the
        // read fails and the pid, perhaps another process's by now, is
        // looked up again by its path.
        statRead = readOpenFile(kept->second, stat, sizeof stat, statLength);
        statDone = statRead == FileRead::ok && statLength > 0;
        if (!statDone) {
            ::close(kept->second);
            m_statFiles.erase(kept);
        }
    }
    if (!statDone) {
        int keptFd = -1;
        const bool keep = m_statFiles.size() < m_keptStatLimit;
        statRead = readProcFile(m_procFd, pid, "stat", stat, sizeof stat, statLength, keep ? &keptFd : nullptr);
        if (keptFd >= 0)
            m_statFiles.emplace(pid, keptFd);
    }
    if (statRead == FileRead::vanished)
        return std::nullopt;

    std::optional<ProcStat> parsed;
    if (statRead == FileRead::ok)
        parsed = ProcStat::parse(std::string_view(stat, statLength));

    // The name is stat's second field; comm is read only when stat gave none.
    std::optional<std::string_view> statName;
    if (statRead == FileRead::ok)
        statName = ProcStat::name(std::string_view(stat, statLength));
    if (statName && statName->size() == kKernelNameLength && parsed) {
        reading.name = completedName(pid, parsed->startTime, *statName);
    } else if (statName) {
        const std::size_t length = std::min(statName->size(), sizeof m_name - 1);
        std::memcpy(m_name, statName->data(), length);
        m_name[length] = '\0';
        reading.name = std::string_view(m_name, length);
    } else {
        std::size_t nameLength = 0;
        const FileRead nameRead = readProcFile(m_procFd, pid, "comm", m_name, sizeof m_name, nameLength);
        if (nameRead == FileRead::vanished)
            return std::nullopt;
        if (nameRead == FileRead::ok)
            reading.name = std::string_view(m_name, std::strlen(m_name));
    }

    if (parsed && parsed->residentPages <= UINT64_MAX / m_pageSize) {
        TaskInfo task;
        task.cpuTime = (static_cast<double>(parsed->userTicks) + static_cast<double>(parsed->systemTicks))
            / m_clockTicks;
        task.threads = parsed->threads;
        task.residentBytes = parsed->residentPages * m_pageSize;
        task.startTime = parsed->startTime;
        task.ended = parsed->hasEnded();
        reading.task = task;
    }
    return reading;
}

std::string_view LinuxProcessSource::completedName(std::int64_t pid, std::uint64_t startTime,
                                                   std::string_view shortName)
{
    // Known while the same process runs the same program: a reused pid starts
    // at another time, and a new program (exec) brings another short name.
    auto [entry, added] = m_completedNames.try_emplace(pid);
    CompletedName& known = entry->second;
    if (added || known.startTime != startTime || known.shortName != shortName) {
        known.startTime = startTime;
        known.shortName.assign(shortName);
        known.name = lookUpFullName(pid, shortName);
    }
    return known.name;
}

std::string LinuxProcessSource::lookUpFullName(std::int64_t pid, std::string_view shortName)
{
    char path[48];
    // The first argument; a command line that fills the buffer without ending
    // it says nothing sure about its first element's end.
    char cmdline[PATH_MAX + 1];
    std::size_t length = 0;
    if (readProcFile(m_procFd, pid, "cmdline", cmdline, sizeof cmdline, length) == FileRead::ok) {
        const std::string_view text(cmdline, length);
        const std::size_t zero = text.find('\0');
        if (zero != std::string_view::npos || length < sizeof cmdline - 1) {
            if (const auto name = completionOf(text.substr(0, zero), shortName))
                return std::string(*name);
        }
    }
    // The executable, as the kernel names the file it runs.
    char target[PATH_MAX];
    if (procEntryPath(pid, "exe", path)) {
        const ssize_t n = ::readlinkat(m_procFd, path, target, sizeof target);
        if (n > 0 && static_cast<std::size_t>(n) < sizeof target) {
            std::string_view exe(target, static_cast<std::size_t>(n));
            // A program replaced or removed while running reads "<path> (deleted)".
            constexpr std::string_view deleted = " (deleted)";
            if (exe.size() > deleted.size() && exe.substr(exe.size() - deleted.size()) == deleted)
                exe.remove_suffix(deleted.size());
            if (const auto name = completionOf(exe, shortName))
                return std::string(*name);
        }
    }
    return std::string(shortName);
}

double LinuxProcessSource::physicalMemory()
{
    QFile file(QFile::decodeName(m_meminfoPath));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.read(64 * 1024);
        for (const QByteArray& line : text.split('\n')) {
            if (!line.startsWith("MemTotal:"))
                continue;
            const QList<QByteArray> parts = line.mid(9).simplified().split(' ');
            bool ok = false;
            const double kib = parts.value(0).toDouble(&ok);
            if (ok && kib > 0)
                return kib * 1024.0;
        }
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize) : 0.0;
}

std::unique_ptr<ProcessSource> ProcessSource::makeSystem()
{
    return std::make_unique<LinuxProcessSource>();
}
