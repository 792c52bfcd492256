/*
 * Tests how NetworkMonitor computes rates, and the Linux interface source that feeds it. A
 * settable source returns whatever counters the test sets before each getNetworkSpeed() call, and
 * a fake clock is moved by the given seconds. Each rate is therefore the byte difference over the
 * elapsed time, summed over the preferred interfaces. The Linux source reads proc and sys files
 * under a fixture root, either with an injected lister of up interfaces or without one, in which
 * case it asks the kernel. The last test runs a Linux source under a NetworkMonitor.
 */
#include "monitoring/NetworkMonitor.h"
#include "platform/linux/LinuxNetworkInterfaceSource.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace networkmonitortest {

namespace {

// Interfaces whose counters the test sets before each sample.
class SettableInterfaces final : public NetworkInterfaceSource {
public:
    // The optional is returned as it is, so resetting interfaces makes the listing fail.
    std::optional<std::vector<InterfaceByteCounters>> upInterfaces() override { return interfaces; }
    // This starts as an empty list rather than nullopt, so a listing with no interfaces still
    // succeeds.
    std::optional<std::vector<InterfaceByteCounters>> interfaces = std::vector<InterfaceByteCounters> {};
};

struct Fixture {
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC), 1000.0, false };
    SettableInterfaces* source = nullptr;
    std::unique_ptr<NetworkMonitor> monitor;

    // The raw pointer is taken before the unique_ptr moves into the monitor, which owns the source
    // from then on; the pointer stays valid as long as monitor lives.
    Fixture()
    {
        auto owned = std::make_unique<SettableInterfaces>();
        source = owned.get();
        monitor = std::make_unique<NetworkMonitor>(std::move(owned), &clock);
    }
    // The clock moves first, then the counters change, then the read happens, so the rate covers
    // exactly secondsLater seconds.
    NetworkMonitor::NetworkSpeed sample(std::vector<InterfaceByteCounters> interfaces, double secondsLater)
    {
        clock.advance(secondsLater);
        source->interfaces = std::move(interfaces);
        return monitor->getNetworkSpeed();
    }
};

QSet<QString> names(std::initializer_list<const char*> list)
{
    QSet<QString> set;
    for (const char* name : list)
        set.insert(QString::fromLatin1(name));
    return set;
}

} // namespace

TEST(NetworkMonitor, FirstSampleIsZeroThenBytesPerSecondOfPreferredInterfaces)
{
    Fixture f;
    // The first sample has no earlier counters to subtract from, so every field is zero.
    EXPECT_EQ(f.sample({ { "wlp2s0", 1000, 500 }, { "lo", 0, 0 } }, 0), NetworkMonitor::NetworkSpeed {});
    // wlp2s0 goes from 1000 to 5000 in and from 500 to 2500 out over 2 s, giving 4000/2 = 2000
    // down and 2000/2 = 1000 up. The jump of lo to 900000 adds nothing because lo is not
    // preferred.
    const auto speed = f.sample({ { "wlp2s0", 5000, 2500 }, { "lo", 900000, 900000 } }, 2.0);
    EXPECT_DOUBLE_EQ(speed.download, 2000.0);
    EXPECT_DOUBLE_EQ(speed.upload, 1000.0);
}

TEST(NetworkMonitor, CounterGoingBackAddsNothingInThatDirectionOnly)
{
    Fixture f;
    f.sample({ { "eth0", 10000, 10000 } }, 0);
    // Download drops from 10000 to 100 and counts as zero, while upload rises from 10000 to 12000
    // in 1 s, giving 2000. Next, 100 to 600 in 1 s gives 500.
    const auto reset = f.sample({ { "eth0", 100, 12000 } }, 1.0);
    EXPECT_EQ(reset.download, 0.0);
    EXPECT_DOUBLE_EQ(reset.upload, 2000.0);
    // The next sample measures from the new, lower value.
    EXPECT_DOUBLE_EQ(f.sample({ { "eth0", 600, 12000 } }, 1.0).download, 500.0);
}

TEST(NetworkMonitor, ClockStandingStillOrGoingBackGivesZeroButStoresCounters)
{
    Fixture f;
    f.sample({ { "en0", 0, 0 } }, 0);
    // Zero elapsed time and then a −5 s step both give zero. The time stored is the one after the
    // −5 s step, so the final 1 s step measures 3000 − 2000 = 1000 bytes.
    EXPECT_EQ(f.sample({ { "en0", 1000, 1000 } }, 0.0), NetworkMonitor::NetworkSpeed {});
    EXPECT_EQ(f.sample({ { "en0", 2000, 2000 } }, -5.0), NetworkMonitor::NetworkSpeed {});
    // Counters and time of the zero samples were kept.
    EXPECT_DOUBLE_EQ(f.sample({ { "en0", 3000, 2000 } }, 1.0).download, 1000.0);
}

