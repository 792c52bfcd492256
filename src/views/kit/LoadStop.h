#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The stop flag of one load that a view runs off the main thread. The view
// raises it when a later request replaces the load or when the view goes;
// the load asks it between its steps and ends at the first one it finds
// raised. The flag lives as long as its last holder, so a load that outlives
// its view still reads it safely.
class LoadStop {
public:
    LoadStop() : m_flag(std::make_shared<std::atomic_bool>(false)) { }

    void raise() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isRaised() const { return m_flag->load(std::memory_order_relaxed); }

    // What the load asks: true once the flag is raised.
    std::function<bool()> check() const
    {
        return [flag = m_flag] { return flag->load(std::memory_order_relaxed); };
    }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};
