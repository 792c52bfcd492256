#pragma once

#include <QString>
#include <memory>

// The machine's fixed hardware facts as the system reports them.
class HardwareFactsSource {
public:
    virtual ~HardwareFactsSource() = default;

    virtual QString processorBrand() = 0; // empty when unknown
    virtual QString modelName() = 0;      // empty when unknown
    virtual int physicalCores() = 0;      // 0 when unreadable
    virtual int logicalCores() = 0;       // 0 when unreadable
    // What the machine is called when its model name is unknown.
    virtual QString genericMachineName() = 0;

    static std::unique_ptr<HardwareFactsSource> createDefault();
};
