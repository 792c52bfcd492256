// The desktop portal's colour-scheme preference, read from a stand-in portal
// on a private bus started for the test.
#include "platform/linux/PortalColorSchemeSource.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kNotFound = QStringLiteral("org.freedesktop.portal.Error.NotFound");

// A portal that knows ReadOne (and Read, which wraps the value once more).
class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Sent back as the test set it, so the test picks the D-Bus type: 1u goes out unsigned. Left
    // invalid, ReadOne answers NotFound instead.
    QVariant colorScheme; // invalid: the key is not there
    // Counts ReadOne calls, including those made through Read. The test with no setting waits for
    // this to reach 2.
    int reads = 0;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        ++reads;
        if (group != PortalColorSchemeSource::appearanceNamespace || key != PortalColorSchemeSource::colorSchemeKey
            || !colorScheme.isValid()) {
            // Once sendErrorReply has been called, the caller gets this error; the empty value
            // returned next is ignored.
            sendErrorReply(kNotFound, QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(colorScheme);
    }
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // Read's answer is a variant that holds a variant, one layer more than ReadOne gives.
        // preferenceFromValue has to unwrap both ("Read's wrapping" case).
        return QDBusVariant(QVariant::fromValue(ReadOne(group, key)));
    }
};

// A portal from before ReadOne: Read only.
class OldStandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariant colorScheme;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != PortalColorSchemeSource::appearanceNamespace || key != PortalColorSchemeSource::colorSchemeKey) {
            sendErrorReply(kNotFound, QStringLiteral("Requested setting not found"));
            return {};
        }
        // The same double wrapping as StandInPortal::Read, so only the missing ReadOne sets this
        // portal apart.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

class PortalColorScheme : public testing::Test {
protected:
    void SetUp() override
    {
        // When the private bus could not be started, these tests are skipped rather than failed.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not available";
        // Two connections to one private bus. The server owns the portal's name and the client is
        // handed to the source, so every call and signal crosses the bus.
        server = bus.connect(QStringLiteral("corvanta-test-portal"));
        client = bus.connect(QStringLiteral("corvanta-test-client"));
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());
    }

    void serve(QObject* portal)
    {
        // The object is registered before the name is claimed, so it is already there when the
        // name appears for a client that is watching.
        ASSERT_TRUE(server.registerObject(PortalColorSchemeSource::objectPath, portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(PortalColorSchemeSource::serviceName));
    }

    void announce(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(PortalColorSchemeSource::objectPath,
                                                         PortalColorSchemeSource::settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        // The value goes out wrapped once as a D-Bus variant, the same shape ReadOne gives.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        server.send(signal);
    }

    static bool waitFor(const PortalColorSchemeSource& source, std::optional<ColorSchemePreference> expected)
    {
        // qWaitFor keeps the event loop running, so replies and signals reach the source while it
        // polls for up to 5 s. Passing std::nullopt waits for "unknown".
        return QTest::qWaitFor([&] { return source.preference() == expected; }, 5000);
    }

    testsupport::PrivateBus bus;
    // Made with an empty name, which is not a connection; SetUp replaces both before any use.
    QDBusConnection server { QString() };
    QDBusConnection client { QString() };
};

} // namespace

TEST(PortalColorSchemeValue, NumbersInAnyWrappingAndNothingElse)
{
    using P = ColorSchemePreference;
    // Adds one D-Bus variant layer. Applied twice, it gives Read's shape.
    const auto wrapped = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
    const struct {
        const char* what;
        QVariant value;
        // nullopt means the value is not a colour-scheme number at all, unlike an undefined number
        // such as 7, which falls back to noPreference.
        std::optional<P> expected;
    } cases[] = {
        { "no preference", QVariant::fromValue(0u), P::noPreference },
        { "prefer dark", QVariant::fromValue(1u), P::dark },
        { "prefer light", QVariant::fromValue(2u), P::light },
        { "a number not yet defined", QVariant::fromValue(7u), P::noPreference },
        { "a signed number", QVariant::fromValue(1), P::dark },
        { "ReadOne's wrapping", wrapped(QVariant::fromValue(1u)), P::dark },
        { "Read's wrapping", wrapped(wrapped(QVariant::fromValue(2u))), P::light },
        { "text", QVariant(QStringLiteral("1")), std::nullopt },
        { "a flag", QVariant(true), std::nullopt },
        { "nothing", QVariant(), std::nullopt },
    };
    // Each case's `what` is printed with a failure.
    for (const auto& c : cases)
        EXPECT_EQ(PortalColorSchemeSource::preferenceFromValue(c.value), c.expected) << c.what;
}

