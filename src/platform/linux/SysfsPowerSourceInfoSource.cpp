/*
 * Reads batteries and mains adapters from the power_supply class folder under a given root.
 * PowerSupplyFolders lists the folder on every call and keeps each entry's kind, judged once from
 * its type and scope files. powerSources reads each battery's files into a Pack and describes one
 * pack directly or several as one battery. It then adds whether an adapter is online.
 * batteryController adds up full and design figures over all batteries and keeps the highest cycle
 * count.
 */
#include "platform/linux/SysfsPowerSourceInfoSource.h"

#include "platform/linux/KernelFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>

namespace {

const QString kSupplyFolder = QStringLiteral("sys/class/power_supply");

std::optional<qint64> integer(const QString& folder, const char* file)
{
    return KernelFile::readInteger(folder + QLatin1Char('/') + QLatin1String(file));
}

// Whole minutes of a non-negative amount divided by a positive rate per hour.
std::optional<qint64> minutesFor(std::optional<qint64> amount, std::optional<qint64> ratePerHour)
{
    // The rate's sign is dropped, and a zero rate gives none. Example: 30,000,000 µWh at
    // 10,000,000 µW gives 180 minutes, rounded toward zero.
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
    // Part minutes are dropped: 179 seconds gives 2. Zero or negative seconds give none.
    return *seconds / 60;
}

// What one battery pack reports.
struct Pack {
    QString folder;
    std::optional<qint64> capacity;
    std::optional<qint64> energyNow, energyFull, powerNow;
    std::optional<qint64> chargeNow, chargeFull, currentNow;
    std::optional<QByteArray> status;
};

Pack readPack(const QString& folder)
{
    Pack pack;
    pack.folder = folder;
    pack.capacity = integer(folder, "capacity");
    pack.energyNow = integer(folder, "energy_now");
    pack.energyFull = integer(folder, "energy_full");
    pack.powerNow = integer(folder, "power_now");
    pack.chargeNow = integer(folder, "charge_now");
    pack.chargeFull = integer(folder, "charge_full");
    pack.currentNow = integer(folder, "current_now");
    pack.status = KernelFile::readLine(folder + QStringLiteral("/status"));
    return pack;
}

// Many batteries report a cycle count of 0 when they do not count cycles.
std::optional<qint64> cycleCount(const QString& folder)
{
    const auto count = integer(folder, "cycle_count");
    if (!count || *count <= 0)
        return std::nullopt;
    return count;
}

PowerSourceDescription describeBattery(const Pack& pack)
{
    PowerSourceDescription description;

    // The percentage wins and is scaled against 100; then energy, then charge. With none of them
    // both stay unset.
    if (pack.capacity) {
        description.currentCapacity = pack.capacity;
        description.maxCapacity = 100;
    } else if (pack.energyNow && pack.energyFull) {
        description.currentCapacity = pack.energyNow;
        description.maxCapacity = pack.energyFull;
    } else if (pack.chargeNow && pack.chargeFull) {
        description.currentCapacity = pack.chargeNow;
        description.maxCapacity = pack.chargeFull;
    }

    const auto& status = pack.status;
    // Any other status, Full included, reads as not charging; without a status file isCharging
    // stays unset.
    if (status)
        description.isCharging = *status == "Charging";

    if (status && *status == "Discharging") {
        // The kernel's own estimate first, then amount over rate, energy before charge.
        description.timeToEmpty = minutesFromSeconds(integer(pack.folder, "time_to_empty_now"));
        if (!description.timeToEmpty)
            description.timeToEmpty = minutesFor(pack.energyNow, pack.powerNow);
        if (!description.timeToEmpty)
            description.timeToEmpty = minutesFor(pack.chargeNow, pack.currentNow);
    } else if (status && *status == "Charging") {
        description.timeToFullCharge = minutesFromSeconds(integer(pack.folder, "time_to_full_now"));
        // The amount still to charge: full 50,000,000 less now 40,000,000 at 5,000,000 µW gives
        // 120 minutes.
        if (!description.timeToFullCharge && pack.energyNow && pack.energyFull)
            description.timeToFullCharge = minutesFor(*pack.energyFull - *pack.energyNow, pack.powerNow);
        if (!description.timeToFullCharge && pack.chargeNow && pack.chargeFull)
            description.timeToFullCharge = minutesFor(*pack.chargeFull - *pack.chargeNow, pack.currentNow);
    }
    return description;
}

// The counters of several packs added up, in one unit: energy (µWh, µW) or
// charge (µAh, µA). None unless every pack gives now and full in that unit.
struct Totals {
    qint64 now = 0;
    qint64 full = 0;
    std::optional<qint64> rate; // none when a pack in use gives no rate
};

std::optional<Totals> sumCounters(const std::vector<Pack>& packs, bool energy)
{
    Totals totals;
    // rate starts at 0 so that packs can add to it; once reset it stays empty for the packs that
    // follow.
    totals.rate = 0;
    for (const Pack& pack : packs) {
        const auto now = energy ? pack.energyNow : pack.chargeNow;
        const auto full = energy ? pack.energyFull : pack.chargeFull;
        const auto rate = energy ? pack.powerNow : pack.currentNow;
        // One pack missing either counter rules this unit out for all packs.
        if (!now || !full)
            return std::nullopt;
        totals.now += std::max<qint64>(0, *now);
        totals.full += std::max<qint64>(0, *full);
        // A pack without a rate empties the total only while it charges or discharges; an idle
        // pack without one leaves it as it is.
        if (rate && totals.rate)
            *totals.rate += std::llabs(*rate);
        else if (pack.status && (*pack.status == "Charging" || *pack.status == "Discharging"))
            totals.rate.reset();
    }
    return totals;
}

// Several internal packs are one battery: their energy (or charge) added up,
// discharging while any pack discharges, else charging while any charges,
// the time left from the summed amounts and rates.
PowerSourceDescription describeBatteries(const std::vector<Pack>& packs)
{
    PowerSourceDescription description;

    // Energy first; charge when the energy counters are incomplete or add up to less than 1.
    auto totals = sumCounters(packs, true);
    if (!totals || totals->full < 1)
        totals = sumCounters(packs, false);
    if (totals && totals->full >= 1) {
        description.currentCapacity = totals->now;
        description.maxCapacity = totals->full;
    } else {
        // Cleared so that no time left is worked out from percentages.
        totals.reset();
        // Counters in mixed units: the packs' percentages, each counted alike.
        qint64 sum = 0;
        bool all = true;
        for (const Pack& pack : packs) {
            // Every pack must give a percentage: 80 and 60 give 140 of 200.
            all = all && pack.capacity;
            if (pack.capacity)
                sum += std::clamp<qint64>(*pack.capacity, 0, 100);
        }
        if (all) {
            description.currentCapacity = sum;
            description.maxCapacity = 100 * static_cast<qint64>(packs.size());
        }
    }

    // A pack without a status compares unequal to every string.
    const auto anyStatus = [&](const char* status) {
        return std::any_of(packs.begin(), packs.end(), [status](const Pack& pack) { return pack.status == status; });
    };
    const bool discharging = anyStatus("Discharging");
    const bool charging = !discharging && anyStatus("Charging");
    // isCharging is set once any pack has a status at all; Full alone sets it false.
    if (discharging || charging
        || std::any_of(packs.begin(), packs.end(), [](const Pack& pack) { return pack.status.has_value(); }))
        description.isCharging = charging;

    // Times come only from totals in one unit; percentages give none.
    if (totals && discharging)
        description.timeToEmpty = minutesFor(totals->now, totals->rate);
    else if (totals && charging)
        description.timeToFullCharge = minutesFor(totals->full - totals->now, totals->rate);
    return description;
}

} // namespace

