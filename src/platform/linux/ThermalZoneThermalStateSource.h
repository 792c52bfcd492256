#pragma once

#include "platform/ThermalStateSource.h"

#include <QString>

// The thermal state from /sys/class/thermal/thermal_zone*: the worst zone
// counts. A zone at or above a critical or hot trip point is critical (3), at
// or above a passive trip point serious (2), within 10 °C of a passive trip
// point or at or above its lowest active trip point (the first a rising
// temperature meets) fair (1), else nominal (0). No readable zone: nominal.
class ThermalZoneThermalStateSource final : public ThermalStateSource {
public:
    // Millidegrees Celsius below a passive trip point that already count as fair.
    static constexpr long long kFairMarginBelowPassive = 10000;

    explicit ThermalZoneThermalStateSource(QString root = QStringLiteral("/"));

    int thermalState() override;

    // One zone's state from its folder; none when its temperature is unreadable
    // or the zone is disabled.
    static std::optional<int> zoneState(const QString& zoneFolder);

private:
    QString m_root;
};
