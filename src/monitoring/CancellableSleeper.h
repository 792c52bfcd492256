#pragma once

#include "monitoring/Sleeper.h"

#include <condition_variable>
#include <mutex>

// Sleeps on the steady clock; cancel() wakes every sleeper at once.
class CancellableSleeper final : public Sleeper {
public:
    bool sleep(std::chrono::nanoseconds duration) override;
    void cancel() override;

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_cancelled = false;
};
