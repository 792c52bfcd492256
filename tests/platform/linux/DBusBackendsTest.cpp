// The backends that speak D-Bus, against stand-in services on a private bus
// started for the test.
#include "platform/linux/PowerProfilesLowPowerModeSource.h"
#include "platform/linux/UDisks2DriveHealthSource.h"
#include "platform/linux/UPowerPowerSourceChangeSource.h"
#include "support/Fixtures.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using Interfaces = UDisks2DriveHealthSource::Interfaces;
using ManagedObjects = UDisks2DriveHealthSource::ManagedObjects;

namespace {

// Answers GetManagedObjects with objects, which each test fills before serve moves the object to
// the service thread.
class FakeObjectManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.ObjectManager")
public:
    ManagedObjects objects;
public Q_SLOTS:
    ManagedObjects GetManagedObjects() { return objects; }
};

// Exposes only ActiveProfile, which is read through the standard Properties interface when the
// object is registered with ExportAllProperties. Changing profile sends nothing, so the tests send
// PropertiesChanged by hand.
class FakePowerProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)
public:
    QString profile = QStringLiteral("balanced");
    QString activeProfile() const { return profile; }
};

class DBusBackends : public testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not available";
        // QByteArrayList is registered for the Filesystem MountPoints property, a list of byte
        // strings, together with the maps of the UDisks2 reply.
        qDBusRegisterMetaType<QByteArrayList>();
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
        server = bus.connect(QStringLiteral("corvanta-test-server"));
        client = bus.connect(QStringLiteral("corvanta-test-client"));
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());
        // Services answer on a thread of their own, so that blocking calls
        // from the test's thread get their reply.
        serviceThread.start();
    }
    void TearDown() override
    {
        serviceThread.quit();
        serviceThread.wait();
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return from the function and
    // only compile in functions returning void. The unique_ptr passed in keeps ownership.
    template <typename T>
    T* serve(std::unique_ptr<T>& object, const QString& service, const QString& path, QDBusConnection::RegisterOptions options)
    {
        // The object is moved before it is registered, so calls to it are handled on serviceThread
        // while the test's thread blocks.
        object->moveToThread(&serviceThread);
        EXPECT_TRUE(server.registerObject(path, object.get(), options));
        EXPECT_TRUE(server.registerService(service));
        return object.get();
    }
    void sendPropertiesChanged(QDBusConnection& from, const QString& path, const QString& interface,
                               const QVariantMap& changed)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        // The arguments go in the order PropertiesChanged needs: interface, changed map,
        // invalidated names.
        signal << interface << changed << QStringList();
        from.send(signal);
    }

    testsupport::PrivateBus bus;
    QDBusConnection server { QString() };
    QDBusConnection client { QString() };
    QThread serviceThread;
};

QVariantMap drive(const QString& model)
{
    return { { QStringLiteral("Model"), model }, { QStringLiteral("Vendor"), QStringLiteral("EXAMPLE") } };
}

// The drive reports SMART as supported and enabled, with failing as the verdict. The HDD case
// passes 0 for updated, which its comment treats as never read.
QVariantMap ata(bool failing, quint64 updated = 1760000000)
{
    return { { QStringLiteral("SmartSupported"), true },
             { QStringLiteral("SmartEnabled"), true },
             { QStringLiteral("SmartUpdated"), QVariant::fromValue(updated) },
             { QStringLiteral("SmartFailing"), failing } };
}

} // namespace

