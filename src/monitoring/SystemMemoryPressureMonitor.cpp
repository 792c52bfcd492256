/*
 * Keeps the latest kernel memory-pressure level, read on its own thread or through poll(), for any
 * thread to ask. run() polls, then waits on a condition variable for the poll interval or until
 * the destructor sets the stop flag. poll() passes on only changes of level to handleEvent(),
 * which stores the level under m_lock for currentLevel().
 */
#include "monitoring/SystemMemoryPressureMonitor.h"

SystemMemoryPressureMonitor::SystemMemoryPressureMonitor()
    : SystemMemoryPressureMonitor(MemoryPressureSource::createDefault())
{
}

SystemMemoryPressureMonitor::SystemMemoryPressureMonitor(std::unique_ptr<MemoryPressureSource> source,
                                                         std::chrono::milliseconds pollInterval, bool start)
    : m_source(std::move(source))
    , m_pollInterval(pollInterval)
{
    if (start)
        m_thread = std::thread([this] { run(); });
}

// The flag is set under m_stopLock so the loop cannot miss it between checking it and starting to
// wait; the notify ends that wait at once instead of after a full interval.
SystemMemoryPressureMonitor::~SystemMemoryPressureMonitor()
{
    {
        std::lock_guard lock(m_stopLock);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

MemoryPressureLevel SystemMemoryPressureMonitor::currentLevel() const
{
    std::lock_guard lock(m_lock);
    return m_storedLevel;
}

MemoryPressureLevel SystemMemoryPressureMonitor::level(int events)
{
    // The order decides: a set holding both warning and critical reads as critical.
    if (events & MemoryPressureEvents::critical)
        return MemoryPressureLevel::critical;
    if (events & MemoryPressureEvents::warning)
        return MemoryPressureLevel::warning;
    if (events & MemoryPressureEvents::normal)
        return MemoryPressureLevel::normal;
    return MemoryPressureLevel::unavailable;
}

void SystemMemoryPressureMonitor::handleEvent(int events)
{
    const MemoryPressureLevel mapped = level(events);
    // A set with none of the three bits leaves the stored level as it was.
    if (mapped == MemoryPressureLevel::unavailable)
        return;
    std::lock_guard lock(m_lock);
    m_storedLevel = mapped;
}

void SystemMemoryPressureMonitor::poll()
{
    const auto events = m_source ? m_source->currentEvents() : std::nullopt;
    if (!events)
        return; // no pressure information: no event
    const MemoryPressureLevel polled = level(*events);
    // Only a change is passed on; the first reading always counts, since m_lastPolledLevel starts
    // empty.
    if (m_lastPolledLevel == polled)
        return;
    m_lastPolledLevel = polled;
    handleEvent(*events);
}

void SystemMemoryPressureMonitor::run()
{
    std::unique_lock lock(m_stopLock);
    while (!m_stopping) {
        // The stop lock is released during the reading so the destructor is never held up by a
        // slow source.
        lock.unlock();
        poll();
        lock.lock();
        m_stopSignal.wait_for(lock, m_pollInterval, [this] { return m_stopping; });
    }
}
