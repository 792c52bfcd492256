/*
 * Reads the portal's color-scheme setting asynchronously and keeps it current. Construction
 * subscribes to SettingChanged, watches the service come and go, and starts a ReadOne; if ReadOne
 * fails, the read is retried with Read. `m_generation` orders everything: each read start,
 * announced change and unregistration bumps it, and a reply carrying an older number is dropped.
 * This way a late reply never overwrites newer news. `setPreference` emits preferenceChanged only
 * when the value actually changes.
 */
#include "platform/linux/PortalColorSchemeSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kSettingChanged = QStringLiteral("SettingChanged");
const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read");
// The most nested variant layers `preferenceFromValue` will peel.
constexpr int kMaxWrapping = 4;

} // namespace

PortalColorSchemeSource::PortalColorSchemeSource(QDBusConnection connection, QObject* parent)
    : ColorSchemeSource(parent)
    , m_connection(std::move(connection))
{
    // On a disconnected bus nothing is subscribed or read, and the preference stays unknown.
    if (!m_connection.isConnected())
        return;
    // The slot's signature names QDBusVariant: its type must be known by name first.
    qRegisterMetaType<QDBusVariant>();
    // Remembers whether the subscription took, so the destructor removes only one that exists.
    m_signalConnected = m_connection.connect(serviceName, objectPath, settingsInterface, kSettingChanged, this,
                                             SLOT(onSettingChanged(QString,QString,QDBusVariant)));
    auto* watcher = new QDBusServiceWatcher(
        serviceName, m_connection,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { read(kReadOne); });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // The bump makes any reply still in flight from the vanished portal stale. The preference
        // then becomes unknown.
        ++m_generation;
        setPreference(std::nullopt);
    });
    read(kReadOne);
}

PortalColorSchemeSource::~PortalColorSchemeSource()
{
    if (m_signalConnected)
        m_connection.disconnect(serviceName, objectPath, settingsInterface, kSettingChanged, this,
                                SLOT(onSettingChanged(QString,QString,QDBusVariant)));
}

std::optional<ColorSchemePreference> PortalColorSchemeSource::preferenceFromValue(const QVariant& value)
{
    QVariant unwrapped = value;
    // Peels at most four QDBusVariant layers. A value wrapped deeper stays a QDBusVariant, fails
    // the type check below, and gives no answer.
    for (int depth = 0; depth < kMaxWrapping && unwrapped.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        unwrapped = unwrapped.value<QDBusVariant>().variant();
    switch (unwrapped.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    // Only these integer types pass. Any other type, including a string, double or bool, yields
    // nullopt.
    case QMetaType::LongLong: break;
    default: return std::nullopt;
    }
    // Zero and any out-of-range number, such as 7, both mean no preference.
    switch (unwrapped.toLongLong()) {
    case 1: return ColorSchemePreference::dark;
    case 2: return ColorSchemePreference::light;
    default: return ColorSchemePreference::noPreference;
    }
}

void PortalColorSchemeSource::read(const QString& method)
{
    // Each read takes a fresh generation, so a reply to any earlier read still pending is ignored.
    // This includes the Read retry after a failed ReadOne.
    const quint64 generation = ++m_generation;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, settingsInterface, method);
    call << appearanceNamespace << colorSchemeKey;
    auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, method, generation](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (generation != m_generation)
            return; // the portal has spoken since, or a newer read is under way
        const QDBusMessage reply = done->reply();
        // A reply with no arguments leaves the preference as it was, and so does a failed Read.
        if (reply.type() == QDBusMessage::ReplyMessage) {
            if (!reply.arguments().isEmpty())
                setPreference(preferenceFromValue(reply.arguments().constFirst()));
            return;
        }
        // A portal older than ReadOne answers only Read.
        if (method == kReadOne)
            read(kRead);
    });
}

void PortalColorSchemeSource::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // Other settings share this signal and are ignored.
    if (group != appearanceNamespace || key != colorSchemeKey)
        return;
    // This announcement is newer than any read reply still pending, so those replies are made
    // stale.
    ++m_generation;
    setPreference(preferenceFromValue(QVariant::fromValue(value)));
}

void PortalColorSchemeSource::setPreference(std::optional<ColorSchemePreference> preference)
{
    // Equal values, nullopt to nullopt included, emit nothing.
    if (preference == m_preference)
        return;
    m_preference = preference;
    emit preferenceChanged();
}