TEST_F(DBusBackends, UDisks2DrivesWithTheStartupDriveLast)
{
    auto manager = std::make_unique<FakeObjectManager>();
    const QString drives = QStringLiteral("/org/freedesktop/UDisks2/drives/");
    const QString blocks = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
    manager->objects[QDBusObjectPath(drives + QStringLiteral("A_SSD"))] = {
        { QStringLiteral("org.freedesktop.UDisks2.Drive"), drive(QStringLiteral("EXAMPLE SSD 512GB")) },
        { QStringLiteral("org.freedesktop.UDisks2.Drive.Ata"), ata(false) },
    };
    manager->objects[QDBusObjectPath(drives + QStringLiteral("B_USB"))] = {
        { QStringLiteral("org.freedesktop.UDisks2.Drive"), drive(QStringLiteral("Example USB Stick")) },
    };
    manager->objects[QDBusObjectPath(drives + QStringLiteral("C_HDD"))] = {
        { QStringLiteral("org.freedesktop.UDisks2.Drive"), drive(QStringLiteral("EXAMPLE HDD 2TB")) },
        { QStringLiteral("org.freedesktop.UDisks2.Drive.Ata"), ata(true, 0) }, // never read: no verdict
    };
    // "/" lives on an encrypted partition of the SSD.
    manager->objects[QDBusObjectPath(blocks + QStringLiteral("sda2"))] = {
        { QStringLiteral("org.freedesktop.UDisks2.Block"),
          { { QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drives + QStringLiteral("A_SSD"))) } } },
    };
    // The root filesystem's block device names no drive of its own (its Drive is "/"). The SSD can
    // only be reached through CryptoBackingDevice to sda2 and then sda2's Drive. Mount points are
    // NUL-terminated, so the lengths 6 and 2 keep the trailing zero byte.
    manager->objects[QDBusObjectPath(blocks + QStringLiteral("dm_2d0"))] = {
        { QStringLiteral("org.freedesktop.UDisks2.Block"),
          { { QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))) },
            { QStringLiteral("CryptoBackingDevice"), QVariant::fromValue(QDBusObjectPath(blocks + QStringLiteral("sda2"))) } } },
        { QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
          { { QStringLiteral("MountPoints"),
              QVariant::fromValue(QByteArrayList { QByteArray("/boot\0", 6), QByteArray("/\0", 2) }) } } },
    };
    serve(manager, UDisks2DriveHealthSource::serviceName, UDisks2DriveHealthSource::objectManagerPath,
          QDBusConnection::ExportAllSlots);

    const auto entries = UDisks2DriveHealthSource(client, 5000).drives();
    ASSERT_TRUE(entries);
    // The SSD must come last because it holds "/". The USB stick has no Ata interface and so no
    // status. The HDD has no status because it was never read, even though it is marked failing.
    // The SSD, which is not failing, reads "Verified".
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ(entries->at(0).deviceName, QStringLiteral("Example USB Stick"));
    EXPECT_FALSE(entries->at(0).smartStatus);
    EXPECT_EQ(entries->at(1).deviceName, QStringLiteral("EXAMPLE HDD 2TB"));
    EXPECT_FALSE(entries->at(1).smartStatus);
    EXPECT_EQ(entries->at(2).deviceName, QStringLiteral("EXAMPLE SSD 512GB"));
    EXPECT_EQ(entries->at(2).smartStatus, QStringLiteral("Verified"));
}

TEST_F(DBusBackends, UDisks2AbsentGivesNoResult)
{
    EXPECT_FALSE(UDisks2DriveHealthSource(client, 2000).drives()); // nobody owns the name
    // A connection name that was never opened gives a disconnected connection, so there is no
    // result either.
    EXPECT_FALSE(UDisks2DriveHealthSource(QDBusConnection(QStringLiteral("corvanta-no-bus")), 2000).drives());
}

