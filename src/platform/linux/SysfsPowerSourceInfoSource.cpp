#include "platform/linux/SysfsPowerSourceInfoSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <cstdlib>

namespace {

const QString kSupplyFolder = QStringLiteral("sys/class/power_supply");

struct Supply {
    QString folder;
    QByteArray type;
    QByteArray scope;
};

std::vector<Supply> supplies(const QString& root)
{
    const QDir dir(KernelFile::path(root, kSupplyFolder));
    std::vector<Supply> result;
    // Entries are symbolic links to the device folders.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        Supply supply;
        supply.folder = folder;
        supply.type = KernelFile::readLine(folder + QStringLiteral("/type")).value_or(QByteArray());
        supply.scope = KernelFile::readLine(folder + QStringLiteral("/scope")).value_or(QByteArray());
        result.push_back(std::move(supply));
    }
    return result;
}

std::optional<qint64> integer(const QString& folder, const char* file)
{
    return KernelFile::readInteger(folder + QLatin1Char('/') + QLatin1String(file));
}

// Whole minutes of a non-negative amount divided by a positive rate per hour.
std::optional<qint64> minutesFor(std::optional<qint64> amount, std::optional<qint64> ratePerHour)
{
    if (!amount || !ratePerHour || *amount < 0)
        return std::nullopt;
    const qint64 rate = std::llabs(*ratePerHour);
    if (rate == 0)
        return std::nullopt;
    return static_cast<qint64>(static_cast<double>(*amount) / static_cast<double>(rate) * 60.0);
}

std::optional<qint64> minutesFromSeconds(std::optional<qint64> seconds)
{
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    return *seconds / 60;
}

PowerSourceDescription describeBattery(const QString& folder)
{
    PowerSourceDescription description;

    const auto capacity = integer(folder, "capacity");
    const auto energyNow = integer(folder, "energy_now");
    const auto energyFull = integer(folder, "energy_full");
    const auto chargeNow = integer(folder, "charge_now");
    const auto chargeFull = integer(folder, "charge_full");
    if (capacity) {
        description.currentCapacity = capacity;
        description.maxCapacity = 100;
    } else if (energyNow && energyFull) {
        description.currentCapacity = energyNow;
        description.maxCapacity = energyFull;
    } else if (chargeNow && chargeFull) {
        description.currentCapacity = chargeNow;
        description.maxCapacity = chargeFull;
    }

    const auto status = KernelFile::readLine(folder + QStringLiteral("/status"));
    if (status)
        description.isCharging = *status == "Charging";

    if (status && *status == "Discharging") {
        description.timeToEmpty = minutesFromSeconds(integer(folder, "time_to_empty_now"));
        if (!description.timeToEmpty)
            description.timeToEmpty = minutesFor(energyNow, integer(folder, "power_now"));
        if (!description.timeToEmpty)
            description.timeToEmpty = minutesFor(chargeNow, integer(folder, "current_now"));
    } else if (status && *status == "Charging") {
        description.timeToFullCharge = minutesFromSeconds(integer(folder, "time_to_full_now"));
        if (!description.timeToFullCharge && energyNow && energyFull)
            description.timeToFullCharge = minutesFor(*energyFull - *energyNow, integer(folder, "power_now"));
        if (!description.timeToFullCharge && chargeNow && chargeFull)
            description.timeToFullCharge = minutesFor(*chargeFull - *chargeNow, integer(folder, "current_now"));
    }
    return description;
}

} // namespace

SysfsPowerSourceInfoSource::SysfsPowerSourceInfoSource(QString root)
    : m_root(std::move(root))
{
}

QStringList SysfsPowerSourceInfoSource::batteryFolders(const QString& root)
{
    QStringList folders;
    for (const Supply& supply : supplies(root)) {
        if (supply.type == "Battery" && supply.scope != "Device")
            folders.append(supply.folder);
    }
    return folders;
}

QStringList SysfsPowerSourceInfoSource::externalPowerFolders(const QString& root)
{
    QStringList folders;
    for (const Supply& supply : supplies(root)) {
        if (!supply.type.isEmpty() && supply.type != "Battery" && supply.scope != "Device")
            folders.append(supply.folder);
    }
    return folders;
}

std::optional<std::vector<PowerSourceDescription>> SysfsPowerSourceInfoSource::powerSources()
{
    const QString base = KernelFile::path(m_root, kSupplyFolder);
    if (!QDir(base).exists())
        return std::nullopt;

    std::optional<QString> powerState;
    for (const QString& folder : externalPowerFolders(m_root)) {
        const auto online = integer(folder, "online");
        if (!online)
            continue;
        if (*online > 0) {
            powerState = acPower;
            break;
        }
        powerState = batteryPower;
    }

    std::vector<PowerSourceDescription> sources;
    for (const QString& folder : batteryFolders(m_root)) {
        PowerSourceDescription description = describeBattery(folder);
        description.powerSourceState = powerState;
        sources.push_back(std::move(description));
    }
    return sources;
}

std::optional<BatteryControllerInfo> SysfsPowerSourceInfoSource::batteryController()
{
    const QStringList batteries = batteryFolders(m_root);
    if (batteries.isEmpty())
        return std::nullopt;
    const QString& folder = batteries.constFirst();
    BatteryControllerInfo info;
    info.cycleCount = integer(folder, "cycle_count");
    const auto energyFull = integer(folder, "energy_full");
    const auto energyDesign = integer(folder, "energy_full_design");
    if (energyFull && energyDesign) {
        info.rawMaxCapacity = energyFull;
        info.designCapacity = energyDesign;
    } else {
        info.rawMaxCapacity = integer(folder, "charge_full");
        info.designCapacity = integer(folder, "charge_full_design");
    }
    return info;
}

std::unique_ptr<PowerSourceInfoSource> PowerSourceInfoSource::createDefault()
{
    return std::make_unique<SysfsPowerSourceInfoSource>();
}
