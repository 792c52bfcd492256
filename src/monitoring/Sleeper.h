#pragma once

#include <chrono>

// Waits between sampling cycles. Any thread may sleep; cancel() ends every
// sleep under way and every later one at once, for good.
class Sleeper {
public:
    virtual ~Sleeper() = default;

    // True when the whole duration passed; false when the sleeper was
    // cancelled before or during the sleep.
    virtual bool sleep(std::chrono::nanoseconds duration) = 0;
    virtual void cancel() = 0;
};
