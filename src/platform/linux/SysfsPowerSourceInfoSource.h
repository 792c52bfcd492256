#pragma once

#include "platform/PowerSourceInfoSource.h"
#include "platform/linux/KernelFile.h"

#include <QHash>
#include <QStringList>
#include <optional>

// The supply folders of /sys/class/power_supply by kind. The folder is listed
// on every call (supplies come and go with hot-plug), but a supply's type and
// scope are read once for as long as its folder is listed. For one thread at
// a time.
class PowerSupplyFolders {
public:
    struct Listing {
        QStringList batteries;     // the machine's battery packs, by name
        QStringList externalPower; // adapters and USB power, by name
    };

    explicit PowerSupplyFolders(const QString& root);

    // None while the supply folder itself is missing.
    std::optional<Listing> list();

private:
    enum class Kind { battery, externalPower, other };

    QString m_base;
    KernelFile::KeptFolder m_folder;
    QHash<QString, Kind> m_kinds;
};

// Power sources from /sys/class/power_supply. The supplies of type "Battery"
// whose scope is not "Device" (those belong to peripherals) are the machine's
// internal battery, listed as one source however many packs it has. One pack:
// its capacity in percent out of 100 (else energy or charge now out of full),
// charging when its status reads "Charging", the time to empty or to full from
// the kernel's estimate or from the energy (charge) and the power (current)
// now. Several packs: energy (else charge) now and full summed, discharging
// while any pack discharges, else charging while any charges, the time from
// the summed amounts and rates. The controller's figures are the highest
// cycle count (a count of 0 means the pack does not count) and full and design
// capacities summed over the packs. The machine runs on "AC Power" while any
// other supply that is not a peripheral's reads online, on "Battery Power"
// otherwise; without such a supply the state is not known.
class SysfsPowerSourceInfoSource final : public PowerSourceInfoSource {
public:
    explicit SysfsPowerSourceInfoSource(QString root = QStringLiteral("/"));

    std::optional<std::vector<PowerSourceDescription>> powerSources() override;
    std::optional<BatteryControllerInfo> batteryController() override;

private:
    PowerSupplyFolders m_folders;
};
