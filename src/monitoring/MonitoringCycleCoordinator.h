#pragma once

#include <atomic>
#include <functional>

// Keeps sampling cycles from overlapping: an operation handed over while
// another runs is skipped at once, neither run nor queued nor remembered.
class MonitoringCycleCoordinator {
public:
    enum class Outcome {
        completed,             // the operation ran to its end
        skippedAlreadyRunning, // another operation was running; this one did not run
    };

    MonitoringCycleCoordinator() = default;
    MonitoringCycleCoordinator(const MonitoringCycleCoordinator&) = delete;
    MonitoringCycleCoordinator& operator=(const MonitoringCycleCoordinator&) = delete;

    // Runs the operation on the calling thread unless another runs; any
    // thread may call.
    Outcome run(const std::function<void()>& operation);

    bool isRunning() const { return m_isRunning.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_isRunning { false };
};
