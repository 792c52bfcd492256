/*
 * Runs FreedesktopNotificationCenter against a private dbus-daemon. The OnPrivateBus fixture
 * starts the bus, connects the center under a fixed connection name and collects tapped
 * identifiers. Each test then starts a FakeNotificationServer, or dunst on an Xvfb display, as
 * owner of org.freedesktop.Notifications. Requests and authorization go through the center's
 * asynchronous completions, which the helpers wait for by spinning the Qt event loop. The tests
 * check what reaches the server, which incoming signals count as taps, and that failures without a
 * server or bus arrive quickly and carry a message.
 */
#include "platform/linux/FreedesktopNotificationCenter.h"

#include "alerts/FakeNotificationServer.h"
#include "alerts/NotificationManager.h"
#include "support/PrivateDesktop.h"
#include "alerts/QtPrinters.h"
#include "alerts/SettingsFixture.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Longest wait, in milliseconds, for any asynchronous answer.
constexpr int kWait = 10000;

// done says a completion has run; granted is only set by authorization.
struct Outcome {
    bool done = false;
    bool granted = false;
    std::optional<QString> error;
};

NotificationCenter::Request request(const QString& identifier, const QString& title, const QString& body,
                                    NotificationCenter::InterruptionLevel level = NotificationCenter::InterruptionLevel::active)
{
    return { identifier, { title, body, true, level } };
}

// A bus of the test's own with the center connected to it.
class OnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without dbus-daemon no private bus can be started, so the test is skipped rather than
        // failed.
        if (!desktop::havePrograms({ QStringLiteral("dbus-daemon") }))
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus = std::make_unique<testsupport::PrivateBus>(testsupport::PrivateBus::Policy::Session);
        ASSERT_TRUE(bus->isRunning());
        // A named connection: connectToBus with a name already in use returns that same
        // connection, which is why TearDown disconnects each name.
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address(), kClient));
        ASSERT_TRUE(connection->isConnected());
        center = std::make_unique<FreedesktopNotificationCenter>(*connection);
        // taps collects every identifier the center reports as tapped, in the order they arrive.
        center->setTapHandler([this](const QString& identifier) { taps.append(identifier); });
    }

    void TearDown() override
    {
        // The center and the server go before the connection they use, and the named connections
        // are then closed so the next test connects afresh.
        center.reset();
        server.reset();
        connection.reset();
        QDBusConnection::disconnectFromBus(kClient);
        QDBusConnection::disconnectFromBus(kServer);
        QDBusConnection::disconnectFromBus(kIntruder);
    }

    void startServer(QStringList capabilities)
    {
        server = std::make_unique<FakeNotificationServer>(bus->address(), kServer, std::move(capabilities));
        ASSERT_TRUE(server->registered);
    }

    Outcome authorize()
    {
        Outcome outcome;
        // The completion writes into a local; qWaitFor runs the event loop until it fires or kWait
        // passes, and on timeout the returned outcome has done false.
        center->requestAuthorization([&](bool granted, const std::optional<QString>& error) {
            outcome = { true, granted, error };
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.done; }, kWait));
        return outcome;
    }

    Outcome post(const NotificationCenter::Request& r)
    {
        Outcome outcome;
        // granted stays false here; for posting only done and the error matter.
        center->add(r, [&](const std::optional<QString>& error) { outcome = { true, false, error }; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.done; }, kWait));
        return outcome;
    }

    // Waits until the center has handled what `sender` sent so far.
    void delivered(const FakeNotificationServer& sender)
    {
        ASSERT_TRUE(testsupport::waitForDelivery(sender.connection(), *connection)) << "the bus delivered nothing";
    }

    inline static const QString kClient = QStringLiteral("corvanta-client");
    inline static const QString kServer = QStringLiteral("corvanta-server");
    inline static const QString kIntruder = QStringLiteral("corvanta-intruder");

    std::unique_ptr<testsupport::PrivateBus> bus;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<FreedesktopNotificationCenter> center;
    std::unique_ptr<FakeNotificationServer> server;
    QStringList taps;
};

