#pragma once

#include "monitoring/BluetoothDevice.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>

class SystemProfiler;

// The connected peripherals of the system profiler's Bluetooth report: the
// fallback source of the Bluetooth monitor.
namespace BluetoothProfilerReport {

inline constexpr std::chrono::seconds kWatchdog { 12 };

// Runs the profiler ("SPBluetoothDataType", "-xml", ended after 12 s) and
// reads its report; empty on any failure. Blocks its thread.
QList<BluetoothDevice> connectedDevices(SystemProfiler& profiler);

// The peripherals of a report, in the order found, each name once (the first
// occurrence wins); empty when the text is not a property list of the
// expected shape. Entries of an unexpected type are skipped one by one.
QList<BluetoothDevice> parse(const QByteArray& report);

// A level given as text ("85%", " 7 % ", "+40%"): surrounding "%" and space
// characters removed, then a decimal integer with an optional sign and
// nothing else; -1 otherwise.
std::int64_t levelFromText(const QString& text);

} // namespace BluetoothProfilerReport