// m_folder is built from m_base, so m_base must be declared before it for the initialisation to
// read a filled value.
PowerSupplyFolders::PowerSupplyFolders(const QString& root)
    : m_base(KernelFile::path(root, kSupplyFolder))
    , m_folder(QFile::encodeName(m_base))
{
}

std::optional<PowerSupplyFolders::Listing> PowerSupplyFolders::list()
{
    // Read on every call: supplies come and go with hot-plug. The folder stays
    // open, and its entries are taken as they are listed, without looking at
    // each one's file information.
    QStringList names;
    const int error = m_folder.list([&](const char* name, unsigned char type) {
        // Entries are symbolic links to the device folders; a link to
        // anything else has no type file and is passed over below.
        if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN)
            names.append(QFile::decodeName(name));
    });
    // Only a missing folder, or a path that is no folder, means no supply class; other errors
    // still give a listing of the names gathered.
    if (error == ENOENT || error == ENOTDIR)
        return std::nullopt;
    // Sorted so that packs come in a fixed order, whatever order the folder lists them in.
    std::sort(names.begin(), names.end());
    const QString prefix = m_base + QLatin1Char('/');
    // Trimmed all at once: with 2 supplies listed, the cache is cleared once it holds more than 12
    // kinds.
    if (m_kinds.size() > names.size() * 2 + 8)
        m_kinds.clear(); // forget supplies long gone
    Listing listing;
    for (const QString& name : names) {
        const QString folder = prefix + name;
        auto known = m_kinds.constFind(name);
        if (known == m_kinds.cend()) {
            const auto type = KernelFile::readLine(folder + QStringLiteral("/type"));
            // Nothing is cached here, so the entry is read again on the next call.
            if (!type || type->isEmpty())
                continue; // not ready yet: asked again next time
            const QByteArray scope = KernelFile::readLine(folder + QStringLiteral("/scope")).value_or(QByteArray());
            // Scope Device keeps a device's own supply out of both lists; any type other than
            // Battery counts as external power. The kind is then kept by name and not read again.
            const Kind kind = scope == "Device" ? Kind::other
                : *type == "Battery"            ? Kind::battery
                                                : Kind::externalPower;
            known = m_kinds.insert(name, kind);
        }
        if (*known == Kind::battery)
            listing.batteries.append(folder);
        else if (*known == Kind::externalPower)
            listing.externalPower.append(folder);
    }
    return listing;
}

