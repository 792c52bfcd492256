#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

// One connected Bluetooth peripheral.
struct BluetoothDevice {
    QString name;                  // as its source reports it
    std::int64_t batteryLevel = -1; // percent as reported, -1 when unknown; not range-checked
    bool isConnected = true;

    // Exact, case-sensitive comparison of every field.
    bool operator==(const BluetoothDevice&) const = default;

    // The name in lower case: names that differ only in case share an identity.
    QString id() const { return name.toLower(); }
    // 0 to 20 inclusive; an unknown (negative) level is never low.
    bool isLowBattery() const { return batteryLevel >= 0 && batteryLevel <= 20; }
    // The symbol for the peripheral, chosen from its name.
    QString iconName() const;
};

Q_DECLARE_METATYPE(BluetoothDevice)
