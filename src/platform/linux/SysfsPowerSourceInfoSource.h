#pragma once

#include "platform/PowerSourceInfoSource.h"

#include <QStringList>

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

    // The supply folders, sorted by name, that are the machine's batteries
    // and that are its external power (adapters, USB power).
    static QStringList batteryFolders(const QString& root);
    static QStringList externalPowerFolders(const QString& root);

private:
    QString m_root;
};