SysfsPowerSourceInfoSource::SysfsPowerSourceInfoSource(QString root)
    : m_folders(root)
{
}

std::optional<std::vector<PowerSourceDescription>> SysfsPowerSourceInfoSource::powerSources()
{
    const auto listing = m_folders.list();
    if (!listing)
        return std::nullopt;

    std::optional<QString> powerState;
    // The first adapter online settles on AC power; adapters reading 0 give battery power unless a
    // later one is online; with no readable online file the state stays unset.
    for (const QString& folder : listing->externalPower) {
        const auto online = integer(folder, "online");
        if (!online)
            continue;
        if (*online > 0) {
            powerState = acPower;
            break;
        }
        powerState = batteryPower;
    }

    std::vector<Pack> packs;
    for (const QString& folder : listing->batteries)
        packs.push_back(readPack(folder));
    std::vector<PowerSourceDescription> sources;
    // An empty vector, unlike none, says the supply class exists but holds no battery.
    if (packs.empty())
        return sources;
    // One pack keeps its percentage and the kernel's own estimates; several go through the summed
    // counters.
    PowerSourceDescription description = packs.size() == 1 ? describeBattery(packs.front()) : describeBatteries(packs);
    description.powerSourceState = powerState;
    sources.push_back(std::move(description));
    return sources;
}

std::optional<BatteryControllerInfo> SysfsPowerSourceInfoSource::batteryController()
{
    const auto listing = m_folders.list();
    if (!listing || listing->batteries.isEmpty())
        return std::nullopt;
    const QStringList& batteries = listing->batteries;
    BatteryControllerInfo info;
    // Several packs: the most worn pack's cycles, the health of all together.
    for (const QString& folder : batteries) {
        const auto count = cycleCount(folder);
        // cycleCount drops counts of 0 or below, so a pack that counts no cycles neither sets nor
        // lowers the figure.
        if (count && (!info.cycleCount || *count > *info.cycleCount))
            info.cycleCount = count;
    }
    // One battery missing the file leaves the whole sum empty.
    const auto sum = [&](const char* file) -> std::optional<qint64> {
        qint64 total = 0;
        for (const QString& folder : batteries) {
            const auto value = integer(folder, file);
            if (!value)
                return std::nullopt;
            total += *value;
        }
        return total;
    };
    const auto energyFull = sum("energy_full");
    const auto energyDesign = sum("energy_full_design");
    // Energy figures are used only as a full pair; otherwise both come from charge, and either may
    // be empty.
    if (energyFull && energyDesign) {
        info.rawMaxCapacity = energyFull;
        info.designCapacity = energyDesign;
    } else {
        info.rawMaxCapacity = sum("charge_full");
        info.designCapacity = sum("charge_full_design");
    }
    return info;
}

std::unique_ptr<PowerSourceInfoSource> PowerSourceInfoSource::createDefault()
{
    return std::make_unique<SysfsPowerSourceInfoSource>();
}
