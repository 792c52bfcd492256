#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The user's choice of unit for network throughput. Decimal units; the byte
// units are per second, the bit units are bits per second. Each case's raw
// text is both its label in the settings picker and its stored form.
// `auto_` carries an underscore because `auto` is a C++ keyword.
enum class NetworkFormat {
    auto_, // chosen by size: GB/s, MB/s, KB/s or B/s
    GBps,
    MBps,
    KBps,
    gbps,
    mbps,
    kbps,
};

namespace NetworkFormats {

inline constexpr std::array<NetworkFormat, 7> allCases {
    NetworkFormat::auto_,
    NetworkFormat::GBps,
    NetworkFormat::MBps,
    NetworkFormat::KBps,
    NetworkFormat::gbps,
    NetworkFormat::mbps,
    NetworkFormat::kbps,
};

QString rawValue(NetworkFormat value);
// The case whose raw text equals the text exactly (no case folding, no trimming).
std::optional<NetworkFormat> fromRawValue(QStringView text);
inline QString id(NetworkFormat value) { return rawValue(value); }

} // namespace NetworkFormats
