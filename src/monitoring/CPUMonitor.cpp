#include "monitoring/CPUMonitor.h"

namespace {

// A counter that went backwards (a processor coming back, a kernel quirk in
// iowait) counts as no time at all rather than negative time.
double forward(quint64 current, quint64 previous)
{
    return current > previous ? static_cast<double>(current - previous) : 0.0;
}

} // namespace

CPUMonitor::CPUMonitor()
    : CPUMonitor(CpuTicksSource::createDefault())
{
}

CPUMonitor::CPUMonitor(std::unique_ptr<CpuTicksSource> source)
    : m_source(std::move(source))
{
}

std::optional<double> CPUMonitor::getCPUUsage()
{
    std::lock_guard lock(m_sampleLock);
    auto current = m_source ? m_source->readTicks() : std::nullopt;
    if (!current || current->empty())
        return m_previous ? std::optional<double>(0.0) : std::nullopt;
    if (!m_previous) {
        m_previous = std::move(current);
        return std::nullopt;
    }

    double user = 0, system = 0, nice = 0, idle = 0;
    // Processors are matched by number: one that went offline or came online
    // since the previous sample has nothing to compare with and is left out.
    for (const auto& [cpu, now] : *current) {
        const auto before = m_previous->find(cpu);
        if (before == m_previous->end())
            continue;
        const double dUser = forward(now.user, before->second.user);
        const double dSystem = forward(now.system, before->second.system);
        const double dNice = forward(now.nice, before->second.nice);
        const double dIdle = forward(now.idle, before->second.idle);
        if (dUser + dSystem + dNice + dIdle <= 0.0)
            continue;
        user += dUser;
        system += dSystem;
        nice += dNice;
        idle += dIdle;
    }
    m_previous = std::move(current);

    const double busy = user + system + nice;
    const double total = busy + idle;
    return total > 0.0 ? busy / total * 100.0 : 0.0;
}
