/*
 * Lets only one operation run at a time, rejecting overlapping calls without waiting.
 */
#include "monitoring/MonitoringCycleCoordinator.h"

MonitoringCycleCoordinator::Outcome MonitoringCycleCoordinator::run(const std::function<void()>& operation)
{
    bool expected = false;
    // The exchange succeeds only while the flag is false, so exactly one concurrent caller wins.
    if (!m_isRunning.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        return Outcome::skippedAlreadyRunning;
    // The destructor clears the flag even when the operation throws.
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag.store(false, std::memory_order_release); }
    } release { m_isRunning };
    if (operation)
        operation();
    return Outcome::completed;
}