TEST(NetworkMonitor, InterfacesAppearingAndVanishing)
{
    Fixture f;
    f.sample({ { "eth0", 0, 0 } }, 0);
    // wlan0 comes up: nothing from it in its first sample.
    EXPECT_DOUBLE_EQ(f.sample({ { "eth0", 100, 0 }, { "wlan0", 5000, 0 } }, 1.0).download, 100.0);
    // Second step: eth0 gains 100 and wlan0 gains 400, giving 500. Third: eth0 is absent and wlan0
    // gains 100. Fourth: eth0 returns at 99999 with no stored counter and wlan0 is unchanged,
    // giving 0. Fifth: eth0 gains 100.
    EXPECT_DOUBLE_EQ(f.sample({ { "eth0", 200, 0 }, { "wlan0", 5400, 0 } }, 1.0).download, 500.0);
    // eth0 goes down and is forgotten; when it is back it counts from its second sample.
    EXPECT_DOUBLE_EQ(f.sample({ { "wlan0", 5500, 0 } }, 1.0).download, 100.0);
    EXPECT_DOUBLE_EQ(f.sample({ { "eth0", 99999, 0 }, { "wlan0", 5500, 0 } }, 1.0).download, 0.0);
    EXPECT_DOUBLE_EQ(f.sample({ { "eth0", 100099, 0 }, { "wlan0", 5500, 0 } }, 1.0).download, 100.0);
}

TEST(NetworkMonitor, FailedListingReturnsZeroAndKeepsState)
{
    Fixture f;
    f.sample({ { "en0", 0, 0 } }, 0);
    // The failed read comes 1 s after the first sample. The good read 1 s later then measures 4000
    // bytes over 2 s, giving 2000.
    f.clock.advance(1.0);
    // Resetting the optional makes upInterfaces() return nullopt.
    f.source->interfaces.reset();
    EXPECT_EQ(f.monitor->getNetworkSpeed(), NetworkMonitor::NetworkSpeed {});
    // The next rate spans the whole gap since the last good sample.
    EXPECT_DOUBLE_EQ(f.sample({ { "en0", 4000, 0 } }, 1.0).download, 2000.0);
}

TEST(NetworkMonitor, PreferredInterfaceGroups)
{
    struct Case {
        QSet<QString> up;
        QSet<QString> counted;
    };
    // Read from the cases: the utun, ipsec, wg, tap, ppp and tun kinds are counted only in sets
    // where no other counted kind is up (third and seventh cases, against the first, second, fifth
    // and sixth). br0 is dropped beside the physical names, while bridge0 and br-1a2b3c win over a
    // tunnel. Loopback, awdl0 and the virtual bridges of the eighth case are not counted in any
    // case here.
    const std::vector<Case> cases = {
        { names({ "en0", "utun3" }), names({ "en0" }) },
        { names({ "bridge0", "utun3" }), names({ "bridge0" }) },
        { names({ "utun1", "ipsec0" }), names({ "utun1", "ipsec0" }) },
        { names({ "lo", "awdl0" }), names({}) },
        { names({ "enp3s0", "wlp2s0", "wwan0", "usb0", "eth1", "br0", "wg0" }),
          names({ "enp3s0", "wlp2s0", "wwan0", "usb0", "eth1" }) },
        { names({ "br-1a2b3c", "tun0" }), names({ "br-1a2b3c" }) },
        { names({ "wg0", "tap1", "ppp0", "tun0" }), names({ "wg0", "tap1", "ppp0", "tun0" }) },
        { names({ "lo", "docker0", "veth12ab", "virbr0", "virbr0-nic" }), names({}) },
        { names({ "EN0", "Eth0" }), names({}) }, // prefixes are case-sensitive
    };
    // Streaming the up set into the failure message identifies which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(NetworkMonitor::preferredInterfaceNames(c.up), c.counted) << c.up.values().join(' ').toStdString();
}

