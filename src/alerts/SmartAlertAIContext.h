#pragma once

#include <QString>

// What the AI explanation of a performance alert is told: the alert as a
// recorded past interval, so that a later explanation never presents old
// values as current.
struct SmartAlertAIContext {
    QString processName;    // the leading process's name, as listed
    QString reason;         // "CPU" or "RAM"
    QString usageContext;   // machine-readable description of the interval, for the request
    QString displaySummary; // one short line about the interval, for the AI window

    bool operator==(const SmartAlertAIContext&) const = default;
};
