#pragma once

#include <functional>
#include <memory>

// Tells when the machine's power source changes (adapter connected or
// removed). Created and used on the main thread; the handler is called there.
class PowerSourceChangeSource {
public:
    virtual ~PowerSourceChangeSource() = default;

    // Starts delivering changes to onChange, one call per change, until the
    // source is destroyed. A source that cannot register stays silent.
    virtual void start(std::function<void()> onChange) = 0;

    static std::unique_ptr<PowerSourceChangeSource> createDefault();
};