TEST(LinuxNetworkInterfaceSource, ReadsCountersOfUpInterfacesAndSkipsVanishedOnes)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    // eth0's rx file does not hold a number, so eth0 is left out entirely even though its tx file
    // reads 12.
    root.write(QStringLiteral("sys/class/net/eth0/statistics/rx_bytes"), "garbage\n");
    root.write(QStringLiteral("sys/class/net/eth0/statistics/tx_bytes"), "12\n");
    root.write(QStringLiteral("sys/class/net/big0/statistics/rx_bytes"), "18446744073709551615\n");
    root.write(QStringLiteral("sys/class/net/big0/statistics/tx_bytes"), "0\n");
    // gone0 has no files, and the dotted name points outside sys/class/net; neither is listed. The
    // result keeps the order the lister gave.
    const QStringList up = { QStringLiteral("wlp2s0"), QStringLiteral("lo"), QStringLiteral("gone0"),
                             QStringLiteral("eth0"), QStringLiteral("big0"), QStringLiteral("../../../etc") };
    LinuxNetworkInterfaceSource source(root.path(), [&] { return std::optional<QStringList>(up); });
    const auto interfaces = source.upInterfaces();
    ASSERT_TRUE(interfaces);
    QStringList listed;
    for (const auto& entry : *interfaces)
        listed.append(entry.name);
    EXPECT_EQ(listed, QStringList({ QStringLiteral("wlp2s0"), QStringLiteral("lo"), QStringLiteral("big0") }));
    EXPECT_EQ(interfaces->at(0).bytesIn, 1000000u);
    EXPECT_EQ(interfaces->at(0).bytesOut, 200000u);
    EXPECT_EQ(interfaces->at(2).bytesIn, 18446744073709551615u); // 64-bit counters

    // A failing lister and one that returns an empty list both make upInterfaces() return nullopt,
    // not an empty vector.
    LinuxNetworkInterfaceSource failing(root.path(), [] { return std::optional<QStringList>(); });
    EXPECT_FALSE(failing.upInterfaces());
    LinuxNetworkInterfaceSource none(root.path(), [] { return std::optional<QStringList>(QStringList()); });
    EXPECT_FALSE(none.upInterfaces());
}

TEST(LinuxNetworkInterfaceSource, TakesEveryCounterFromOneReadOfNetDev)
{
    // With /proc/net/dev, the statistics files are not needed: a large count
    // glued to the colon, 64-bit values and a short line are read as the
    // kernel writes them.
    testsupport::FixtureRoot root;
    // The received byte count is the first field after the colon and the sent count is the ninth,
    // for lo, wlp2s0 and big0 alike. The short line lacks the ninth field and is dropped, gone0 is
    // not in the file, and eth0.100 is present and up but is not returned.
    root.write(QStringLiteral("proc/net/dev"),
               "Inter-|   Receive                                                |  Transmit\n"
               " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed\n"
               "    lo:    4000      40    0    0    0     0          0         0     4000      40    0    0    0     0       0          0\n"
               "wlp2s0:12345678901 900    0    0    0     0          0         0   200000     700    0    0    0     0       0          0\n"
               "  big0: 18446744073709551615 1 0 0 0 0 0 0 7 1 0 0 0 0 0 0\n"
               " short: 1 2 3\n"
               "eth0.100: 5 1 0 0 0 0 0 0 5 1 0 0 0 0 0 0\n");
    // A VLAN's traffic is counted on its parent already.
    const QStringList up = { QStringLiteral("wlp2s0"), QStringLiteral("lo"), QStringLiteral("gone0"),
                             QStringLiteral("big0"), QStringLiteral("short"), QStringLiteral("eth0.100") };
    LinuxNetworkInterfaceSource source(root.path(), [&] { return std::optional<QStringList>(up); });
    const auto interfaces = source.upInterfaces();
    ASSERT_TRUE(interfaces);
    QStringList listed;
    for (const auto& entry : *interfaces)
        listed.append(entry.name);
    EXPECT_EQ(listed, QStringList({ QStringLiteral("wlp2s0"), QStringLiteral("lo"), QStringLiteral("big0") }));
    EXPECT_EQ(interfaces->at(0).bytesIn, 12345678901u);
    EXPECT_EQ(interfaces->at(0).bytesOut, 200000u);
    EXPECT_EQ(interfaces->at(1).bytesIn, 4000u);
    // 18446744073709551615 is the largest unsigned 64-bit value, so it parses without overflow.
    EXPECT_EQ(interfaces->at(2).bytesIn, 18446744073709551615u);
    EXPECT_EQ(interfaces->at(2).bytesOut, 7u);
}

