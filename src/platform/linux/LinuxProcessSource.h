#pragma once

#include "platform/ProcessSource.h"

#include <QString>

// Processes from /proc: the numeric folders of <root>/proc, the name from
// <pid>/comm and the numbers from <pid>/stat. Each file is read with one
// read() into a fixed buffer; nothing is allocated per process.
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

    QByteArray m_procPath;
    QByteArray m_meminfoPath;
    int m_procFd = -1;
    std::uint64_t m_pageSize;
    double m_clockTicks;
    char m_name[64];
};
