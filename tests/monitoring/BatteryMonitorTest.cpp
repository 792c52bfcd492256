/*
 * Tests the battery monitor, which reduces a power-source query to one battery's details. It runs
 * first on a settable fake source and then on Linux sysfs trees built in temporary fixture
 * folders. The fake counts its queries, so the tests can see the monitor's one-second cache and
 * its invalidation. The sysfs cases check how supply files become capacity, charging and adapter
 * state, time remaining, cycle count and health, including two internal packs merged into one.
 */
#include "monitoring/BatteryMonitor.h"
#include "platform/linux/SysfsPowerSourceInfoSource.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Fake source whose answers the test sets directly. queries counts powerSources calls, which shows
// when the monitor answers from its cache.
class SettablePowerSources final : public PowerSourceInfoSource {
public:
    std::optional<std::vector<PowerSourceDescription>> powerSources() override
    {
        ++queries;
        return sources;
    }
    std::optional<BatteryControllerInfo> batteryController() override { return controller; }

    // An empty list means the query worked but found no battery, while std::nullopt means no
    // power-source information at all.
    std::optional<std::vector<PowerSourceDescription>> sources = std::vector<PowerSourceDescription> {};
    std::optional<BatteryControllerInfo> controller;
    int queries = 0;
};

// Sets isCharging because a source without the flag is passed over by the monitor.
PowerSourceDescription battery(qint64 current, qint64 max, bool charging)
{
    PowerSourceDescription d;
    d.currentCapacity = current;
    d.maxCapacity = max;
    d.isCharging = charging;
    return d;
}

struct Fixture {
    // Borrowed pointer kept after ownership moves into the monitor, so the test can change the
    // answers. It is valid only while monitor lives.
    SettablePowerSources* source = nullptr;
    std::unique_ptr<BatteryMonitor> monitor;
    double now = 100.0;
    Fixture()
    {
        auto owned = std::make_unique<SettablePowerSources>();
        source = owned.get();
        monitor = std::make_unique<BatteryMonitor>(std::move(owned));
    }
    // A fresh query each time.
    std::optional<BatteryMonitor::BatteryDetails> read(PowerSourceDescription d)
    {
        source->sources = std::vector<PowerSourceDescription> { d };
        // One second per read puts every call outside the monitor's one-second cache, so each read
        // queries afresh.
        now += 1.0;
        return monitor->getBatteryUsage(now);
    }
};

} // namespace

TEST(BatteryMonitor, PercentageIsComputedInIntegers)
{
    struct Case {
        qint64 current, max;
        int expected;
    };
    // Integer arithmetic: 4500×100/5000 = 90, 49999 of 50000 truncates to 99 rather than rounding
    // to 100, and readings out of range clamp to 0..100. The 29, 57 and 58 cases are ratios that a
    // double times 100 lands just below the whole number.
    for (const Case& c : std::vector<Case> { { 87, 100, 87 }, { 29, 100, 29 }, { 57, 100, 57 }, { 58, 100, 58 },
                                             { 4500, 5000, 90 }, { 120, 100, 100 }, { -5, 100, 0 }, { 0, 100, 0 },
                                             { 49999, 50000, 99 } }) {
        Fixture f;
        const auto details = f.read(battery(c.current, c.max, false));
        ASSERT_TRUE(details);
        EXPECT_EQ(details->percentage, c.expected) << c.current << "/" << c.max;
    }
}

