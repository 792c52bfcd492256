#pragma once

#include "platform/PowerSourceInfoSource.h"

#include <QStringList>

// Power sources from /sys/class/power_supply. Each supply of type "Battery"
// whose scope is not "Device" (those belong to peripherals) is one source:
// its capacity in percent out of 100 (else energy or charge now out of full),
// charging when its status reads "Charging", the time to empty or to full from
// the kernel's estimate or from the energy (charge) and the power (current)
// now. The machine runs on "AC Power" while any other supply that is not a
// peripheral's reads online, on "Battery Power" otherwise; without such a
// supply the state is not known.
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
