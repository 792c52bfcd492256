/*
 * Keeps one running copy of the program per user and passes the requests of later starts to it.
 * claim first tries an exclusive flock on a lock file. The holder listens on a local socket and,
 * when a session bus is there, takes the bus name with an org.freedesktop.Application adaptor. A
 * start without the lock keeps trying to hand its request over, by a D-Bus call or by one word
 * over the socket, until its timeout. Requests arriving either way come out as the requested
 * signal on a later event-loop turn.
 */
#include "platform/linux/SingleInstance.h"

#include "platform/DataFolder.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What travels over the socket: one word and a newline each way.
const QByteArray kActivateWord = "activate";
const QByteArray kOpenCenterWord = "open-center";
const QByteArray kAnswer = "ok";
// No valid word is this long, so answer aborts once more bytes than this wait without a newline.
constexpr qint64 kMaxLine = 64;
// An accepted connection is aborted 2 s after acceptance if it is still there.
constexpr int kIdleConnectionMs = 2000;
constexpr int kRetryMs = 25;

QByteArray wordFor(InstanceRequest request)
{
    return request == InstanceRequest::OpenCenter ? kOpenCenterWord : kActivateWord;
}

std::optional<InstanceRequest> requestFor(const QByteArray& word)
{
    if (word == kActivateWord)
        return InstanceRequest::Activate;
    if (word == kOpenCenterWord)
        return InstanceRequest::OpenCenter;
    return std::nullopt;
}

// Only a process of this user may hand a request over.
bool peerIsThisUser(qintptr descriptor)
{
    // SO_PEERCRED gives the credentials the peer had when it connected. If the query fails, the
    // peer is refused.
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

// org.freedesktop.Application, as desktop launchers call it.
class FreedesktopApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit FreedesktopApplicationAdaptor(SingleInstance* instance)
        : QDBusAbstractAdaptor(instance)
        , m_instance(instance)
    {
    }

public Q_SLOTS:
    void Activate(const QVariantMap& /*platformData*/) { deliver(InstanceRequest::Activate); }
    // The program opens no files: opening comes down to activating.
    void Open(const QStringList& /*uris*/, const QVariantMap& /*platformData*/) { deliver(InstanceRequest::Activate); }
    void ActivateAction(const QString& actionName, const QVariantList& /*parameter*/,
                        const QVariantMap& /*platformData*/)
    {
        // Any other action name is ignored, though the caller still gets its empty reply.
        if (actionName == QLatin1String(SingleInstance::kOpenCenterAction))
            deliver(InstanceRequest::OpenCenter);
    }

private:
    // After the reply has gone: the caller is waiting for it, not for the window.
    void deliver(InstanceRequest request)
    {
        // The QPointer lets the queued lambda notice that the SingleInstance was destroyed before
        // it ran.
        QPointer<SingleInstance> instance(m_instance);
        QTimer::singleShot(0, m_instance, [instance, request] {
            if (instance)
                emit instance->requested(request);
        });
    }

    SingleInstance* m_instance;
};

// The session bus is passed only when it is connected; otherwise m_bus stays empty and the socket
// is the only channel.
SingleInstance::SingleInstance(QObject* parent)
    : SingleInstance(defaultFolder(),
                     QDBusConnection::sessionBus().isConnected() ? std::optional(QDBusConnection::sessionBus())
                                                                 : std::nullopt,
                     parent)
{
}

SingleInstance::SingleInstance(const QString& folder, std::optional<QDBusConnection> bus, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_bus(std::move(bus))
{
}

SingleInstance::~SingleInstance()
{
    // Only an instance that registered the name and object releases them, so a start that handed
    // over leaves the running copy's name alone.
    if (m_ownsBusName && m_bus) {
        m_bus->interface()->unregisterService(QLatin1String(kBusName));
        m_bus->unregisterObject(QLatin1String(kObjectPath));
    }
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd); // lets go of the lock
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is an absolute path to an existing folder; otherwise
    // the data folder holds the lock and socket.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    return DataFolder::path();
}

QString SingleInstance::lockPath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kBusName) + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kBusName) + QStringLiteral(".socket");
}

