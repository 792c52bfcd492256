// The Bluetooth daemon's connected devices and connection notices, against a
// stand-in daemon on a private bus started for the test.
#include "platform/linux/BlueZBluetoothDeviceSource.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

// Answers the ObjectManager's GetManagedObjects call with whatever is in objects. Each test fills
// objects before serve moves the object to the service thread, and nothing writes to it
// afterwards.
class FakeBluez : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.ObjectManager")
public:
    ManagedObjects objects;
public Q_SLOTS:
    ManagedObjects GetManagedObjects() { return objects; }
};

// Builds a Device1 property map and leaves out each property whose argument is invalid or null. An
// empty but non-null string such as QStringLiteral("") is still inserted, so a case can have an
// empty Alias as well as a missing one.
QVariantMap device(const QVariant& connected, const QString& alias, const QString& name)
{
    QVariantMap properties;
    if (connected.isValid())
        properties.insert(QStringLiteral("Connected"), connected);
    if (!alias.isNull())
        properties.insert(QStringLiteral("Alias"), alias);
    if (!name.isNull())
        properties.insert(QStringLiteral("Name"), name);
    return properties;
}

class BlueZSource : public testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not available";
        // The nested maps must be registered with Qt's D-Bus type system before they can be
        // marshalled as the GetManagedObjects reply.
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
        server = bus.connect(QStringLiteral("corvanta-bluez-server"));
        client = bus.connect(QStringLiteral("corvanta-bluez-client"));
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());
        // The stand-in answers on a thread of its own, so that blocking calls
        // from the test's thread get their reply.
        serviceThread.start();
    }
    void TearDown() override
    {
        // Stopped and joined before the fixture is destroyed, because destroying a QThread that is
        // still running aborts the program.
        serviceThread.quit();
        serviceThread.wait();
    }
    void serve(FakeBluez& bluez)
    {
        // The object is moved first so that its calls are handled on serviceThread. It is exported
        // before org.bluez is claimed, so anyone who sees the name owned already finds "/".
        bluez.moveToThread(&serviceThread);
        ASSERT_TRUE(server.registerObject(QStringLiteral("/"), &bluez, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.bluez")));
    }
    static void send(QDBusConnection& from, const QString& path, const QString& interface, const QString& member,
                     const QVariantList& arguments)
    {
        // No destination is set, so the signal is broadcast and reaches the client only through
        // its own match rules.
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
        signal.setArguments(arguments);
        from.send(signal);
    }
    static void propertiesChanged(QDBusConnection& from, const QString& interface, const QVariantMap& changed)
    {
        // Every change comes from the same device path, with the arguments interface, changed map
        // and an empty invalidated list.
        send(from, QStringLiteral("/org/bluez/hci0/dev_AA"), QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("PropertiesChanged"), { interface, changed, QStringList() });
    }

    testsupport::PrivateBus bus;
    QDBusConnection server { QString() };
    QDBusConnection client { QString() };
    QThread serviceThread;
};

} // namespace

TEST_F(BlueZSource, ListsTheConnectedDevicesByAliasOrName)
{
    FakeBluez bluez;
    const QString device1 = QStringLiteral("org.bluez.Device1");
    // The adapter object has no Device1 interface, so it must not be listed.
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0"))] = {
        { QStringLiteral("org.bluez.Adapter1"), { { QStringLiteral("Powered"), true } } } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_01"))] = {
        { device1, device(true, QStringLiteral("Desk Mouse"), QStringLiteral("MX")) },
        { QStringLiteral("org.bluez.Battery1"), { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(40)) } } } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_02"))] = {
        { device1, device(false, QStringLiteral("Old Keyboard"), QString()) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_03"))] = {
        { device1, device(true, QStringLiteral(""), QStringLiteral("Headset")) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_04"))] = {
        { device1, device(true, QString(), QString()) } };
    bluez.objects[QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_05"))] = {
        { device1, device(QStringLiteral("yes"), QStringLiteral("Odd Speaker"), QString()) } };
    serve(bluez);

    BlueZBluetoothDeviceSource source(client);
    // Only dev_01 (its alias) and dev_03 (its Name, because its alias is empty) are expected.
    // dev_02 is not connected, dev_04 has neither an alias nor a name, and dev_05's Connected is a
    // string, not a bool.
    EXPECT_EQ(source.connectedDeviceNames(2000ms), (QStringList { "Desk Mouse", "Headset" }));
}

TEST_F(BlueZSource, WithoutTheDaemonThereIsNoAnswerAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    // Nothing was served, so org.bluez has no owner.
    EXPECT_EQ(BlueZBluetoothDeviceSource(client).connectedDeviceNames(2000ms), std::nullopt);
    EXPECT_LT(timer.elapsed(), 1500); // the bus says at once that nobody owns the name
    // No connection of that name was ever opened, so the source gets a disconnected connection.
    EXPECT_EQ(BlueZBluetoothDeviceSource(QDBusConnection(QStringLiteral("corvanta-no-bus"))).connectedDeviceNames(2000ms),
              std::nullopt);
}

TEST_F(BlueZSource, NoticesConnectionChangesFromTheDaemonOnly)
{
    FakeBluez bluez;
    serve(bluez);
    BlueZBluetoothDeviceSource source(client);
    QSignalSpy notices(&source, &BluetoothDeviceSource::connectionChanged);
    // The name's owner must be known before its signals are matched.
    ASSERT_TRUE(source.connectedDeviceNames(2000ms).has_value());
    ASSERT_TRUE(testsupport::waitForDelivery(server, client, QStringLiteral("org.bluez")));

    const QString device1 = QStringLiteral("org.bluez.Device1");
    QDBusConnection impostor = bus.connect(QStringLiteral("corvanta-bluez-impostor"));
    // The impostor does not own org.bluez, so no notice is expected for its signal. The RSSI and
    // Battery1 changes also give none; only the server's Connected change counts.
    propertiesChanged(impostor, device1, { { QStringLiteral("Connected"), true } });
    propertiesChanged(server, device1, { { QStringLiteral("RSSI"), QVariant::fromValue(short(-60)) } });
    propertiesChanged(server, QStringLiteral("org.bluez.Battery1"), { { QStringLiteral("Percentage"), 30 } });
    propertiesChanged(server, device1, { { QStringLiteral("Connected"), true } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 1; }, 5000));

    const QDBusObjectPath path(QStringLiteral("/org/bluez/hci0/dev_BB"));
    const QString manager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
    // Removing an interface other than Device1 gives no notice. Adding a Device1 gives one even
    // though the device is not connected, and removing it gives the third.
    send(server, QStringLiteral("/"), manager, QStringLiteral("InterfacesRemoved"),
         { QVariant::fromValue(path), QStringList { QStringLiteral("org.bluez.MediaControl1") } });
    send(server, QStringLiteral("/"), manager, QStringLiteral("InterfacesAdded"),
         { QVariant::fromValue(path), QVariant::fromValue(Interfaces { { device1, device(false, "Pad", "Pad") } }) });
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 2; }, 5000));
    send(server, QStringLiteral("/"), manager, QStringLiteral("InterfacesRemoved"),
         { QVariant::fromValue(path), QStringList { device1 } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 3; }, 5000));
    // The impostor's signal travels on a separate connection with no ordering against the
    // server's. Both senders are waited on before the exact count, so a late stray notice would
    // show up as a fourth.
    ASSERT_TRUE(testsupport::waitForDelivery(impostor, client));
    ASSERT_TRUE(testsupport::waitForDelivery(server, client));
    EXPECT_EQ(notices.count(), 3);
}

#include "BlueZBluetoothDeviceSourceTest.moc"
