/*
 * Checks how the source reduces sysfs thermal zones under a fixture root to one state. Each zone's
 * millidegree temperature is set against its trip points, the worst zone wins, and unreadable,
 * disabled or temperature-less zones are skipped. The zone helper writes one zone's files into a
 * fixture root. Each check then builds a fresh source on that root and reads thermalState once, so
 * files written between checks take effect.
 */
#include "platform/linux/ThermalZoneThermalStateSource.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using Trips = std::vector<std::pair<const char*, const char*>>;

// Trip points are numbered from 0 in the given order. temp is written exactly as given, so tests
// can write cut-short or garbage readings; trip files get a trailing newline.
void zone(const testsupport::FixtureRoot& root, int n, const QByteArray& temp, const Trips& trips)
{
    const QString base = QStringLiteral("sys/class/thermal/thermal_zone%1/").arg(n);
    root.write(base + QStringLiteral("temp"), temp);
    int i = 0;
    for (const auto& [type, tripTemp] : trips) {
        root.write(base + QStringLiteral("trip_point_%1_type").arg(i), QByteArray(type) + '\n');
        root.write(base + QStringLiteral("trip_point_%1_temp").arg(i), QByteArray(tripTemp) + '\n');
        ++i;
    }
}

} // namespace

TEST(ThermalZoneThermalStateSource, TextsOfTheStates)
{
    EXPECT_EQ(ThermalStates::text(0), QStringLiteral("Nominal"));
    EXPECT_EQ(ThermalStates::text(1), QStringLiteral("Fair"));
    EXPECT_EQ(ThermalStates::text(2), QStringLiteral("Serious"));
    EXPECT_EQ(ThermalStates::text(3), QStringLiteral("Critical"));
    EXPECT_EQ(ThermalStates::text(4), QStringLiteral("Unknown"));
    EXPECT_EQ(ThermalStates::text(-1), QStringLiteral("Unknown"));
}

TEST(ThermalZoneThermalStateSource, LaptopFixtureIsNominal)
{
    // Reads a prepared fixture tree rather than zones written by the test.
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), ThermalStates::nominal);
}

TEST(ThermalZoneThermalStateSource, OneZoneAgainstItsTripPoints)
{
    struct Case {
        const char* temp;
        Trips trips;
        int state;
    };
    // With a passive trip at 95000, fair begins 10000 below it: 85000 is fair, 84999 nominal. A
    // hot trip that is reached counts as critical.
    const std::vector<Case> cases = {
        { "84999", { { "passive", "95000" }, { "critical", "105000" } }, ThermalStates::nominal },
        { "85000", { { "passive", "95000" }, { "critical", "105000" } }, ThermalStates::fair },
        { "95000", { { "passive", "95000" }, { "critical", "105000" } }, ThermalStates::serious },
        { "105000", { { "passive", "95000" }, { "critical", "105000" } }, ThermalStates::critical },
        { "90000", { { "hot", "90000" } }, ThermalStates::critical },
        // The lowest active trip (the first a rising temperature meets) is fair.
        { "56000", { { "active", "70000" }, { "active", "55000" } }, ThermalStates::fair },
        { "54000", { { "active", "70000" }, { "active", "55000" } }, ThermalStates::nominal },
        // Unset trip points (0 or below) and garbage say nothing.
        { "50000", { { "critical", "0" }, { "passive", "-273000" }, { "active", "junk" } }, ThermalStates::nominal },
        { "50000", {}, ThermalStates::nominal },
    };
    for (const Case& c : cases) {
        testsupport::FixtureRoot root;
        zone(root, 0, c.temp, c.trips);
        // A fresh root for each case, so one case's zone and trip files do not carry over to the
        // next.
        EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), c.state) << c.temp;
    }
}

TEST(ThermalZoneThermalStateSource, WorstZoneCountsAndBrokenZonesAreSkipped)
{
    testsupport::FixtureRoot root;
    // With no thermal zones at all, the state is nominal, not unknown.
    EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), ThermalStates::nominal); // no zones

    zone(root, 0, "40000\n", { { "passive", "95000" } });
    zone(root, 1, "96000\n", { { "passive", "95000" } });
    // Zone 1 at 96000 is past its 95000 passive trip, so the worst zone makes the state serious
    // while zone 0 is cool.
    EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), ThermalStates::serious);

    root.write(QStringLiteral("sys/class/thermal/thermal_zone1/temp"), "96");    // cut short: a cool reading
    EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), ThermalStates::nominal);
    root.write(QStringLiteral("sys/class/thermal/thermal_zone1/temp"), "hot!\n");
    EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), ThermalStates::nominal);
    root.write(QStringLiteral("sys/class/thermal/thermal_zone1/temp"), "120000\n");
    root.write(QStringLiteral("sys/class/thermal/thermal_zone1/mode"), "disabled\n");
    // 120000 is past the trip, but the zone's mode is disabled, so it is skipped.
    EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), ThermalStates::nominal);
    // A zone without any temperature file.
    root.write(QStringLiteral("sys/class/thermal/thermal_zone2/trip_point_0_type"), "critical\n");
    // Zone 2 has a critical trip type but no temp file, so it adds nothing.
    EXPECT_EQ(ThermalZoneThermalStateSource(root.path()).thermalState(), ThermalStates::nominal);
}
