#pragma once

#include "alerts/SmartAlertAIContext.h"
#include "alerts/SmartAlertDestination.h"

#include <QString>
#include <cstdint>
#include <optional>

// What a performance alert shows in the banner and where its detail action
// leads.
struct ProactiveAlertPresentation {
    QString title;
    QString message; // also the body of the proactive-alert notification
    QString systemImage;
    SmartAlertDestination destination = SmartAlertDestination::none;
    std::optional<SmartAlertAIContext> aiContext;

    bool operator==(const ProactiveAlertPresentation&) const = default;

    // One sustained-load finding. `processCount` is the number of processes
    // sharing the leader's name; `reason` "CPU" gives the CPU form, anything
    // else the memory form; `systemCPU` is the system load (CPU form only) and
    // `topProcessUsage` the leader's own CPU or memory share, in percent.
    static ProactiveAlertPresentation performance(const QString& processName, std::int64_t processCount,
                                                  const QString& reason, double systemCPU, double topProcessUsage);

private:
    // A whole percentage: below 100 the value (at least 0) rounded half away
    // from zero, else 100.
    static QString formatPercent(double value);
};
