#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// Peripherals that report their own battery charge, in two groups that are
// read one after the other: first the device-management services, then the
// user services (which are filtered more strictly by their readers).
class HidBatteryServices {
public:
    struct Service {
        // The charge in percent; none when absent or not a whole number.
        std::optional<std::int64_t> batteryPercent;
        // The product name as reported, untrimmed; none when absent.
        std::optional<QString> product;

        bool operator==(const Service&) const = default;
    };

    virtual ~HidBatteryServices() = default;

    // None when the group cannot be looked up at all.
    virtual std::optional<QList<Service>> deviceManagementServices() = 0;
    virtual std::optional<QList<Service>> userServices() = 0;

    // The running machine's services; tests may install their own (nullptr
    // restores them).
    static HidBatteryServices& shared();
    static void setShared(HidBatteryServices* services);
};
