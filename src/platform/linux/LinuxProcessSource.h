#pragma once

#include "platform/ProcessSource.h"
#include "platform/linux/KernelFile.h"

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// Processes from /proc: the numeric folders of <root>/proc, the name and the
// numbers from <pid>/stat (the name from <pid>/comm where stat gives none).
// Each file is read with one read() into a fixed buffer. On the machine's own
// /proc, stat files stay open from one scan to the next (up to a limit) and
// are read again from their start.
//
// The kernel keeps a process's name in 15 bytes. A name of exactly that length
// may have been cut, so it is completed from the last path element of the
// process's first argument (<pid>/cmdline), or else of its executable
// (<pid>/exe), when that element begins with the short name; otherwise, as for
// kernel threads and processes whose command line cannot be read, the short
// name stays. This is looked up once per process (its pid, start time and
// short name) and kept while the process is listed.
class LinuxProcessSource final : public ProcessSource {
public:
    // pageSize and clockTicks of 0 take the running system's values.
    explicit LinuxProcessSource(QString root = QStringLiteral("/"), long pageSize = 0, long clockTicks = 0);
    ~LinuxProcessSource() override;

    LinuxProcessSource(const LinuxProcessSource&) = delete;
    LinuxProcessSource& operator=(const LinuxProcessSource&) = delete;

    bool listPids(std::vector<std::int64_t>& pids) override;
    std::optional<Reading> read(std::int64_t pid) override;
    double physicalMemory() override;

    // The most bytes the kernel keeps of a process's name.
    static constexpr std::size_t kKernelNameLength = 15;

private:
    bool ensureProcFolder();
    // The full name of a process whose kernel name is 15 bytes long, valid
    // until the next call of read() or listPids().
    std::string_view completedName(std::int64_t pid, std::uint64_t startTime, std::string_view shortName);
    std::string lookUpFullName(std::int64_t pid, std::string_view shortName);

    static constexpr std::size_t kMostKeptStatFiles = 256;

    QByteArray m_procPath;
    std::unique_ptr<KernelFile::KeptFolder> m_procFolder;
    QByteArray m_meminfoPath;
    int m_procFd = -1;
    std::uint64_t m_pageSize;
    double m_clockTicks;
    char m_name[64];
    std::size_t m_keptStatLimit = 0;
    std::unordered_map<std::int64_t, int> m_statFiles; // pid → open stat file

    struct CompletedName {
        std::uint64_t startTime = 0;
        std::string shortName; // the kernel's name it was looked up for
        std::string name;
    };
    std::unordered_map<std::int64_t, CompletedName> m_completedNames; // pid → its full name
};
