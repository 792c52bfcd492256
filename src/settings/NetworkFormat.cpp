/*
 * Maps each of the seven throughput units to its raw text and back, the reverse lookup trying
 * allCases in order through rawValue.
 */
#include "settings/NetworkFormat.h"

namespace NetworkFormats {

QString rawValue(NetworkFormat value)
{
    switch (value) {
    case NetworkFormat::auto_: return QStringLiteral("Auto (Dynamic)");
    case NetworkFormat::GBps: return QStringLiteral("GB/s");
    case NetworkFormat::MBps: return QStringLiteral("MB/s");
    case NetworkFormat::KBps: return QStringLiteral("KB/s");
    // The bit units carry a spelled-out name, so the stored text is "Mbps (Megabits)" and not just
    // "Mbps".
    case NetworkFormat::gbps: return QStringLiteral("Gbps (Gigabits)");
    case NetworkFormat::mbps: return QStringLiteral("Mbps (Megabits)");
    case NetworkFormat::kbps: return QStringLiteral("kbps (Kilobits)");
    }
    return {};
}

std::optional<NetworkFormat> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace NetworkFormats
