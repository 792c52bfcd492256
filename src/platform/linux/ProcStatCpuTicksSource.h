#pragma once

#include "platform/CpuTicksSource.h"

#include "platform/linux/KernelFile.h"

#include <QByteArray>
#include <QString>

// Per-processor ticks from the cpuN lines of /proc/stat.
// user = user; system = system + irq + softirq + steal; idle = idle + iowait;
// nice = nice. guest and guest_nice are already inside user and nice.
class ProcStatCpuTicksSource final : public CpuTicksSource {
public:
    explicit ProcStatCpuTicksSource(QString root = QStringLiteral("/"));

    std::optional<std::map<int, CpuTicks>> readTicks() override;

    // The parser on its own: none when no cpuN line can be read.
    static std::optional<std::map<int, CpuTicks>> parse(const QByteArray& stat);

private:
    KernelFile::KeptFile m_file;
};
