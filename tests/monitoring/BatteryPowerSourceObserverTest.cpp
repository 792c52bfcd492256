/*
 * Tests the observer that turns power-source change notices into calls of a given callback. It
 * first uses a manual source that the test fires by hand. It then uses the UPower change source,
 * which, given a connection that never reached a bus, polls the power_supply online files instead,
 * both when called directly and on its own timer.
 */
#include "monitoring/BatteryPowerSourceObserver.h"
#include "platform/linux/UPowerPowerSourceChangeSource.h"
#include "support/Fixtures.h"

#include <QDBusConnection>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ManualChangeSource final : public PowerSourceChangeSource {
public:
    // Writes the observer's callback into the test's std::function on start and clears it in the
    // destructor, so the test can fire changes and also see that the source was destroyed.
    explicit ManualChangeSource(std::function<void()>* trigger) : m_trigger(trigger) {}
    ~ManualChangeSource() override { *m_trigger = nullptr; }
    void start(std::function<void()> onChange) override { *m_trigger = std::move(onChange); }

private:
    std::function<void()>* m_trigger;
};

// A connection that never reached a bus.
QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("corvanta-test-no-bus"));
}

} // namespace

TEST(BatteryPowerSourceObserver, EveryChangeIsOneCallUntilDestroyed)
{
    std::function<void()> trigger;
    int calls = 0;
    {
        BatteryPowerSourceObserver observer([&] { ++calls; }, std::make_unique<ManualChangeSource>(&trigger));
        // Constructing the observer has already started its source.
        ASSERT_TRUE(trigger);
        trigger();
        trigger();
        EXPECT_EQ(calls, 2);
    }
    EXPECT_FALSE(trigger); // the source went with the observer
}

TEST(BatteryPowerSourceObserver, WithoutABusTheAdapterFilesArePolled)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    auto source = std::make_unique<UPowerPowerSourceChangeSource>(noBus(), root.path());
    UPowerPowerSourceChangeSource* upower = source.get();
    int calls = 0;
    BatteryPowerSourceObserver observer([&] { ++calls; }, std::move(source));
    EXPECT_TRUE(upower->isPolling());

    upower->pollOnlineFiles();
    // Each poll compares against the state read at start, so with nothing written it reports no
    // change.
    EXPECT_EQ(calls, 0); // nothing changed since the start
    root.write(QStringLiteral("sys/class/power_supply/AC/online"), "1\n");
    upower->pollOnlineFiles();
    EXPECT_EQ(calls, 1);
    upower->pollOnlineFiles();
    EXPECT_EQ(calls, 1);
    // A supply appearing (a USB-C charger) or its file turning to garbage is a change too.
    root.write(QStringLiteral("sys/class/power_supply/ucsi-source-psy-1/type"), "USB\n");
    root.write(QStringLiteral("sys/class/power_supply/ucsi-source-psy-1/online"), "1\n");
    upower->pollOnlineFiles();
    EXPECT_EQ(calls, 2);
    root.write(QStringLiteral("sys/class/power_supply/AC/online"), "?\n");
    upower->pollOnlineFiles();
    EXPECT_EQ(calls, 3);
}

TEST(BatteryPowerSourceObserver, PollRunsOnTheTimer)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    int calls = 0;
    BatteryPowerSourceObserver observer([&] { ++calls; },
                                        std::make_unique<UPowerPowerSourceChangeSource>(noBus(), root.path(), 10));
    root.write(QStringLiteral("sys/class/power_supply/AC/online"), "1\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 2000));
}
