/*
 * Tests SingleInstance. The first claim on a runtime folder returns First; that instance then
 * emits requested for each later start's request. A later start returns HandedOver after passing
 * its request over the local socket in the folder, or over the session bus name com.corvanta.app
 * when it has a bus. A held lock that no one answers gives HandOverFailed. Later starts run in
 * laterStart on a pool thread while the test thread waits with event processing, because the first
 * instance answers on the test thread.
 */
#include "platform/linux/SingleInstance.h"
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = SingleInstance::Outcome;

// What the first start was asked, in order.
struct Requests {
    explicit Requests(SingleInstance& instance)
    {
        // Requests are stored in the order they are emitted, so the tests can compare whole
        // sequences.
        QObject::connect(&instance, &SingleInstance::requested, &instance,
                         [this](InstanceRequest r) { received.push_back(r); });
    }
    // qWaitFor processes events while it polls, for up to 5 s. This is what lets the first
    // instance's socket or bus handlers run and emit.
    bool waitFor(std::size_t count) { return QTest::qWaitFor([&] { return received.size() >= count; }, 5000); }
    std::vector<InstanceRequest> received;
};

// A later start in a thread of its own, as a second process would run it:
// its hand-over blocks until the first, on this thread, answers.
Outcome laterStart(const QString& folder, std::optional<QDBusConnection> bus, InstanceRequest request)
{
    // The later instance is created, used and destroyed inside the worker thread, with the folder,
    // bus and request captured by value.
    QFuture<Outcome> future = QtConcurrent::run([folder, bus, request] {
        SingleInstance later(folder, bus);
        return later.claim(request, 3000);
    });
    // Waiting with event processing, rather than blocking on the future, keeps the first instance
    // able to answer the hand-over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    return future.result();
}

} // namespace

TEST(SingleInstance, LaterStartsHandTheirRequestOverTheSocket)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), std::nullopt);
    ASSERT_EQ(first.claim(InstanceRequest::Activate), Outcome::First);
    Requests requests(first);

    EXPECT_EQ(laterStart(folder.path(), std::nullopt, InstanceRequest::OpenCenter), Outcome::HandedOver);
    EXPECT_EQ(laterStart(folder.path(), std::nullopt, InstanceRequest::Activate), Outcome::HandedOver);
    ASSERT_TRUE(requests.waitFor(2));
    // Two hand-overs arrive in the order they were started.
    EXPECT_EQ(requests.received, (std::vector { InstanceRequest::OpenCenter, InstanceRequest::Activate }));
}

TEST(SingleInstance, SocketIgnoresAnythingButItsOwnWords)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), std::nullopt);
    ASSERT_EQ(first.claim(InstanceRequest::Activate), Outcome::First);
    Requests requests(first);

    // A command followed by extra text, and 4096 bytes of 'x', must both be dropped without any
    // request.
    for (const QByteArray& junk : { QByteArray("open-center; rm -rf ~\n"), QByteArray(4096, 'x') }) {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(junk);
        socket.flush();
        // The first hangs up without an answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
        EXPECT_EQ(socket.readAll(), QByteArray());
    }
    // A zero wait still processes pending events, so a queued emission would already show before
    // the check.
    QTest::qWait(0);
    EXPECT_TRUE(requests.received.empty());
}