SingleInstance::Outcome SingleInstance::claim(InstanceRequest request, int timeoutMs)
{
    // takeLock is true both when the lock is held and when no lock could be made, and both cases
    // go on toward starting.
    if (takeLock()) {
        listen();
        if (!m_bus || !m_bus->isConnected() || ownBusName())
            return Outcome::First;
        // The name is someone else's on this bus: a program started with
        // another runtime folder. That one is the program.
        ::close(m_lockFd);
        m_lockFd = -1;
        // With the lock and server released, this start stops acting as the listener and hands its
        // request to the holder of the bus name.
        m_server->close();
        return handOverOnBus(request, timeoutMs) ? Outcome::HandedOver : Outcome::HandOverFailed;
    }

    // Another start holds the lock; it may still be on its way to listening.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (handOverOnBus(request, static_cast<int>(deadline.remainingTime())))
            return Outcome::HandedOver;
        if (handOverOnSocket(request, static_cast<int>(deadline.remainingTime())))
            return Outcome::HandedOver;
        QThread::msleep(kRetryMs);
    } while (!deadline.hasExpired());
    return Outcome::HandOverFailed;
}

bool SingleInstance::takeLock()
{
    QDir().mkpath(m_folder);
    const QByteArray path = QFile::encodeName(lockPath());
    // Mode 0600 keeps the lock file to this user, and O_CLOEXEC keeps the lock out of child
    // processes.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock can be made here: never keep the program from starting
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_lockFd = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    // Only EWOULDBLOCK, meaning another process holds the lock, counts as losing. Any other flock
    // error lets this start go on.
    return error != EWOULDBLOCK;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket file to this user, and answer checks the peer's uid as
    // well.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket left there is a dead program's.
    QLocalServer::removeServer(socketPath());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return m_server->listen(socketPath());
}

bool SingleInstance::ownBusName()
{
    // The adaptor's parent is this object, and ExportAdaptors below publishes it on the object
    // path.
    new FreedesktopApplicationAdaptor(this);
    if (!m_bus->registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return true; // the object path is taken in this process: carry on without the bus
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus->interface()->registerService(
        QLatin1String(kBusName), QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_ownsBusName = true;
        return true;
    }
    m_bus->unregisterObject(QLatin1String(kObjectPath));
    // Refused because another holds it, or refused by the bus itself: only
    // the first is a reason not to start.
    return !m_bus->interface()->isServiceRegistered(QLatin1String(kBusName)).value();
}

bool SingleInstance::handOverOnBus(InstanceRequest request, int timeoutMs)
{
    if (!m_bus || !m_bus->isConnected() || timeoutMs <= 0)
        return false;
    // Without a holder of the name there is nobody to call, and claim goes on to the socket.
    if (!m_bus->interface()->isServiceRegistered(QLatin1String(kBusName)).value())
        return false;
    QDBusMessage call = request == InstanceRequest::OpenCenter
        ? QDBusMessage::createMethodCall(QLatin1String(kBusName), QLatin1String(kObjectPath),
                                         QLatin1String(kInterface), QStringLiteral("ActivateAction"))
        : QDBusMessage::createMethodCall(QLatin1String(kBusName), QLatin1String(kObjectPath),
                                         QLatin1String(kInterface), QStringLiteral("Activate"));
    if (request == InstanceRequest::OpenCenter)
        call << QString::fromLatin1(kOpenCenterAction) << QVariant::fromValue(QVariantList()) << QVariantMap();
    else
        call << QVariantMap();
    // Blocks for up to timeoutMs. Only a method reply counts; an error reply or a timeout gives
    // false.
    const QDBusMessage reply = m_bus->call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::handOverOnSocket(InstanceRequest request, int timeoutMs)
{
    if (timeoutMs <= 0)
        return false;
    // A single deadline covers connecting, writing and waiting for the answer.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    socket.write(wordFor(request) + '\n');
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return false;
    // The answer may arrive in pieces, and each wait uses what is left of the deadline.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    // Only the word ok, with surrounding whitespace trimmed, confirms the hand-over.
    return socket.readLine(kMaxLine).trimmed() == kAnswer;
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself once its peer goes, whichever path below it took.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer of another uid, or one whose credentials cannot be read, is dropped before any
        // byte is read.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A connection that says nothing useful is not kept.
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] { socket->abort(); socket->deleteLater(); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                // Without a full line yet, the handler waits for more bytes unless more than
                // kMaxLine are already waiting.
                if (socket->bytesAvailable() > kMaxLine)
                    socket->abort();
                return;
            }
            const std::optional<InstanceRequest> request = requestFor(socket->readLine(kMaxLine).trimmed());
            // An unknown word gets no answer, so the sender's hand-over fails.
            if (!request) {
                socket->abort();
                return;
            }
            // The answer goes out before the signal, so the waiting start is released without
            // waiting for the window.
            socket->write(kAnswer + '\n');
            socket->flush();
            socket->disconnectFromServer();
            const InstanceRequest r = *request;
            // The signal is queued so that it is emitted only after this handler has returned.
            QTimer::singleShot(0, this, [this, r] { emit requested(r); });
        });
    }
}

#include "SingleInstance.moc"
