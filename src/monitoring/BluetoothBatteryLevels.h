#pragma once

#include "monitoring/BluetoothDevice.h"

#include <QList>

class HidBatteryServices;

// Adds the battery readings of peripherals that report their own charge to
// a list of Bluetooth peripherals, and sorts the list by name.
namespace BluetoothBatteryLevels {

// Reads the device-management services, then the user services. A reading
// replaces the level of the first listed peripheral with exactly the same
// name, or is appended as a new one; the last reading of a name wins. The
// result is sorted by name, ignoring case, stably.
QList<BluetoothDevice> enrich(QList<BluetoothDevice> devices, HidBatteryServices& services);

// The stable, case-insensitive, locale-aware sort by name used above.
void sortByName(QList<BluetoothDevice>& devices);

} // namespace BluetoothBatteryLevels