TEST_F(OnPrivateBus, PostsPlainTitlesEscapedBodiesAndReplacesPerIdentifier)
{
    // This server supports markup and actions, so bodies get escaped and a default action is
    // offered.
    startServer({ QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions") });
    const Outcome auth = authorize();
    EXPECT_TRUE(auth.granted);
    EXPECT_FALSE(auth.error);

    const QString keyboard = QStringLiteral("com.corvanta.bluetooth_low_<b>kbd</b>");
    // Title and body carry markup, control characters, an escape sequence and newlines, to show
    // what each field keeps.
    ASSERT_FALSE(post(request(keyboard, QStringLiteral("Low: <b>Kbd</b>\x07\n"),
                              QStringLiteral("<i>Kbd</i> & \"co\"\x1b[31m\nat 5%")))
                     .error);
    ASSERT_FALSE(post(request(QStringLiteral("com.corvanta.anomaly_cpu"), QStringLiteral("T"), QStringLiteral("B"),
                              NotificationCenter::InterruptionLevel::timeSensitive))
                     .error);
    ASSERT_FALSE(post(request(keyboard, QStringLiteral("Again"), QStringLiteral("B"))).error);

    ASSERT_EQ(server->notifications.size(), 3u);
    const auto& first = server->notifications[0];
    EXPECT_EQ(first.appName, "Corvanta");
    // The summary keeps its markup as written but loses the control character and the trailing
    // newline.
    EXPECT_EQ(first.summary, "Low: <b>Kbd</b>");
    // With body-markup the body is entity-escaped; the escape character is dropped, leaving
    // "[31m", while the inner newline stays.
    EXPECT_EQ(first.body, "&lt;i&gt;Kbd&lt;/i&gt; &amp; &quot;co&quot;[31m\nat 5%");
    // A single "default" action is what lets a click come back as a tap.
    EXPECT_EQ(first.actions.value(0), "default");
    EXPECT_EQ(first.hints.value(QStringLiteral("urgency")).toInt(), 1);
    // -1 leaves the display time to the server.
    EXPECT_EQ(first.expireTimeout, -1);
    // Nothing was shown under this identifier yet, so nothing is replaced.
    EXPECT_EQ(first.replacesId, 0u);

    // Time-sensitive too is normal: a critical one would stay until dismissed.
    EXPECT_EQ(server->notifications[1].hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(server->notifications[1].expireTimeout, -1);
    EXPECT_EQ(server->notifications[1].replacesId, 0u);
    // One identifier, one notification on screen.
    EXPECT_EQ(server->notifications[2].replacesId, first.id);
}

TEST_F(OnPrivateBus, DeviceAndProcessNamesReachTheServerEscaped)
{
    // No "actions" capability here, and the manager posts without asking for authorization first.
    startServer({ QStringLiteral("body"), QStringLiteral("body-markup") });
    SettingsFixture fixture;
    NotificationManager manager(*center, *fixture.settings);
    // Names with markup and control characters pass through the manager's texts before the center
    // escapes them.
    manager.notifyLowBluetoothBattery(QStringLiteral("<u>Mouse</u> & Co\x1b"), 5);
    manager.notifyProactiveAlert(QStringLiteral("a<img src=x>\r"), QStringLiteral("CPU"),
                                 QStringLiteral("System CPU reached 90%. a<img src=x>\r led the sustained load."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->notifications.size() == 2; }, kWait));
    // In the body the device name is wrapped in a left-to-right mark and isolate marks, escaped,
    // and its escape character becomes U+FFFD.
    EXPECT_EQ(server->notifications[0].body,
              QString::fromUtf8("\u200E\u2068&lt;u&gt;Mouse&lt;/u&gt; &amp; Co\uFFFD\u2069 battery is at 5%. Charge it soon "
                                "to avoid interruption."));
    // The summary keeps the name's markup but shows the carriage return as U+21B5 inside the
    // isolate.
    EXPECT_EQ(server->notifications[1].summary, QString::fromUtf8("High CPU Alert: \u2068a<img src=x>\u21B5\u2069"));
    // The summary text passed to the manager becomes the body: escaped, with the carriage return
    // removed.
    EXPECT_EQ(server->notifications[1].body, "System CPU reached 90%. a&lt;img src=x&gt; led the sustained load.");
}

TEST_F(OnPrivateBus, BodiesStayPlainForAServerWithoutMarkup)
{
    // Only "body" is offered, so the server has no markup support.
    startServer({ QStringLiteral("body") });
    authorize();
    ASSERT_FALSE(post(request(QStringLiteral("com.corvanta.x"), QStringLiteral("T"), QStringLiteral("a <b> & c\x01"))).error);
    ASSERT_EQ(server->notifications.size(), 1u);
    // Without markup the body passes as written; only the \x01 control character is removed.
    EXPECT_EQ(server->notifications[0].body, "a <b> & c");
}

TEST_F(OnPrivateBus, OnlyTheDefaultActionOfOurOwnNotificationsFromTheServerIsATap)
{
    startServer({ QStringLiteral("body"), QStringLiteral("actions") });
    ASSERT_FALSE(post(request(QStringLiteral("com.corvanta.weekly_report"), QStringLiteral("T"), QStringLiteral("B"))).error);
    ASSERT_FALSE(post(request(QStringLiteral("com.corvanta.battery_low"), QStringLiteral("T"), QStringLiteral("B"))).error);
    // Ids come from the fake server, counting up from 101.
    const uint weekly = server->notifications[0].id;
    const uint battery = server->notifications[1].id;

    // Four candidate clicks: the default action on ours, a non-default key, an unknown id, and a
    // default action signalled from another connection.
    server->sendActionInvoked(weekly, QStringLiteral("default"));
    server->sendActionInvoked(battery, QStringLiteral("snooze"));
    server->sendActionInvoked(999, QStringLiteral("default"));
    // Another client on the bus cannot fake a click.
    FakeNotificationServer intruder(bus->address(), kIntruder, {});
    intruder.sendActionInvoked(battery, QStringLiteral("default"));
    // Waiting on both senders makes sure every signal has been handled before taps is checked.
    delivered(*server);
    delivered(intruder);
    EXPECT_EQ(taps, QStringList { "com.corvanta.weekly_report" });

    // A closed notification is forgotten: the next one of its identifier is new.
    server->sendClosed(battery);
    delivered(*server);
    // Sent after the close, this click on the forgotten id must not count.
    server->sendActionInvoked(battery, QStringLiteral("default"));
    ASSERT_FALSE(post(request(QStringLiteral("com.corvanta.battery_low"), QStringLiteral("T"), QStringLiteral("B"))).error);
    delivered(*server);
    // The new post is a fresh notification, not a replacement of the closed one.
    EXPECT_EQ(server->notifications.back().replacesId, 0u);
    EXPECT_EQ(taps, QStringList { "com.corvanta.weekly_report" });
}

// Hands every call on to another center and counts the answers.
class CountingCenter final : public NotificationCenter {
public:
    // Each completion is counted before it is passed on, so a test can wait for a given number of
    // answers from the wrapped center.
    explicit CountingCenter(NotificationCenter& inner) : m_inner(inner) {}
    void requestAuthorization(AuthorizationCompletion completion) override
    {
        m_inner.requestAuthorization([this, completion](bool granted, const std::optional<QString>& error) {
            ++answers;
            completion(granted, error);
        });
    }
    void add(const Request& request, AddCompletion completion) override
    {
        m_inner.add(request, [this, completion](const std::optional<QString>& error) {
            ++answers;
            completion(error);
        });
    }
    void removeAllPendingNotificationRequests() override { m_inner.removeAllPendingNotificationRequests(); }
    int answers = 0;

private:
    NotificationCenter& m_inner;
};

TEST_F(OnPrivateBus, NoServerGivesTheFailureLinesWithoutWaiting)
{
    // No server is started, so every call the manager makes through the center fails.
    SettingsFixture fixture;
    CountingCenter counting(*center);
    NotificationManager manager(counting, *fixture.settings);
    QElapsedTimer timer;
    timer.start();

    // The manager prints its outcome lines to stdout, which stays captured until all three answers
    // have arrived.
    testing::internal::CaptureStdout();
    manager.requestAuthorization();
    manager.notifyLowBattery(10);
    manager.notifyWeeklyReport(QStringLiteral("A."), 50);
    // Three answers are expected: one authorization and two posts.
    const bool answered = QTest::qWaitFor([&] { return counting.answers == 3; }, kWait);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(answered);

    // One line for each request, each naming its cause; the bus may answer
    // them in any order.
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << out.toStdString();
    for (const QString& prefix : { QStringLiteral("Notification authorisation error: "),
                                   QStringLiteral("Failed to deliver notification: "),
                                   QStringLiteral("Failed to deliver weekly report notification: ") }) {
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return l.startsWith(prefix); });
        ASSERT_NE(line, lines.end()) << prefix.toStdString() << " in " << out.toStdString();
        // Each line must carry a cause after its prefix.
        EXPECT_GT(line->size(), prefix.size()) << out.toStdString();
    }
    // The failures must come back before the center's own call timeout could have expired.
    EXPECT_LT(timer.elapsed(), FreedesktopNotificationCenter::callTimeoutMilliseconds);
}

