#pragma once

#include "services/AILiveContext.h"

class SystemMonitor;

// Copies the live values an explanation of the current machine carries from
// the monitor's published state. Main thread only.
namespace AILiveContextBuilder {

// topCPU: the monitor's CPU leaders (at most five); allProcesses: the whole
// last sample; cpuHistory; thermalState; memoryPressureLevel: the level the
// system reported (not the estimate) and memoryPressurePercentage: the
// estimate's percentage; ramFree: the monitor's available memory; ramSwap.
AILiveContext build(const SystemMonitor& monitor);

} // namespace AILiveContextBuilder