TEST(LinuxNetworkInterfaceSource, ListsThisMachinesInterfaces)
{
    const auto up = LinuxNetworkInterfaceSource::listUpInterfaces();
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->contains(QStringLiteral("lo")));
    EXPECT_EQ(up->size(), QSet<QString>(up->begin(), up->end()).size()); // each name once
}

TEST(LinuxNetworkInterfaceSource, AsksTheKernelWhichListedInterfacesAreUp)
{
    // Without a lister, each interface of /proc/net/dev is asked for its
    // flags: this machine's loopback is up, a name it does not have is not.
    testsupport::FixtureRoot root;
    root.write(QStringLiteral("proc/net/dev"),
               "Inter-|   Receive                                                |  Transmit\n"
               " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed\n"
               "    lo:    4000      40    0    0    0     0          0         0     3000      40    0    0    0     0       0          0\n"
               "nosuch9: 5 1 0 0 0 0 0 0 5 1 0 0 0 0 0 0\n");
    // With no lister, names come from proc/net/dev and the kernel is asked about each one. The
    // machine's real lo counts and nosuch9 is dropped, while the counters still come from the
    // fixture file.
    LinuxNetworkInterfaceSource source(root.path());
    const auto interfaces = source.upInterfaces();
    ASSERT_TRUE(interfaces);
    ASSERT_EQ(interfaces->size(), 1u);
    EXPECT_EQ(interfaces->at(0).name, QStringLiteral("lo"));
    EXPECT_EQ(interfaces->at(0).bytesIn, 4000u);
    EXPECT_EQ(interfaces->at(0).bytesOut, 3000u);

    root.write(QStringLiteral("proc/net/dev"), "Inter-| heading\n face | heading\nnosuch9: 5 1 0 0 0 0 0 0 5 1 0 0 0 0 0 0\n");
    // Once lo is gone from the file, no listed interface is up, and the result is nullopt rather
    // than an empty list.
    EXPECT_FALSE(source.upInterfaces()); // nothing up
}

TEST(LinuxNetworkInterfaceSource, LeavesOutDevicesStackedOnAnother)
{
    testsupport::FixtureRoot root;
    const auto counters = [&](const QString& name, const QByteArray& rx, const QByteArray& tx) {
        root.write(QStringLiteral("sys/class/net/") + name + QStringLiteral("/statistics/rx_bytes"), rx + '\n');
        root.write(QStringLiteral("sys/class/net/") + name + QStringLiteral("/statistics/tx_bytes"), tx + '\n');
    };
    // Every name gets the same counters, so any interface that remains in the result could be
    // measured.
    for (const char* name : { "eth0", "eth0.100", "enp3s0", "vlan20", "wg0" })
        counters(QLatin1String(name), "1000", "1000");
    // A VLAN named freely shows its lower device by a link only.
    ASSERT_TRUE(QFile::link(QStringLiteral("../enp3s0"), root.filePath(QStringLiteral("sys/class/net/vlan20/lower_enp3s0"))));
    const QStringList up = { QStringLiteral("eth0"), QStringLiteral("eth0.100"), QStringLiteral("enp3s0"),
                             QStringLiteral("vlan20"), QStringLiteral("wg0") };

    LinuxNetworkInterfaceSource source(root.path(), [&] { return std::optional<QStringList>(up); });
    const auto interfaces = source.upInterfaces();
    ASSERT_TRUE(interfaces);
    QStringList listed;
    for (const auto& entry : *interfaces)
        listed.append(entry.name);
    EXPECT_EQ(listed, QStringList({ QStringLiteral("eth0"), QStringLiteral("enp3s0"), QStringLiteral("wg0") }));

    // The VLAN's traffic is counted once, in its parent's counters.
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC), 1000.0, false };
    NetworkMonitor monitor(std::make_unique<LinuxNetworkInterfaceSource>(
                               root.path(), [&] { return std::optional<QStringList>(up); }),
                           &clock);
    monitor.getNetworkSpeed();
    counters(QStringLiteral("eth0"), "3000", "1000");
    counters(QStringLiteral("eth0.100"), "3000", "1000");
    clock.advance(1.0);
    // eth0 and eth0.100 each gain 2000 received bytes in 1 s, but only eth0 is counted, so the
    // result is 2000 rather than 4000.
    EXPECT_DOUBLE_EQ(monitor.getNetworkSpeed().download, 2000.0);
}

} // namespace networkmonitortest
