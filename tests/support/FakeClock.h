#pragma once

#include "common/Clock.h"

namespace testsupport {

// A clock that moves only when told to. Installing it makes it the shared
// clock until it is destroyed.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC),
                       double uptime = 1000.0, bool install = true)
        : m_now(std::move(start)), m_uptime(uptime), m_installed(install)
    {
        if (m_installed)
            Clock::setShared(this);
    }
    ~FakeClock() override
    {
        if (m_installed)
            Clock::setShared(nullptr);
    }

    QDateTime now() const override { return m_now; }
    double uptime() const override { return m_uptime; }

    // Moves both clocks forward (or back, with a negative amount).
    void advance(double seconds)
    {
        m_now = m_now.addMSecs(static_cast<qint64>(seconds * 1000.0));
        m_uptime += seconds;
    }
    void setNow(QDateTime now) { m_now = std::move(now); }
    void setUptime(double uptime) { m_uptime = uptime; }

private:
    QDateTime m_now;
    double m_uptime;
    bool m_installed;
};

} // namespace testsupport