TEST_F(DBusBackends, UPowerSignalsReportChangesFromTheServiceOnly)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    // A plain QObject exports nothing callable. It is registered only so that UPower's name has an
    // owner on the server connection.
    auto owner = std::make_unique<QObject>();
    serve(owner, UPowerPowerSourceChangeSource::serviceName, QStringLiteral("/org/freedesktop/UPower"),
          QDBusConnection::ExportAllSlots);

    int calls = 0;
    UPowerPowerSourceChangeSource source(client, root.path());
    // Each reported change increments calls; with the name owned, the source is expected to stop
    // polling the fixture's adapter files.
    source.start([&] { ++calls; });
    // UPower is there: the adapter files are not polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source.isPolling(); }, 5000));

    QDBusConnection impostor = bus.connect(QStringLiteral("corvanta-test-impostor"));
    // The impostor does not own the name, so its signal is not counted, and neither is the
    // battery's Percentage below. OnBattery on the UPower object and Online on the line-power
    // device count once each.
    sendPropertiesChanged(impostor, QStringLiteral("/org/freedesktop/UPower"), QStringLiteral("org.freedesktop.UPower"),
                          { { QStringLiteral("OnBattery"), true } });
    sendPropertiesChanged(server, QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0"),
                          QStringLiteral("org.freedesktop.UPower.Device"), { { QStringLiteral("Percentage"), 55.0 } });
    sendPropertiesChanged(server, QStringLiteral("/org/freedesktop/UPower"), QStringLiteral("org.freedesktop.UPower"),
                          { { QStringLiteral("OnBattery"), true } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, 5000));
    sendPropertiesChanged(server, QStringLiteral("/org/freedesktop/UPower/devices/line_power_AC"),
                          QStringLiteral("org.freedesktop.UPower.Device"), { { QStringLiteral("Online"), true } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, 5000));
    // The impostor's connection has no ordering against the server's, so both are waited on before
    // calls is compared exactly with 2.
    ASSERT_TRUE(testsupport::waitForDelivery(impostor, client));
    ASSERT_TRUE(testsupport::waitForDelivery(server, client));
    EXPECT_EQ(calls, 2); // the impostor's and the battery's signals were not changes

    // UPower leaves the bus: the files are polled again.
    server.unregisterService(UPowerPowerSourceChangeSource::serviceName);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.isPolling(); }, 5000));
}

TEST_F(DBusBackends, UPowerMissingFallsBackToPolling)
{
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    UPowerPowerSourceChangeSource source(client, root.path());
    source.start([] {});
    // The name query's watcher goes once the bus has answered it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source.findChild<QDBusPendingCallWatcher*>(); }, 30'000));
    // This is checked only after the watcher is gone, so it reads the state the source chose once
    // the bus had answered the name query.
    EXPECT_TRUE(source.isPolling());
}

TEST_F(DBusBackends, PowerProfilesFollowsTheActiveProfile)
{
    auto profiles = std::make_unique<FakePowerProfiles>();
    // Set before serving, so the read made at construction already sees power-saver.
    profiles->profile = QStringLiteral("power-saver");
    serve(profiles, PowerProfilesLowPowerModeSource::serviceName, PowerProfilesLowPowerModeSource::objectPath,
          QDBusConnection::ExportAllProperties);

    PowerProfilesLowPowerModeSource source(client);
    EXPECT_TRUE(source.isLowPowerModeEnabled()); // read when made, without a signal
    // The spy is made after construction, so the initial read is not counted as a change.
    QSignalSpy changes(&source, &LowPowerModeSource::powerStateDidChange);

    sendPropertiesChanged(server, PowerProfilesLowPowerModeSource::objectPath, QStringLiteral("net.hadess.PowerProfiles"),
                          { { QStringLiteral("ActiveProfile"), QStringLiteral("balanced") } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 1; }, 5000));
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    // performance is not low-power mode either, so only the power-saver change that follows makes
    // the second signal.
    sendPropertiesChanged(server, PowerProfilesLowPowerModeSource::objectPath, QStringLiteral("net.hadess.PowerProfiles"),
                          { { QStringLiteral("ActiveProfile"), QStringLiteral("performance") } });
    sendPropertiesChanged(server, PowerProfilesLowPowerModeSource::objectPath, QStringLiteral("net.hadess.PowerProfiles"),
                          { { QStringLiteral("ActiveProfile"), QStringLiteral("power-saver") } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 2; }, 5000)); // no signal without a change
    EXPECT_TRUE(source.isLowPowerModeEnabled());

    // The daemon leaves: low-power mode is off.
    server.unregisterService(PowerProfilesLowPowerModeSource::serviceName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 3; }, 5000));
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    // It comes back in power-saver: read again.
    server.registerService(PowerProfilesLowPowerModeSource::serviceName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 4; }, 5000));
    EXPECT_TRUE(source.isLowPowerModeEnabled());
}

TEST_F(DBusBackends, PowerProfilesMissingMeansOff)
{
    // Nothing is served in this test, so the name has no owner and low-power mode reads off.
    PowerProfilesLowPowerModeSource source(client);
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    PowerProfilesLowPowerModeSource noBus(QDBusConnection(QStringLiteral("corvanta-no-bus")));
    EXPECT_FALSE(noBus.isLowPowerModeEnabled());
}

#include "DBusBackendsTest.moc"
