/*
 * Starts a dbus-daemon from a configuration written into the object's temporary folder, reads the
 * address it prints, and hands out named connections that the destructor closes before it stops
 * the daemon. waitForDelivery proves that signals from one connection reach another: it listens on
 * a fresh object path with a counting slot, sends a signal there until one arrives or time runs
 * out, then removes the match.
 */
#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace testsupport {

namespace {

// Bound for the daemon to start and to print its address; the read loop subtracts the time already
// spent, so the whole wait stays within it.
constexpr int kTimeoutMilliseconds = 10000;

// An enum value outside the switch gives an empty policy element.
QByteArray policyRules(PrivateBus::Policy policy)
{
    switch (policy) {
    case PrivateBus::Policy::Permissive:
        return "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>";
    case PrivateBus::Policy::Session:
        return "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>";
    }
    return {};
}

// Counts the marks that reach it.
class DeliveryMark : public QObject {
    Q_OBJECT
public:
    int arrived = 0;
public Q_SLOTS:
    void mark() { ++arrived; }
};

} // namespace

PrivateBus::PrivateBus(Policy policy)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    // Returning here leaves m_address empty, so isRunning() reports false.
    if (daemon.isEmpty() || !m_dir.isValid())
        return;
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The daemon listens on a socket inside m_dir, so the socket goes away with the folder.
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
               + m_dir.path().toUtf8()
               + "</listen><auth>EXTERNAL</auth><policy context=\"default\">" + policyRules(policy)
               + "</policy></busconfig>\n");
    file.close();

    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // --print-address=1 writes the address to standard output, which the loop below reads;
    // --nofork keeps the daemon itself as the child that terminate() reaches.
    m_daemon.start(daemon, { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") });
    if (!m_daemon.waitForStarted(kTimeoutMilliseconds))
        return;
    // The daemon prints its address once it listens.
    QElapsedTimer timer;
    timer.start();
    // Ends on a whole line, on time-out, or when the daemon exits; the last two leave the address
    // empty.
    while (!m_daemon.canReadLine()) {
        const int left = kTimeoutMilliseconds - static_cast<int>(timer.elapsed());
        if (left <= 0 || m_daemon.state() != QProcess::Running)
            return;
        m_daemon.waitForReadyRead(left);
    }
    // trimmed() drops the line's newline.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Connections are closed before the daemon stops, while the bus is still there.
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name)
{
    // Recorded so that the destructor disconnects it.
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

bool waitForDelivery(QDBusConnection sender, QDBusConnection receiver, const QString& senderName, int timeoutMs)
{
    static int marks = 0;
    // Each call takes a new path from a counter shared by all calls, so a mark left over from an
    // earlier wait cannot count for this one; the second call uses ".../mark2".
    const QString path = QStringLiteral("/com/corvanta/test/mark") + QString::number(++marks);
    const QString interface = QStringLiteral("com.corvanta.test.Delivery");
    const QString member = QStringLiteral("Mark");
    DeliveryMark mark;
    // If the match cannot be added, nothing is sent.
    if (!receiver.connect(senderName, path, interface, member, &mark, SLOT(mark())))
        return false;
    // The receiver's match may reach the bus after a first mark: send again
    // until one is in.
    const bool delivered = QTest::qWaitFor(
        [&] {
            // qWaitFor runs the event loop between checks, which lets the slot run; sending stops
            // once a mark has arrived.
            if (mark.arrived == 0)
                sender.send(QDBusMessage::createSignal(path, interface, member));
            return mark.arrived > 0;
        },
        timeoutMs);
    // The match is removed before the local DeliveryMark goes out of scope.
    receiver.disconnect(senderName, path, interface, member, &mark, SLOT(mark()));
    return delivered;
}

} // namespace testsupport

#include "PrivateBus.moc"
