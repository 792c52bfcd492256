#pragma once

#include "settings/NetworkFormat.h"

#include <QString>

// Turns a rate in bytes per second into a short text in decimal units
// ("12.5 MB/s", "980 kbps", "512 B/s"). Pure and callable from any thread;
// the decimal separator is always a full stop.
namespace NetworkSpeedFormatter {

// A negative, not-a-number or infinite rate counts as 0.
QString string(double bytesPerSecond, NetworkFormat format);

} // namespace NetworkSpeedFormatter
