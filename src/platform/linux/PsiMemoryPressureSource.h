#pragma once

#include "platform/MemoryPressureSource.h"

#include "platform/linux/KernelFile.h"

#include <QByteArray>
#include <QString>

// Memory pressure from the kernel's pressure-stall information,
// /proc/pressure/memory: the share of the last 10 s in which tasks waited for
// memory. Critical when every task stalled at least kCriticalFullAvg10 % of the
// time, warning when some task stalled at least kWarningSomeAvg10 %, else normal.
// Without the file (kernels without PSI) there is no pressure to report.
class PsiMemoryPressureSource final : public MemoryPressureSource {
public:
    static constexpr double kWarningSomeAvg10 = 10.0;
    static constexpr double kCriticalFullAvg10 = 10.0;

    explicit PsiMemoryPressureSource(QString root = QStringLiteral("/"));

    std::optional<int> currentEvents() override;

    // The mapping on its own; none when the text holds no usable "some" line.
    static std::optional<int> eventsFrom(const QByteArray& pressure);

private:
    KernelFile::KeptFile m_file;
};
