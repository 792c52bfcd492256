#pragma once

#include "platform/HidBatteryServices.h"

#include <QDBusConnection>
#include <QString>

// Device-management services: the entries of <root>/sys/class/power_supply
// whose scope is "Device" (batteries of peripherals, not of the machine),
// with "capacity" as the charge and "model_name" as the product.
// User services: the connected BlueZ devices on the system bus that carry
// org.bluez.Battery1, with its Percentage as the charge and the device's
// Alias (else Name) as the product. Without BlueZ, or without a system bus,
// there are none; the call gives up after a short time-out and never starts
// the service.
class LinuxHidBatteryServices final : public HidBatteryServices {
public:
    LinuxHidBatteryServices(QString root, QDBusConnection bus, int timeoutMs = kDefaultTimeoutMs);

    std::optional<QList<Service>> deviceManagementServices() override;
    std::optional<QList<Service>> userServices() override;

    static constexpr int kDefaultTimeoutMs = 1000;

private:
    QString m_root;
    QDBusConnection m_bus;
    int m_timeoutMs;
};
