#pragma once

#include "platform/ProcessSource.h"
#include "platform/linux/KernelFile.h"

#include <QString>
#include <memory>
#include <unordered_map>

// Processes from /proc: the numeric folders of <root>/proc, the name and the
// numbers from <pid>/stat (the name from <pid>/comm where stat gives none).
// Each file is read with one read() into a fixed buffer. On the machine's own
// /proc, stat files stay open from one scan to the next (up to a limit) and
// are read again from their start.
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

private:
    bool ensureProcFolder();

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
};
