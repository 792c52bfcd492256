/*
 * Blocks callers until a deadline or until cancel(); the flag is never reset, so after one cancel
 * every sleep returns false at once.
 */
#include "monitoring/CancellableSleeper.h"

bool CancellableSleeper::sleep(std::chrono::nanoseconds duration)
{
    std::unique_lock lock(m_lock);
    const auto deadline = std::chrono::steady_clock::now() + duration;
    return !m_wake.wait_until(lock, deadline, [this] { return m_cancelled; });
}

void CancellableSleeper::cancel()
{
    {
        std::lock_guard lock(m_lock);
        m_cancelled = true;
    }
    m_wake.notify_all();
}