TEST(BatteryMonitor, TimeRemainingAcceptsOneToFiveThousandNineHundredNinetyNineMinutes)
{
    struct Case {
        bool charging;
        std::optional<qint64> toFull, toEmpty;
        std::optional<int> expected;
    };
    // Discharging reads timeToEmpty and charging reads timeToFullCharge. Only values from 1 to
    // 5999 are kept, so 0, 6000 and -1 give none. A charging battery's 45 wins over its 999, and a
    // discharging one with only a time to full gets none.
    const std::vector<Case> cases = {
        { false, std::nullopt, 312, 312 }, { true, -1, 200, std::nullopt }, { false, std::nullopt, 5999, 5999 },
        { false, std::nullopt, 6000, std::nullopt }, { false, std::nullopt, 0, std::nullopt },
        { true, 45, 999, 45 }, { false, 45, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        Fixture f;
        auto d = battery(50, 100, c.charging);
        d.timeToFullCharge = c.toFull;
        d.timeToEmpty = c.toEmpty;
        EXPECT_EQ(f.read(d)->timeRemaining, c.expected);
    }
}

TEST(BatteryMonitor, PluggedInFollowsThePowerSourceStateOrElseCharging)
{
    Fixture f;
    auto d = battery(50, 100, false);
    d.powerSourceState = PowerSourceInfoSource::acPower;
    EXPECT_TRUE(f.read(d)->isPluggedIn);
    d.powerSourceState = PowerSourceInfoSource::batteryPower;
    EXPECT_FALSE(f.read(d)->isPluggedIn);
    d.powerSourceState.reset();
    // With no power-source state, the monitor falls back to the charging flag.
    EXPECT_FALSE(f.read(d)->isPluggedIn);
    d.isCharging = true;
    EXPECT_TRUE(f.read(d)->isPluggedIn);
}

TEST(BatteryMonitor, CycleCountAndHealthFromTheController)
{
    Fixture f;
    f.source->controller = BatteryControllerInfo { 412, 4200, 5000 };
    auto details = f.read(battery(50, 100, false));
    EXPECT_EQ(details->cycleCount, 412);
    // 4200×100/5000 = 84. Below, 5200 over 5000 would be 104 and is capped at 100, and a zero
    // third value gives no health but keeps the cycle count.
    EXPECT_EQ(details->healthPercent, 84);
    f.source->controller = BatteryControllerInfo { 3, 5200, 5000 };
    EXPECT_EQ(f.read(battery(50, 100, false))->healthPercent, 100);
    f.source->controller = BatteryControllerInfo { 3, 5200, 0 };
    details = f.read(battery(50, 100, false));
    EXPECT_EQ(details->healthPercent, std::nullopt);
    EXPECT_EQ(details->cycleCount, 3);
    f.source->controller.reset();
    details = f.read(battery(50, 100, false));
    EXPECT_EQ(details->cycleCount, std::nullopt);
    EXPECT_EQ(details->percentage, 50);
}

TEST(BatteryMonitor, FirstQualifyingSourceIsUsed)
{
    Fixture f;
    auto noFlag = battery(10, 100, false);
    noFlag.isCharging.reset();
    // The first entry lacks a charging flag and the second has a zero maximum, so the third (30 %)
    // is used even though a 40 % entry follows.
    f.source->sources = std::vector<PowerSourceDescription> { noFlag, battery(20, 0, false), battery(30, 100, true),
                                                              battery(40, 100, false) };
    const auto details = f.monitor->getBatteryUsage(1.0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->percentage, 30);
}

TEST(BatteryMonitor, QueriesAtMostOncePerSecondUnlessInvalidated)
{
    Fixture f;
    f.source->sources = std::vector<PowerSourceDescription> { battery(80, 100, false) };
    EXPECT_EQ(f.monitor->getBatteryUsage(10.0)->percentage, 80);
    f.source->sources = std::vector<PowerSourceDescription> { battery(79, 100, false) };
    // Half a second after the first query, the cached 80 % comes back without asking the source.
    EXPECT_EQ(f.monitor->getBatteryUsage(10.5)->percentage, 80);
    EXPECT_EQ(f.source->queries, 1);
    // After invalidation the very next call queries again, though only 0.1 s has passed.
    f.monitor->invalidateCache();
    EXPECT_EQ(f.monitor->getBatteryUsage(10.6)->percentage, 79);
    EXPECT_EQ(f.source->queries, 2);
}

TEST(BatteryMonitor, VanishedBatteryKeepsTheLastDetailsAndNoBatteryGivesNone)
{
    Fixture f;
    f.source->sources = std::vector<PowerSourceDescription> {};
    EXPECT_FALSE(f.monitor->getBatteryUsage(1.0));
    // Even an empty answer is cached, so the second call within the second does not query.
    EXPECT_FALSE(f.monitor->getBatteryUsage(1.5));
    EXPECT_EQ(f.source->queries, 1);
    const auto seen = f.read(battery(66, 100, false));
    f.source->sources.reset(); // no power-source information at all
    // Once a battery has been seen, a missing or empty answer keeps returning its last details
    // rather than none.
    EXPECT_EQ(f.monitor->getBatteryUsage(f.now + 1), seen);
    f.source->sources = std::vector<PowerSourceDescription> {};
    EXPECT_EQ(f.monitor->getBatteryUsage(f.now + 2), seen);
}

TEST(SysfsPowerSourceInfoSource, LaptopDischarging)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    BatteryMonitor monitor(std::make_unique<SysfsPowerSourceInfoSource>(root.path()));
    const auto details = monitor.getBatteryUsage(1.0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->percentage, 57); // the kernel's capacity, not the peripheral's 80
    EXPECT_FALSE(details->isCharging);
    EXPECT_FALSE(details->isPluggedIn); // AC online 0
    EXPECT_EQ(details->timeRemaining, 300); // 30 Wh at 6 W
    EXPECT_EQ(details->cycleCount, 412);
    EXPECT_EQ(details->healthPercent, 87); // 50 of 57 Wh
}

