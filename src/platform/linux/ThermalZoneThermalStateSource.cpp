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
{
}

std::optional<int> ThermalZoneThermalStateSource::zoneState(const QString& zoneFolder)
{
    if (const auto mode = KernelFile::readLine(zoneFolder + QStringLiteral("/mode")); mode && *mode == "disabled")
        return std::nullopt;
    const auto temperature = KernelFile::readInteger(zoneFolder + QStringLiteral("/temp"));
    if (!temperature)
        return std::nullopt;

    int state = ThermalStates::nominal;
    std::optional<qint64> lowestActive;
    for (int i = 0; i < kMaxTripPoints; ++i) {
        const QString prefix = zoneFolder + QStringLiteral("/trip_point_") + QString::number(i);
        const auto type = KernelFile::readLine(prefix + QStringLiteral("_type"));
        if (!type)
            break;
        const auto trip = KernelFile::readInteger(prefix + QStringLiteral("_temp"));
        // Firmware leaves unused trip points at 0 or below; they say nothing.
        if (!trip || *trip <= 0)
            continue;
        if (*type == "critical" || *type == "hot") {
            if (*temperature >= *trip)
                state = std::max(state, ThermalStates::critical);
        } else if (*type == "passive") {
            if (*temperature >= *trip)
                state = std::max(state, ThermalStates::serious);
            else if (*temperature >= *trip - kFairMarginBelowPassive)
                state = std::max(state, ThermalStates::fair);
        } else if (*type == "active") {
            lowestActive = lowestActive ? std::min(*lowestActive, *trip) : *trip;
        }
    }
    if (lowestActive && *temperature >= *lowestActive)
        state = std::max(state, ThermalStates::fair);
    return state;
}

int ThermalZoneThermalStateSource::thermalState()
{
    const QDir dir(KernelFile::path(m_root, QStringLiteral("sys/class/thermal")));
    int worst = ThermalStates::nominal;
    const QStringList zones = dir.entryList({ QStringLiteral("thermal_zone*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& zone : zones) {
        if (const auto state = zoneState(dir.filePath(zone)))
            worst = std::max(worst, *state);
    }
    return worst;
}

std::unique_ptr<ThermalStateSource> ThermalStateSource::createDefault()
{
    return std::make_unique<ThermalZoneThermalStateSource>();
}
