#pragma once

#include "platform/HardwareFactsSource.h"

#include <functional>

// Hardware facts of a Linux machine: the processor's "model name" from
// /proc/cpuinfo, the model from /sys/class/dmi/id/product_name or else the
// device tree's "model" (placeholders that boards ship unset count as no
// model), physical cores as distinct cores of the processor topology under
// /sys/devices/system/cpu, logical cores from its "online" list or else the
// system's count of online processors.
class LinuxHardwareFactsSource final : public HardwareFactsSource {
public:
    using ProcessorCount = std::function<long()>;

    explicit LinuxHardwareFactsSource(QString root = QStringLiteral("/"),
                                      ProcessorCount onlineProcessors = systemOnlineProcessors);

    QString processorBrand() override;
    QString modelName() override;
    int physicalCores() override;
    int logicalCores() override;
    QString genericMachineName() override;

    // True for empty texts and the placeholders firmware leaves in unset fields.
    static bool isPlaceholderModel(const QString& model);
    // Processor numbers of a kernel CPU list ("0-3,8,10-11"); none when garbled.
    static std::optional<QList<int>> parseCpuList(const QByteArray& list);

    static long systemOnlineProcessors();

private:
    QList<int> onlineProcessors();

    QString m_root;
    ProcessorCount m_onlineProcessors;
};
