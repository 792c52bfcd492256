#pragma once

#include <QDateTime>

// The two clocks the system reads: the wall clock (dates that are stored and
// shown) and the uptime clock (seconds since boot, for gates and rates; it
// does not advance while the machine sleeps).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual double uptime() const = 0;

    // The process-wide clock; tests may swap in their own and restore it.
    static Clock& shared();
    static void setShared(Clock* clock); // nullptr restores the system clock
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    double uptime() const override;
};
