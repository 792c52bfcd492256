/*
 * Tests LinuxHidBatteryServices against two sources. The first is a power_supply fixture folder
 * read by deviceManagementServices. The second is a BlueZ object tree served on a private session
 * bus by FakeBluez through GetManagedObjects and read by userServices. Both calls return an
 * optional list of Service, and an empty optional stands for "no source" rather than "no devices".
 * The bus tests also bound how long a missing or silent service may take, using the time-out given
 * as the third constructor argument. userServices runs through runOffMainThread, so this thread's
 * event loop can keep answering for the fake.
 */
#include "platform/linux/LinuxHidBatteryServices.h"

#include "support/Fixtures.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace {

using Service = HidBatteryServices::Service;
using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

// Stands in for BlueZ: answers GetManagedObjects with a fixed tree, or not at all.
class FakeBluez final : public QDBusVirtualObject {
public:
    // The introspection data is empty; only GetManagedObjects is answered.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false marks any other method as not handled by this object.
        if (message.member() != QLatin1String("GetManagedObjects"))
            return false;
        // When silent, the call is claimed as handled but no reply is ever sent, so the caller
        // waits out its own time-out.
        if (silent)
            return true;
        // Marshalling the Objects map needs the meta types that the test registers before serving.
        connection.send(message.createReply(QVariant::fromValue(objects)));
        return true;
    }
    Objects objects;
    bool silent = false;
};

// f runs on a pool thread while this thread pumps its event loop in slices of up to 20 ms.
// Messages for the fake, which lives on this thread's connection, are therefore still dispatched.
// A blocking call made directly here would wait on a reply this thread could never produce.
template <typename F>
auto runOffMainThread(F&& f)
{
    auto future = QtConcurrent::run(std::forward<F>(f));
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

} // namespace

// This lets gtest print a mismatched Service as {percent, "product"}, writing none for an empty
// optional, instead of raw bytes.
void PrintTo(const HidBatteryServices::Service& s, std::ostream* os)
{
    *os << "{" << (s.batteryPercent ? std::to_string(*s.batteryPercent) : "none") << ", "
        << (s.product ? ("\"" + s.product->toStdString() + "\"") : "none") << "}";
}

TEST(LinuxHidBatteryServices, PeripheralBatteriesFromPowerSupply)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-b/power_supply"));
    // A connection named "none" that was never opened stands for "no bus" wherever the bus is not
    // under test.
    LinuxHidBatteryServices services(root.path(), QDBusConnection(QStringLiteral("none")));
    const auto list = services.deviceManagementServices();
    ASSERT_TRUE(list);
    // Products are compared verbatim: surrounding spaces, the line feed and a blank product are
    // all kept. Entries that lack a level or a product are still listed.
    const QList<Service> expected {
        { 55, QStringLiteral(" Desk Keyboard \n") },
        { std::nullopt, QStringLiteral("MX Mouse") },
        { 40, std::nullopt },
        { 30, QStringLiteral("   ") },
        { std::nullopt, QStringLiteral("Pen") },
    };
    EXPECT_EQ(*list, expected);

    testsupport::FixtureRoot empty;
    // An empty root gives an empty optional, not an empty list.
    EXPECT_FALSE(LinuxHidBatteryServices(empty.path(), QDBusConnection(QStringLiteral("none"))).deviceManagementServices());
}