TEST(SysfsPowerSourceInfoSource, ChargingFromChargeCountersWithoutCapacity)
{
    testsupport::FixtureRoot root;
    const QString bat = QStringLiteral("sys/class/power_supply/BAT1/");
    root.write(bat + QStringLiteral("type"), "Battery\n");
    root.write(bat + QStringLiteral("status"), "Charging\n");
    // The kernel's charge counters are in µAh, so 2900000 of 10000000 is 29 %.
    root.write(bat + QStringLiteral("charge_now"), "2900000\n");
    root.write(bat + QStringLiteral("charge_full"), "10000000\n");
    root.write(bat + QStringLiteral("charge_full_design"), "11000000\n");
    // Its magnitude is used: 10 − 2.9 = 7.1 Ah at 2 A is 3.55 h, which is 213 minutes.
    root.write(bat + QStringLiteral("current_now"), "-2000000\n"); // some drivers sign the current
    // An online USB-type supply counts as the adapter and makes the battery plugged in.
    root.write(QStringLiteral("sys/class/power_supply/ucsi-source-psy-1/type"), "USB\n");
    root.write(QStringLiteral("sys/class/power_supply/ucsi-source-psy-1/online"), "1\n");
    BatteryMonitor monitor(std::make_unique<SysfsPowerSourceInfoSource>(root.path()));
    const auto details = monitor.getBatteryUsage(1.0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->percentage, 29);
    EXPECT_TRUE(details->isCharging);
    EXPECT_TRUE(details->isPluggedIn);
    EXPECT_EQ(details->timeRemaining, 213); // 7.1 Ah to go at 2 A
    EXPECT_EQ(details->cycleCount, std::nullopt);
    // 10 of 11 Ah is 90.9 %, truncated to 90. Without a cycle_count file there is no cycle count.
    EXPECT_EQ(details->healthPercent, 90);
}

TEST(SysfsPowerSourceInfoSource, MissingOrGarbledSuppliesGiveNoBattery)
{
    testsupport::FixtureRoot root;
    // A missing folder gives std::nullopt, unlike the empty list the adapter-only tree gives
    // further down.
    EXPECT_FALSE(SysfsPowerSourceInfoSource(root.path()).powerSources()); // no power_supply folder

    root.write(QStringLiteral("sys/class/power_supply/AC/type"), "Mains\n");
    root.write(QStringLiteral("sys/class/power_supply/AC/online"), "1\n");
    root.write(QStringLiteral("sys/class/power_supply/BAT0/type"), "Battery\n");
    root.write(QStringLiteral("sys/class/power_supply/BAT0/status"), "Full\n");
    // An unparsable capacity leaves currentCapacity unset, so the monitor finds no qualifying
    // battery.
    root.write(QStringLiteral("sys/class/power_supply/BAT0/capacity"), "9\xff\n");
    root.write(QStringLiteral("sys/class/power_supply/mouse/type"), "Battery\n");
    root.write(QStringLiteral("sys/class/power_supply/mouse/scope"), "Device\n");
    root.write(QStringLiteral("sys/class/power_supply/mouse/status"), "Discharging\n");
    root.write(QStringLiteral("sys/class/power_supply/mouse/capacity"), "40\n");
    SysfsPowerSourceInfoSource source(root.path());
    const auto sources = source.powerSources();
    ASSERT_TRUE(sources);
    ASSERT_EQ(sources->size(), 1u); // the mouse is a peripheral
    EXPECT_FALSE(sources->at(0).currentCapacity);
    // The online Mains supply sets AC power even though the battery's own reading is unusable.
    EXPECT_EQ(sources->at(0).powerSourceState, PowerSourceInfoSource::acPower);
    BatteryMonitor monitor(std::make_unique<SysfsPowerSourceInfoSource>(root.path()));
    EXPECT_FALSE(monitor.getBatteryUsage(1.0));

    // A desktop: adapters only.
    root.remove(QStringLiteral("sys/class/power_supply/BAT0"));
    EXPECT_TRUE(source.powerSources()->empty());
    EXPECT_FALSE(source.batteryController());
}