TEST_F(PortalColorScheme, ReadsThePreferenceAndFollowsItsChanges)
{
    StandInPortal portal;
    portal.colorScheme = QVariant::fromValue(1u);
    serve(&portal);

    // The source is made after the portal is served, so its first read finds dark; the spy's
    // single change is that first read.
    PortalColorSchemeSource source(client);
    QSignalSpy changes(&source, &ColorSchemeSource::preferenceChanged);
    ASSERT_TRUE(waitFor(source, ColorSchemePreference::dark));
    EXPECT_EQ(changes.size(), 1);

    // Other settings and other namespaces say nothing about it.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), QVariant::fromValue(2u));
    // Both carry 2, the light value, but under another key or another namespace. Only the next
    // announcement is the colour-scheme setting.
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), QVariant::fromValue(2u));
    announce(PortalColorSchemeSource::appearanceNamespace, PortalColorSchemeSource::colorSchemeKey,
             QVariant::fromValue(2u));
    ASSERT_TRUE(waitFor(source, ColorSchemePreference::light));
    EXPECT_EQ(changes.size(), 2);

    announce(PortalColorSchemeSource::appearanceNamespace, PortalColorSchemeSource::colorSchemeKey,
             QVariant::fromValue(0u));
    ASSERT_TRUE(waitFor(source, ColorSchemePreference::noPreference));
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(PortalColorScheme, AnOlderPortalIsReadThroughRead)
{
    OldStandInPortal portal;
    portal.colorScheme = QVariant::fromValue(1u);
    serve(&portal);
    PortalColorSchemeSource source(client);
    EXPECT_TRUE(waitFor(source, ColorSchemePreference::dark));
}

TEST_F(PortalColorScheme, UnknownUntilAPortalAnswersAndAgainWhenItGoes)
{
    // Made with nobody on the bus: nothing known, and nothing waited for.
    PortalColorSchemeSource source(client);
    EXPECT_EQ(source.preference(), std::nullopt);

    // A portal that comes later is read when it appears.
    StandInPortal portal;
    portal.colorScheme = QVariant::fromValue(2u);
    serve(&portal);
    ASSERT_TRUE(waitFor(source, ColorSchemePreference::light));

    // The object stays registered and only the name goes. Losing the name must take the source
    // back to unknown rather than keep light.
    server.unregisterService(PortalColorSchemeSource::serviceName);
    EXPECT_TRUE(waitFor(source, std::nullopt));
}

TEST_F(PortalColorScheme, APortalWithoutTheSettingGivesNoPreference)
{
    StandInPortal portal; // no color-scheme key
    serve(&portal);
    PortalColorSchemeSource source(client);
    // Asked once with ReadOne and once with Read; neither found it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.reads == 2; }, 5000));
    // The second answer has reached the source.
    ASSERT_TRUE(testsupport::waitForDelivery(server, client));
    // NotFound from both methods leaves the preference unknown (nullopt), not noPreference.
    EXPECT_EQ(source.preference(), std::nullopt);

    // A source on no bus at all knows nothing either.
    PortalColorSchemeSource noBus(QDBusConnection(QStringLiteral("corvanta-no-bus")));
    EXPECT_EQ(noBus.preference(), std::nullopt);
}

#include "PortalColorSchemeSourceTest.moc"
