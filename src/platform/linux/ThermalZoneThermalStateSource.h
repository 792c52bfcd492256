#pragma once

#include "platform/ThermalStateSource.h"
#include "platform/linux/FolderListing.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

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
    // What stays of a zone between readings: its trip points in millidegrees.
    struct Zone {
        QString temperaturePath;
        std::vector<qint64> critical; // critical and hot
        std::vector<qint64> passive;
        std::optional<qint64> lowestActive;
    };
    // None for a disabled zone.
    static std::optional<Zone> readZone(const QString& zoneFolder);
    static int stateAt(qint64 temperature, const Zone& zone);

    QString m_root;
    FolderListing m_zoneNames;
    // The zones as of the listing they were read with.
    std::vector<Zone> m_zones;
    quint64 m_zonesGeneration = 0;
};