TEST(SysfsPowerSourceInfoSource, TwoInternalPacksAreOneBattery)
{
    // BAT0 full and idle ("Not charging", 100 %), BAT1 draining at 12 %.
    testsupport::FixtureRoot root(QStringLiteral("two-packs"));
    // The tree's two internal Battery supplies come back as one description.
    ASSERT_EQ(SysfsPowerSourceInfoSource(root.path()).powerSources()->size(), 1u);
    BatteryMonitor monitor(std::make_unique<SysfsPowerSourceInfoSource>(root.path()));
    auto details = monitor.getBatteryUsage(1.0);
    ASSERT_TRUE(details);
    // 21.64/41 is 52.8 % and 41/46.68 is 87.8 %. Both are truncated, to 52 and 87.
    EXPECT_EQ(details->percentage, 52); // 21.64 of 41 Wh
    EXPECT_FALSE(details->isCharging);
    EXPECT_FALSE(details->isPluggedIn);
    // 21.64 Wh at 9 W is 2.40 h, about 144.3 minutes.
    EXPECT_EQ(details->timeRemaining, 144); // 21.64 Wh at 9 W
    EXPECT_EQ(details->cycleCount, 245); // the more worn pack
    EXPECT_EQ(details->healthPercent, 87); // 41 of 46.68 Wh

    // On the adapter with one pack charging: charging, time to full from the sums.
    const QString bat1 = QStringLiteral("sys/class/power_supply/BAT1/");
    root.write(bat1 + QStringLiteral("status"), "Charging\n");
    root.write(bat1 + QStringLiteral("power_now"), "20000000\n");
    root.write(QStringLiteral("sys/class/power_supply/AC/online"), "1\n");
    monitor.invalidateCache();
    details = monitor.getBatteryUsage(2.0);
    EXPECT_TRUE(details->isCharging);
    EXPECT_TRUE(details->isPluggedIn);
    // 19.36 Wh at 20 W is 0.968 h, about 58.1 minutes.
    EXPECT_EQ(details->timeRemaining, 58); // 19.36 Wh to go at 20 W

    // Packs counting in different units: the packs' percentages, each alike.
    for (const char* file : { "energy_now", "energy_full", "energy_full_design", "power_now" })
        root.remove(bat1 + QLatin1String(file));
    root.write(bat1 + QStringLiteral("charge_now"), "480000\n");
    root.write(bat1 + QStringLiteral("charge_full"), "4000000\n");
    monitor.invalidateCache();
    details = monitor.getBatteryUsage(3.0);
    // With the packs in different units, the percentage is the mean of each pack's own, (100 + 12)
    // / 2 = 56, and neither time nor health is given.
    EXPECT_EQ(details->percentage, 56); // 100 % and 12 %
    EXPECT_EQ(details->timeRemaining, std::nullopt);
    EXPECT_EQ(details->healthPercent, std::nullopt);
}

TEST(SysfsPowerSourceInfoSource, CycleCountZeroMeansTheBatteryDoesNotCount)
{
    testsupport::FixtureRoot laptop(QStringLiteral("samplers-a/laptop"));
    laptop.write(QStringLiteral("sys/class/power_supply/BAT0/cycle_count"), "0\n");
    // A count of zero is not used: the single pack gives none, and of two packs the zero one is
    // skipped, leaving the other's 120.
    EXPECT_EQ(SysfsPowerSourceInfoSource(laptop.path()).batteryController()->cycleCount, std::nullopt);

    testsupport::FixtureRoot packs(QStringLiteral("two-packs"));
    packs.write(QStringLiteral("sys/class/power_supply/BAT1/cycle_count"), "0\n");
    EXPECT_EQ(SysfsPowerSourceInfoSource(packs.path()).batteryController()->cycleCount, 120);
}
