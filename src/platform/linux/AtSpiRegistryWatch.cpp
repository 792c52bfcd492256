#include "platform/linux/AtSpiRegistryWatch.h"

#include "platform/ScreenReaderListeners.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString kRegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString kRegistryInterface = QStringLiteral("org.a11y.atspi.Registry");
const QString kConnectionName = QStringLiteral("corvanta-accessibility-registry");

// Whether a registered event is one a screen reader listens for to follow a
// program (not a keystroke or mouse watch of some other tool).
bool followsPrograms(const QString& event)
{
    return event.startsWith(QLatin1String("focus:")) || event.startsWith(QLatin1String("object:"))
        || event.startsWith(QLatin1String("window:"));
}

} // namespace

AtSpiRegistryWatch& AtSpiRegistryWatch::instance()
{
    static AtSpiRegistryWatch* const watch = new AtSpiRegistryWatch;
    return *watch;
}

AtSpiRegistryWatch::AtSpiRegistryWatch()
{
    m_still.setSingleShot(true);
    connect(&m_still, &QTimer::timeout, this, [this] {
        if (m_listeners || m_state == State::unreachable)
            callBack();
    });
    m_longest.setSingleShot(true);
    connect(&m_longest, &QTimer::timeout, this, &AtSpiRegistryWatch::callBack);
}

void AtSpiRegistryWatch::whenListening(QObject* context, std::function<void()> listening)
{
    m_waiting.push_back({ context, std::move(listening) });
    if (!m_longest.isActive())
        m_longest.start(kLongestWaitMs);
    switch (m_state) {
    case State::unknown:
        connectToRegistry();
        break;
    case State::connecting:
        break;
    case State::watching:
        // Listeners registered before may be gone with their reader.
        askRegisteredEvents();
        break;
    case State::unreachable:
        m_still.start(0);
        break;
    }
}

void AtSpiRegistryWatch::connectToRegistry()
{
    m_state = State::connecting;
    // The session bus names the accessibility bus.
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        const QString address = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            ? reply.arguments().constFirst().toString()
            : QString();
        if (!address.isEmpty())
            m_bus = QDBusConnection::connectToBus(address, kConnectionName);
        if (!m_bus.isConnected()
            || !m_bus.connect(kRegistryService, kRegistryPath, kRegistryInterface,
                              QStringLiteral("EventListenerRegistered"), this,
                              SLOT(listenerRegistered(QString,QString)))) {
            m_state = State::unreachable;
            m_still.start(0);
            return;
        }
        m_state = State::watching;
        askRegisteredEvents();
    });
}

void AtSpiRegistryWatch::askRegisteredEvents()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(kRegistryService, kRegistryPath, kRegistryInterface,
                                                             QStringLiteral("GetRegisteredEvents"));
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        // a(ss): the bus name of each listener and the event it listens for.
        const QDBusArgument listeners = reply.arguments().constFirst().value<QDBusArgument>();
        listeners.beginArray();
        while (!listeners.atEnd()) {
            QString bus;
            QString event;
            listeners.beginStructure();
            listeners >> bus >> event;
            listeners.endStructure();
            if (followsPrograms(event)) {
                m_listeners = true;
                if (!m_still.isActive())
                    m_still.start(kStillMs);
            }
        }
        listeners.endArray();
    });
}

void AtSpiRegistryWatch::listenerRegistered(const QString& /*bus*/, const QString& event)
{
    if (!followsPrograms(event))
        return;
    m_listeners = true;
    if (!m_waiting.empty())
        m_still.start(kStillMs);
}

void AtSpiRegistryWatch::callBack()
{
    m_still.stop();
    m_longest.stop();
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    for (Waiting& w : waiting) {
        if (w.context)
            w.listening();
    }
}

namespace ScreenReaderListeners {

void whenListening(QObject* context, std::function<void()> listening)
{
    AtSpiRegistryWatch::instance().whenListening(context, std::move(listening));
}

} // namespace ScreenReaderListeners
