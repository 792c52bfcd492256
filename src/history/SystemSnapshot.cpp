/*
 * Compares two snapshots field by field, with two NaN figures counting as equal so that a missing
 * figure matches a missing one.
 */
#include "history/SystemSnapshot.h"

#include <cmath>

namespace {

bool sameFigure(double a, double b)
{
    // NaN never equals NaN under ==, so it is checked explicitly. For example, two rows whose CPU
    // was stored as NULL both read back as NaN and still compare equal.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

bool SystemSnapshot::operator==(const SystemSnapshot& other) const
{
    return timestamp == other.timestamp && sameFigure(cpuUsage, other.cpuUsage)
        && sameFigure(ramUsage, other.ramUsage) && sameFigure(diskFree, other.diskFree)
        && sameFigure(uploadSpeed, other.uploadSpeed) && sameFigure(downloadSpeed, other.downloadSpeed)
        && sameFigure(memoryPressure, other.memoryPressure) && memoryPressureState == other.memoryPressureState
        && thermalState == other.thermalState && topCPUProcess == other.topCPUProcess
        && sameFigure(topCPUUsage, other.topCPUUsage);
}
