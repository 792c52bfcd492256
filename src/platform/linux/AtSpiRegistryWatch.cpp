/*
 * Watches the accessibility bus's registry for listeners that follow programs and calls each
 * watcher's callback once they hold still. Accessibility turning on, or a watcher added while it
 * is on, drives the state. In unknown it looks up the accessibility bus on the session bus, and in
 * connecting it waits for that answer. In watching it asks the registry what is already
 * registered, and in unreachable it tells watchers at once. Every path to the watchers goes
 * through the single-shot timer m_still.
 */
#include "platform/linux/AtSpiRegistryWatch.h"

#include "platform/ScreenReaderListeners.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <algorithm>

namespace {

const QString kRegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString kRegistryInterface = QStringLiteral("org.a11y.atspi.Registry");
const QString kConnectionName = QStringLiteral("corvanta-accessibility-registry");

// Whether a registered event is one a screen reader listens for to follow a
// program (not a mouse watch of some other tool). The registry names them
// "Focus::", "Object:StateChanged:", "Window:Activate".
bool followsPrograms(const QString& event)
{
    // Matched without case, so "Focus:", "object:StateChanged:..." and "Window:Activate" all
    // count, while a mouse event's name matches none of the three.
    for (const char* kind : { "focus:", "object:", "window:" }) {
        if (event.startsWith(QLatin1String(kind), Qt::CaseInsensitive))
            return true;
    }
    return false;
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
    connect(&m_still, &QTimer::timeout, this, &AtSpiRegistryWatch::tellWatchers);
    QAccessible::installActivationObserver(this);
}

void AtSpiRegistryWatch::watch(QObject* context, std::function<void()> arrived)
{
    m_watchers.push_back({ context, std::move(arrived) });
    // The observer hears only changes of the active state, so a watcher added once accessibility
    // is already on runs the same path now.
    if (QAccessible::isActive())
        accessibilityActiveChanged(true);
}

void AtSpiRegistryWatch::accessibilityActiveChanged(bool active)
{
    // With no watcher nothing is asked; the first watch() call made while accessibility is active
    // catches up.
    if (!active || m_watchers.empty())
        return;
    switch (m_state) {
    case State::unknown:
        connectToRegistry();
        break;
    case State::connecting:
        break;
    case State::watching:
        askRegisteredEvents();
        break;
    case State::unreachable:
        // Nothing to go by: readers are taken to listen as they connect.
        m_still.start(0);
        break;
    }
}

void AtSpiRegistryWatch::connectToRegistry()
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        // Without a session bus there is no way to find the accessibility bus, so watchers are
        // told on the next event-loop pass as if a reader were there.
        m_state = State::unreachable;
        m_still.start(0);
        return;
    }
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
        // The subscription to EventListenerRegistered is made before the first
        // GetRegisteredEvents, so a listener registered between the two is not missed.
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
        bool listening = false;
        const QDBusArgument listeners = reply.arguments().constFirst().value<QDBusArgument>();
        listeners.beginArray();
        while (!listeners.atEnd()) {
            QString bus;
            QString event;
            listeners.beginStructure();
            listeners >> bus >> event;
            listeners.endStructure();
            listening = listening || followsPrograms(event);
        }
        // Once the array is read, a reader found listening starts the countdown, but a countdown
        // already running from a live registration is left alone rather than pushed back.
        listeners.endArray();
        // A reader listens already: those watching are told once.
        if (listening && !m_still.isActive())
            m_still.start(kStillMs);
    });
}

void AtSpiRegistryWatch::listenerRegistered(const QString& /*bus*/, const QString& event)
{
    // Each matching registration restarts the countdown: thirty listeners registered 50 ms apart
    // fire the timer once, 300 ms after the last one.
    if (followsPrograms(event))
        m_still.start(kStillMs);
}

void AtSpiRegistryWatch::tellWatchers()
{
    // Watchers whose context object has been destroyed are dropped for good, and a context
    // destroyed during the calls below is skipped by the check in the loop.
    m_watchers.erase(std::remove_if(m_watchers.begin(), m_watchers.end(),
                                    [](const Watcher& w) { return !w.context; }),
                     m_watchers.end());
    // A copy: a watcher may add another.
    const std::vector<Watcher> watchers = m_watchers;
    for (const Watcher& w : watchers) {
        if (w.context)
            w.arrived();
    }
}

namespace ScreenReaderListeners {

void watch(QObject* context, std::function<void()> arrived)
{
    AtSpiRegistryWatch::instance().watch(context, std::move(arrived));
}

} // namespace ScreenReaderListeners
