/*
 * Measures upload and download rates by comparing per-interface byte counters between successive
 * calls. getNetworkSpeed lists the up interfaces, keeps the names preferredInterfaceNames picks,
 * and divides each counter's growth by the wall-clock seconds since the previous call. It then
 * stores all counters and the time for the next call. The mutex serializes calls, because each one
 * reads and replaces the stored counters.
 */
#include "monitoring/NetworkMonitor.h"

#include "common/Clock.h"

#include <array>

namespace {

using Prefixes = std::initializer_list<const char*>;

// The order is the priority. A later group counts only when no name matches an earlier one, so
// tunnel traffic counts only when no physical or bridge interface is up.
const std::array<Prefixes, 3> kPreferredGroups {
    Prefixes { "en", "pdp_ip", "eth", "wl", "ww", "usb" },
    Prefixes { "bridge", "br" },
    Prefixes { "utun", "ipsec", "tun", "wg", "tap", "ppp" },
};

// Local and container plumbing: its traffic never leaves the machine.
const Prefixes kExcluded { "lo", "docker", "veth", "virbr" };

bool startsWithAny(const QString& name, const Prefixes& prefixes)
{
    for (const char* prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

} // namespace

NetworkMonitor::NetworkMonitor()
    : NetworkMonitor(NetworkInterfaceSource::createDefault())
{
}

NetworkMonitor::NetworkMonitor(std::unique_ptr<NetworkInterfaceSource> source, const Clock* clock)
    : m_source(std::move(source))
    , m_clock(clock)
{
}

QSet<QString> NetworkMonitor::preferredInterfaceNames(const QSet<QString>& names)
{
    QSet<QString> result;
    for (const Prefixes& group : kPreferredGroups) {
        // Cleared for each group, so the result holds only the matches of the group that ended the
        // loop, or an empty set after the last group.
        result.clear();
        for (const QString& name : names) {
            // Exclusion is tested first, so an excluded prefix wins over any group prefix.
            if (!startsWithAny(name, kExcluded) && startsWithAny(name, group))
                result.insert(name);
        }
        if (!result.isEmpty())
            break;
    }
    return result;
}

NetworkMonitor::NetworkSpeed NetworkMonitor::getNetworkSpeed()
{
    std::lock_guard lock(m_sampleLock);
    const auto listed = m_source ? m_source->upInterfaces() : std::nullopt;
    // On a listing failure the stored counters and time stay as they were, so the next success
    // measures across the gap.
    if (!listed)
        return {};

    QHash<QString, InterfaceCounter> current;
    current.reserve(static_cast<qsizetype>(listed->size()));
    for (const InterfaceByteCounters& entry : *listed)
        current.insert(entry.name, InterfaceCounter { entry.bytesIn, entry.bytesOut });

    QSet<QString> names;
    for (auto it = current.constBegin(); it != current.constEnd(); ++it)
        names.insert(it.key());
    const QSet<QString> counted = preferredInterfaceNames(names);

    const QDateTime now = (m_clock ? *m_clock : Clock::shared()).now();
    NetworkSpeed speed;
    if (m_lastTime) {
        // Example: 1,000,000 more bytes received over 2000 ms gives a download of 500,000 bytes
        // per second.
        const double elapsed = static_cast<double>(m_lastTime->msecsTo(now)) / 1000.0;
        // A clock that stands still or went back gives no rate for this sample.
        if (elapsed > 0.0) {
            for (const QString& name : counted) {
                const auto before = m_lastCounters.constFind(name);
                if (before == m_lastCounters.constEnd())
                    continue; // new interface: counts from its next sample
                const InterfaceCounter after = current.value(name);
                // A counter that went down adds nothing instead of wrapping the unsigned
                // difference into a huge rate.
                if (after.bytesOut >= before->bytesOut)
                    speed.upload += static_cast<double>(after.bytesOut - before->bytesOut) / elapsed;
                if (after.bytesIn >= before->bytesIn)
                    speed.download += static_cast<double>(after.bytesIn - before->bytesIn) / elapsed;
            }
        }
    }
    // Every listed interface is stored, not only the counted ones, so an interface picked on a
    // later call already has a baseline.
    m_lastCounters = std::move(current);
    m_lastTime = now;
    return speed;
}
