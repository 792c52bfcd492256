/*
 * Reduces the kernel's thermal zones to one state, the worst over all zones. readZone turns a zone
 * folder into its temperature file and its trip points grouped by type, and stateAt ranks one
 * temperature against them. thermalState keeps the parsed zones until the folder listing's
 * generation moves on, so between listings only the temperature files are read. zoneState does
 * both steps afresh for one folder and keeps nothing.
 */
#include "platform/linux/ThermalZoneThermalStateSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <algorithm>
#include <optional>

namespace {

// Trip points can number a few dozen on some boards; past this it is garbage.
constexpr int kMaxTripPoints = 64;

} // namespace

ThermalZoneThermalStateSource::ThermalZoneThermalStateSource(QString root)
    : m_root(std::move(root))
    , m_zoneNames(KernelFile::path(m_root, QStringLiteral("sys/class/thermal")), QStringLiteral("thermal_zone*"))
{
}

// A zone whose mode file is missing or unreadable is kept; only one that reads "disabled" is
// skipped. Trip points are read from index 0 upward, and the scan stops at the first index without
// a _type file, so any points after a gap in the numbering are never seen.
std::optional<ThermalZoneThermalStateSource::Zone> ThermalZoneThermalStateSource::readZone(const QString& zoneFolder)
{
    if (const auto mode = KernelFile::readLine(zoneFolder + QStringLiteral("/mode")); mode && *mode == "disabled")
        return std::nullopt;
    Zone zone;
    zone.temperaturePath = zoneFolder + QStringLiteral("/temp");
    for (int i = 0; i < kMaxTripPoints; ++i) {
        const QString prefix = zoneFolder + QStringLiteral("/trip_point_") + QString::number(i);
        const auto type = KernelFile::readLine(prefix + QStringLiteral("_type"));
        if (!type)
            break;
        // A trip point whose temperature cannot be read is skipped like an unused one, and the
        // scan goes on to the next index.
        const auto trip = KernelFile::readInteger(prefix + QStringLiteral("_temp"));
        // Firmware leaves unused trip points at 0 or below; they say nothing.
        if (!trip || *trip <= 0)
            continue;
        // Types other than these four are ignored. Of the active points only the lowest is kept:
        // with active points at 60000 and 45000 the zone keeps 45000, the first one a rising
        // temperature reaches.
        if (*type == "critical" || *type == "hot")
            zone.critical.push_back(*trip);
        else if (*type == "passive")
            zone.passive.push_back(*trip);
        else if (*type == "active")
            zone.lowestActive = zone.lowestActive ? std::min(*zone.lowestActive, *trip) : *trip;
    }
    return zone;
}

// Each rule can only raise the state, so the order of the loops does not change the result.
// Example: with a passive point at 80000, a temperature of 72000 is below it but at or above
// 70000, so the zone is fair; at 80000 it becomes serious.
int ThermalZoneThermalStateSource::stateAt(qint64 temperature, const Zone& zone)
{
    int state = ThermalStates::nominal;
    for (const qint64 trip : zone.critical) {
        if (temperature >= trip)
            state = std::max(state, ThermalStates::critical);
    }
    for (const qint64 trip : zone.passive) {
        if (temperature >= trip)
            state = std::max(state, ThermalStates::serious);
        else if (temperature >= trip - kFairMarginBelowPassive)
            state = std::max(state, ThermalStates::fair);
    }
    if (zone.lowestActive && temperature >= *zone.lowestActive)
        state = std::max(state, ThermalStates::fair);
    return state;
}

// Reads the trip points again on every call. A disabled zone or an unreadable temperature gives
// none.
std::optional<int> ThermalZoneThermalStateSource::zoneState(const QString& zoneFolder)
{
    const auto zone = readZone(zoneFolder);
    if (!zone)
        return std::nullopt;
    const auto temperature = KernelFile::readInteger(zone->temperaturePath);
    if (!temperature)
        return std::nullopt;
    return stateAt(*temperature, *zone);
}

int ThermalZoneThermalStateSource::thermalState()
{
    // Zones and their trip points change only with a driver or a user's
    // write: they are read again with the zone listing, once a minute. Each
    // call reads the temperatures alone.
    const QStringList& names = m_zoneNames.entries();
    // A changed generation means the folder was listed again. All zones are then parsed anew, so
    // disabled zones drop out and new ones join until the next listing.
    if (m_zoneNames.generation() != m_zonesGeneration) {
        m_zones.clear();
        for (const QString& name : names) {
            if (auto zone = readZone(m_zoneNames.folder() + QLatin1Char('/') + name))
                m_zones.push_back(std::move(*zone));
        }
        m_zonesGeneration = m_zoneNames.generation();
    }
    int worst = ThermalStates::nominal;
    for (const Zone& zone : m_zones) {
        // A zone whose temperature cannot be read this time is skipped. When no zone is readable,
        // the result stays nominal.
        if (const auto temperature = KernelFile::readInteger(zone.temperaturePath))
            worst = std::max(worst, stateAt(*temperature, zone));
    }
    return worst;
}

std::unique_ptr<ThermalStateSource> ThermalStateSource::createDefault()
{
    return std::make_unique<ThermalZoneThermalStateSource>();
}
