/*
 * Posts notifications to the session bus's notification server and sends clicks back to the tap
 * handler. requestAuthorization() asks for the server's capabilities, and add() then uses them to
 * choose an escaped or a plain body. add() sends Notify with the server id last returned for the
 * same identifier, so the new notification replaces the old one. The reply's id is recorded in two
 * mirrored hashes. The ActionInvoked signal maps an id back to its identifier, and
 * NotificationClosed drops the pair again. When no bus is connected, each completion still runs
 * later from the event loop, carrying the error.
 */
#include "platform/linux/FreedesktopNotificationCenter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

// Urgency levels of the notification protocol (0 low, 1 normal, 2 critical).
// Both interruption levels map to normal: servers show a normal
// notification at once, while a critical one stays on screen until it is
// dismissed, which is meant for failures of the system, not for alerts that
// clear themselves.
constexpr uchar kUrgencyNormal = 1;

// Drops every character of category Other_Control, which includes tab and carriage return; '\n'
// survives only with keepLineBreaks. So "a\tb\nc" becomes "ab\nc" with line breaks kept and "abc"
// without.
QString withoutControlCharacters(const QString& text, bool keepLineBreaks)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && !(keepLineBreaks && c == QLatin1Char('\n')))
            continue;
        result.append(c);
    }
    return result;
}

// Prefers the error's message, then its name, and falls back to a fixed sentence when both are
// empty.
QString describe(const QDBusError& error)
{
    if (!error.message().isEmpty())
        return error.message();
    if (!error.name().isEmpty())
        return error.name();
    return QStringLiteral("The notification server did not answer.");
}

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection))
{
    // Without a bus no signals are subscribed; every later call reports the failure through
    // connectionError().
    if (!m_connection.isConnected())
        return;
    // Naming the service makes the bus deliver these only from the server that owns the name.
    m_connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
    m_connection.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint)));
}

QString FreedesktopNotificationCenter::plainTitle(const QString& title)
{
    return withoutControlCharacters(title, false);
}

QString FreedesktopNotificationCenter::plainBody(const QString& body)
{
    return withoutControlCharacters(body, true);
}

QString FreedesktopNotificationCenter::markupBody(const QString& body)
{
    // Control characters go first and escaping second, so "<b>" reaches the server as "&lt;b&gt;"
    // and shows as text rather than as markup.
    return plainBody(body).toHtmlEscaped();
}

std::optional<QString> FreedesktopNotificationCenter::connectionError() const
{
    if (m_connection.isConnected())
        return std::nullopt;
    const QDBusError error = m_connection.lastError();
    // A disconnected bus may hold no valid last error, so a fixed sentence stands in for the
    // reason.
    return error.isValid() ? describe(error) : QStringLiteral("Not connected to the session bus.");
}

void FreedesktopNotificationCenter::requestAuthorization(AuthorizationCompletion completion)
{
    if (const auto error = connectionError()) {
        // Queued, so the completion runs after requestAuthorization() returns, just as it does
        // when the bus answers.
        QMetaObject::invokeMethod(this, [completion = std::move(completion), error] {
            if (completion)
                completion(false, error);
        }, Qt::QueuedConnection);
        return;
    }
    const auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    // The watcher is parented to this center, and the call gives up after callTimeoutMilliseconds,
    // so an answer always arrives as success or error.
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message, callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, completion = std::move(completion)](QDBusPendingCallWatcher* call) {
                // deleteLater, because the watcher is still inside its finished signal.
                call->deleteLater();
                const QDBusPendingReply<QStringList> reply = *call;
                if (reply.isError()) {
                    if (completion)
                        completion(false, describe(reply.error()));
                    return;
                }
                // A failed request leaves m_capabilities as it was, which is none until one
                // request succeeds.
                m_capabilities = reply.value();
                if (completion)
                    completion(true, std::nullopt);
            });
}

void FreedesktopNotificationCenter::add(const Request& request, AddCompletion completion)
{
    if (const auto error = connectionError()) {
        QMetaObject::invokeMethod(this, [completion = std::move(completion), error] {
            if (completion)
                completion(error);
        }, Qt::QueuedConnection);
        return;
    }
    // Unknown capabilities count as reading markup, so the body is escaped. Only a server known to
    // lack "body-markup" gets the plain text, where escapes would otherwise show literally.
    const bool readsMarkup = !m_capabilities || m_capabilities->contains(QStringLiteral("body-markup"));
    const QString body = readsMarkup ? markupBody(request.content.body) : plainBody(request.content.body);

    QVariantMap hints;
    // The uchar constant marshals as a D-Bus byte.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyNormal));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.corvanta.app"));
    // The hint is sent only to silence the notification; without it the server plays its usual
    // sound.
    if (!request.content.playsDefaultSound)
        hints.insert(QStringLiteral("suppress-sound"), true);

    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // An identifier seen for the first time sends 0, which asks the server for a new notification.
    // A stored id asks it to replace that notification.
    message << QStringLiteral("Corvanta")                                      // app_name
            << m_idByIdentifier.value(request.identifier, 0u)                  // replaces_id
            << QString()                                                       // app_icon
            << plainTitle(request.content.title)                               // summary
            << body                                                            // body
            << QStringList { kDefaultAction, QStringLiteral("Open") }          // actions
            << hints                                                           // hints
            << -1;                                                             // expire_timeout: the server's choice

    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message, callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier = request.identifier, completion = std::move(completion)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) {
                    if (completion)
                        completion(describe(reply.error()));
                    return;
                }
                // If the server answers with an id other than the one it was asked to replace, the
                // old id's reverse entry is removed. This keeps both hashes mirror images.
                const uint id = reply.value();
                const auto previous = m_idByIdentifier.constFind(identifier);
                if (previous != m_idByIdentifier.constEnd() && previous.value() != id)
                    m_identifierById.remove(previous.value());
                m_idByIdentifier.insert(identifier, id);
                m_identifierById.insert(id, identifier);
                if (completion)
                    completion(std::nullopt);
            });
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString& actionKey)
{
    // Notify's action list holds a single action, key "default" labelled "Open". Any other key, or
    // an id not posted here, is ignored.
    if (actionKey != kDefaultAction)
        return;
    const auto it = m_identifierById.constFind(id);
    if (it == m_identifierById.constEnd())
        return;
    handleTap(it.value());
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint /*reason*/)
{
    // Expiry, dismissal and closing by call are all handled alike, by forgetting the id.
    forget(id);
}

void FreedesktopNotificationCenter::forget(uint id)
{
    const auto it = m_identifierById.constFind(id);
    if (it == m_identifierById.constEnd())
        return;
    const QString identifier = it.value();
    m_identifierById.remove(id);
    // The identifier's entry is removed only if it still points to this id. Example: "x" had id 5
    // and a later add moved it to 7; a late close of 5 removes 5→x but leaves x→7.
    if (m_idByIdentifier.value(identifier) == id)
        m_idByIdentifier.remove(identifier);
}
