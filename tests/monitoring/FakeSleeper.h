#pragma once

#include "monitoring/Sleeper.h"

#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace monitortest {

// Records every sleep. A sleep the filter lets pass returns at once; any
// other waits until the test wakes it (one at a time) or cancels.
class FakeSleeper final : public Sleeper {
public:
    using Duration = std::chrono::nanoseconds;

    explicit FakeSleeper(std::function<bool(Duration)> passesAtOnce = [](Duration) { return false; })
        : m_passesAtOnce(std::move(passesAtOnce))
    {
    }

    bool sleep(Duration duration) override
    {
        std::unique_lock lock(m_lock);
        m_requests.push_back(duration);
        if (m_cancelled)
            return false;
        if (m_passesAtOnce(duration))
            return true;
        const int ticket = m_blockedSleeps++;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_cancelled || m_wakes > ticket; });
        return m_wakes > ticket;
    }

    void cancel() override
    {
        std::lock_guard lock(m_lock);
        m_cancelled = true;
        m_changed.notify_all();
    }

    // Ends the oldest sleep still waiting (or the next one to come).
    void wakeOne()
    {
        std::lock_guard lock(m_lock);
        ++m_wakes;
        m_changed.notify_all();
    }

    std::vector<Duration> requests() const
    {
        std::lock_guard lock(m_lock);
        return m_requests;
    }

    int blockedSleeps() const
    {
        std::lock_guard lock(m_lock);
        return m_blockedSleeps;
    }

    // Waits, handling events, until `count` sleeps are waiting or have waited.
    bool waitForBlockedSleeps(int count, int timeoutMs = 5000) const
    {
        return QTest::qWaitFor([&] { return blockedSleeps() >= count; }, timeoutMs);
    }

private:
    std::function<bool(Duration)> m_passesAtOnce;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Duration> m_requests;
    int m_blockedSleeps = 0;
    int m_wakes = 0;
    bool m_cancelled = false;
};

} // namespace monitortest