TEST(LinuxHidBatteryServices, NoBusOrNoBluezGivesNothing)
{
    LinuxHidBatteryServices disconnected(QStringLiteral("/"), QDBusConnection(QStringLiteral("none")));
    EXPECT_FALSE(disconnected.userServices());

    testsupport::PrivateBus bus(testsupport::PrivateBus::Policy::Session);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    // Nothing on this bus owns org.bluez, so the call fails. It must give nothing well within the
    // 5 s bound, given the 300 ms time-out.
    LinuxHidBatteryServices services(QStringLiteral("/"), bus.connect(QStringLiteral("client")), 300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(services.userServices());
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(LinuxHidBatteryServices, BatteriesOfConnectedBluezDevicesOnly)
{
    testsupport::PrivateBus bus(testsupport::PrivateBus::Policy::Session);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    // Both map types must be registered before QVariant::fromValue(objects) can be sent as a D-Bus
    // reply.
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<Objects>();

    QDBusConnection serviceBus = bus.connect(QStringLiteral("bluez"));
    ASSERT_TRUE(serviceBus.isConnected());
    FakeBluez bluez;
    auto device = [](QVariantMap properties) { return properties; };
    // The level is a uchar so that Percentage travels as a D-Bus byte.
    auto level = [](uchar percent) { return QVariantMap { { QStringLiteral("Percentage"), QVariant::fromValue(percent) } }; };
    const QString device1 = QStringLiteral("org.bluez.Device1");
    const QString battery1 = QStringLiteral("org.bluez.Battery1");
    const QString connected = QStringLiteral("Connected");
    // The adapter object has no Device1 interface and contributes nothing.
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0"))] = Interfaces {
        { QStringLiteral("org.bluez.Adapter1"), device({ { QStringLiteral("Powered"), true } }) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_1"))] = Interfaces {
        { device1,
          device({ { QStringLiteral("Name"), QStringLiteral("MX Keys") }, { QStringLiteral("Alias"), QStringLiteral("Desk Keys") },
                   { connected, true } }) },
        { battery1, level(67) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_2"))] = Interfaces {
        { device1, device({ { QStringLiteral("Name"), QStringLiteral("Buds") }, { connected, true } }) },
        { battery1, level(15) } };
    // A battery without a device to say it is connected.
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_3"))] = Interfaces { { battery1, level(50) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_4"))] = Interfaces {
        { device1, device({ { QStringLiteral("Alias"), QStringLiteral("Odd") }, { connected, true } }) },
        { battery1, device({ { QStringLiteral("Percentage"), QStringLiteral("high") } }) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_5"))] = Interfaces {
        { device1, device({ { QStringLiteral("Alias"), QStringLiteral("No Battery") }, { connected, true } }) } };
    // Paired peripherals that are not connected keep their last level.
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_6"))] = Interfaces {
        { device1, device({ { QStringLiteral("Alias"), QStringLiteral("Travel Mouse") }, { connected, false } }) },
        { battery1, level(12) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_7"))] = Interfaces {
        { device1, device({ { QStringLiteral("Alias"), QStringLiteral("Old Pad") } }) }, { battery1, level(80) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_8"))] = Interfaces {
        { device1, device({ { QStringLiteral("Alias"), QStringLiteral("Odd Flag") }, { connected, QStringLiteral("yes") } }) },
        { battery1, level(44) } };
    // The fake must be registered before the name is taken, so the first request already finds it.
    ASSERT_TRUE(serviceBus.registerVirtualObject(QStringLiteral("/"), &bluez));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.bluez")));

    LinuxHidBatteryServices services(QStringLiteral("/"), bus.connect(QStringLiteral("client")), 2000);
    const auto list = runOffMainThread([&] { return services.userServices(); });
    ASSERT_TRUE(list);
    // dev_1 shows that Alias wins over Name, and dev_2 falls back to Name. dev_4's non-numeric
    // Percentage gives no level but keeps the entry. Excluded are dev_3 (no Device1), dev_5 (no
    // Battery1), dev_6 (Connected false), dev_7 (no Connected) and dev_8 (Connected as the string
    // "yes").
    const QList<Service> expected {
        { 67, QStringLiteral("Desk Keys") },
        { 15, QStringLiteral("Buds") },
        { std::nullopt, QStringLiteral("Odd") },
    };
    EXPECT_EQ(*list, expected);

    // A service that never answers costs the time-out, nothing more.
    bluez.silent = true;
    // A separate client with a 300 ms time-out meets the now silent fake.
    LinuxHidBatteryServices impatient(QStringLiteral("/"), bus.connect(QStringLiteral("client2")), 300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(runOffMainThread([&] { return impatient.userServices(); }));
    EXPECT_LT(timer.elapsed(), 5000);

    // serviceBus outlives bluez, which is declared after it and destroyed first, so the object is
    // unregistered before that happens.
    serviceBus.unregisterObject(QStringLiteral("/"));
}
