#pragma once

#include <QByteArray>
#include <QString>

class HardwareFactsSource;

// The machine's fixed hardware facts.
struct SystemInfo {
    QString cpuModel;     // model name, ", " and the processor brand; the brand alone without a model name
    QString machineModel; // the model name, or the system's generic name for the machine
    QString chipName;     // the processor brand
    int physicalCores = 0;
    int logicalCores = 0;

    // Gathers the facts anew from the running machine.
    SystemInfo();
    explicit SystemInfo(HardwareFactsSource& source);

    // Gathered once, on first use, from any thread; kept until the process ends.
    static const SystemInfo& shared();

    // The model name of a hardware report: the first line that holds
    // "Model Name:", with every occurrence of it removed and blanks and tabs
    // trimmed; empty when no line holds it or the text is not UTF-8.
    static QString modelName(const QByteArray& hardwareReport);
};