TEST(FreedesktopWithoutBus, EveryCallFailsAtOnce)
{
    const QString name = QStringLiteral("corvanta-nobus");
    {
        // Nothing listens at this path, so the connection is never established.
        FreedesktopNotificationCenter center(
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/corvanta-bus"), name));
        Outcome auth, added;
        center.requestAuthorization([&](bool granted, const std::optional<QString>& e) { auth = { true, granted, e }; });
        center.add(request(QStringLiteral("com.corvanta.x"), QStringLiteral("T"), QStringLiteral("B")),
                   [&](const std::optional<QString>& e) { added = { true, false, e }; });
        // Completions never run inside the call.
        EXPECT_FALSE(auth.done);
        // Both completions arrive from the event loop within two seconds, each with a non-empty
        // error.
        EXPECT_TRUE(QTest::qWaitFor([&] { return auth.done && added.done; }, 2000));
        EXPECT_FALSE(auth.granted);
        EXPECT_TRUE(auth.error && !auth.error->isEmpty());
        EXPECT_TRUE(added.error && !added.error->isEmpty());
    }
    // The named connection is dropped only after the center that used it is gone.
    QDBusConnection::disconnectFromBus(name);
}

// A real notification server: dunst on a virtual display.
TEST_F(OnPrivateBus, DunstShowsTheNotificationAndReportsTheClick)
{
    // Dunst needs an X display, supplied here by Xvfb; without either program the test is skipped.
    if (!desktop::havePrograms({ QStringLiteral("dunst"), QStringLiteral("Xvfb") }))
        GTEST_SKIP() << "dunst or Xvfb is not installed";
    desktop::VirtualDisplay display;
    ASSERT_TRUE(display.isRunning());
    // Dunst is started on the private bus, so it owns the notification service name there.
    desktop::Dunst dunst(bus->address(), display.display());
    ASSERT_TRUE(dunst.isRunning());

    const Outcome auth = authorize();
    EXPECT_TRUE(auth.granted) << auth.error.value_or(QString()).toStdString();
    const QString title = QStringLiteral("Battery Low");
    const QString body = QStringLiteral("Battery is at 12%. Connect to power to avoid interruption.");
    ASSERT_FALSE(post(request(QStringLiteral("com.corvanta.battery_low"), title, body)).error);

    // Click it: dunst answers with the default action.
    const QString dunstInterface = QStringLiteral("org.dunstproject.cmd0");
    // Calls dunst's own control interface on the test's connection, blocking for up to kWait.
    auto call = [&](const QString& method, const QVariantList& arguments = {}) {
        auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                      QStringLiteral("/org/freedesktop/Notifications"),
                                                      dunstInterface, method);
        message.setArguments(arguments);
        return connection->call(message, QDBus::Block, kWait);
    };
    // The click is retried until dunst accepts NotificationAction with argument 0 and a tap
    // arrives within 500 ms, since dunst may not have shown the notification yet.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return call(QStringLiteral("NotificationAction"), { 0u }).type() == QDBusMessage::ReplyMessage
            && QTest::qWaitFor([&] { return !taps.isEmpty(); }, 500);
    }, kWait));
    EXPECT_EQ(taps, QStringList { "com.corvanta.battery_low" });

    // What dunst received, from its history.
    call(QStringLiteral("NotificationCloseAll"));
    const QDBusMessage reply = call(QStringLiteral("NotificationListHistory"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    QList<QVariantMap> history;
    // The history arrives as an array of dictionaries and is read into a list of maps.
    reply.arguments().value(0).value<QDBusArgument>() >> history;
    // Exactly one notification reached dunst.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].value(QStringLiteral("summary")).toString(), title);
    EXPECT_EQ(history[0].value(QStringLiteral("body")).toString(), body);
    EXPECT_EQ(history[0].value(QStringLiteral("appname")).toString(), "Corvanta");
}

} // namespace
