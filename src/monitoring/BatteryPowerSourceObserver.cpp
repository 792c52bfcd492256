/*
 * Connects a power-source change source to a handler; the one-argument constructor uses the
 * platform's default source.
 */
#include "monitoring/BatteryPowerSourceObserver.h"

BatteryPowerSourceObserver::BatteryPowerSourceObserver(std::function<void()> onChange)
    : BatteryPowerSourceObserver(std::move(onChange), PowerSourceChangeSource::createDefault())
{
}

BatteryPowerSourceObserver::BatteryPowerSourceObserver(std::function<void()> onChange,
                                                       std::unique_ptr<PowerSourceChangeSource> source)
    : m_onChange(std::move(onChange))
    , m_source(std::move(source))
{
    // Without a source nothing is registered, and the handler is never called.
    if (m_source) {
        // Every change is one call; nothing is coalesced here.
        m_source->start([this] {
            // An empty handler is skipped rather than called.
            if (m_onChange)
                m_onChange();
        });
    }
}