TEST(SingleInstance, LockOfAKilledProgramNeverBlocks)
{
    QTemporaryDir folder;
    // probe is used only for its lock and socket paths and never claims.
    const SingleInstance probe(folder.path(), std::nullopt);
    const QByteArray lockPath = QFile::encodeName(probe.lockPath());
    // The killed program also left its socket behind.
    QFile(probe.socketPath()).open(QIODevice::WriteOnly);

    // The pipe makes the parent wait until the child holds the lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t owner = fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        // Only calls that are safe after fork: hold the lock until killed.
        const int fd = open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "1", 1);
        for (;;)
            pause();
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);

    // While the owner lives, a start finds the lock held and, with nobody
    // answering, gives up rather than starting.
    SingleInstance blocked(folder.path(), std::nullopt);
    // The lock is held and nothing listens on the leftover socket file, so the claim gives up with
    // HandOverFailed rather than starting a second instance.
    EXPECT_EQ(blocked.claim(InstanceRequest::Activate, 200), Outcome::HandOverFailed);

    // The flock is released when the killed child's descriptor is closed at exit. waitpid reaps
    // the child before the next claim.
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);

    SingleInstance next(folder.path(), std::nullopt);
    // Neither the stale socket file nor the former lock holder stops a new First, and later starts
    // hand over to it.
    EXPECT_EQ(next.claim(InstanceRequest::Activate), Outcome::First);
    Requests requests(next);
    EXPECT_EQ(laterStart(folder.path(), std::nullopt, InstanceRequest::OpenCenter), Outcome::HandedOver);
    EXPECT_TRUE(requests.waitFor(1));
}

TEST(SingleInstance, OnASessionBusTheFirstOwnsTheNameAndAnswersLaunchers)
{
    testsupport::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QTemporaryDir folder;
    QTemporaryDir otherFolder;
    SingleInstance first(folder.path(), bus.connect(QStringLiteral("first")));
    ASSERT_EQ(first.claim(InstanceRequest::Activate), Outcome::First);
    Requests requests(first);

    QDBusConnection launcher = bus.connect(QStringLiteral("launcher"));
    // The first instance owns the bus name as soon as its claim returns.
    EXPECT_TRUE(launcher.interface()->isServiceRegistered(QStringLiteral("com.corvanta.app")).value());

    // A desktop launcher's calls.
    const auto call = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("com.corvanta.app"), QStringLiteral("/com/corvanta/app"),
                                                              QStringLiteral("org.freedesktop.Application"), method);
        message.setArguments(arguments);
        // Not blocking: the first answers on this very thread.
        QDBusPendingCall pending = launcher.asyncCall(message, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 10000));
        return pending.reply().type();
    };
    // Activate, open-center, the unknown action and Open each get a reply. Only three requests
    // result: Activate, then OpenCenter, then Activate for Open, while the unknown action adds
    // none.
    EXPECT_EQ(call(QStringLiteral("Activate"), { QVariantMap() }), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(QStringLiteral("ActivateAction"),
                   { QStringLiteral("open-center"), QVariant::fromValue(QVariantList()), QVariantMap() }),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(QStringLiteral("ActivateAction"),
                   { QStringLiteral("no-such-action"), QVariant::fromValue(QVariantList()), QVariantMap() }),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(QStringLiteral("Open"), { QStringList { "file:///tmp/x" }, QVariantMap() }), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(requests.waitFor(3));
    EXPECT_EQ(requests.received,
              (std::vector { InstanceRequest::Activate, InstanceRequest::OpenCenter, InstanceRequest::Activate }));

    // Later starts hand over on the bus, also one whose runtime folder differs.
    requests.received.clear();
    EXPECT_EQ(laterStart(folder.path(), bus.connect(QStringLiteral("second")), InstanceRequest::OpenCenter),
              Outcome::HandedOver);
    // This start uses a different runtime folder, yet it still reaches the first instance through
    // the bus name.
    EXPECT_EQ(laterStart(otherFolder.path(), bus.connect(QStringLiteral("third")), InstanceRequest::Activate),
              Outcome::HandedOver);
    ASSERT_TRUE(requests.waitFor(2));
    EXPECT_EQ(requests.received, (std::vector { InstanceRequest::OpenCenter, InstanceRequest::Activate }));
    // The one in the other folder left no lock behind it.
    SingleInstance other(otherFolder.path(), std::nullopt);
    // A plain claim without a bus in that folder becomes First, showing the bus hand-over there
    // held no lock.
    EXPECT_EQ(other.claim(InstanceRequest::Activate), Outcome::First);
}
