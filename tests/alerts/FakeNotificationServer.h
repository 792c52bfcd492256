/*
 * Acts as the notification server on a private bus. The constructor connects under a given
 * connection name, exports the public slots as D-Bus methods at the standard path and takes the
 * well-known service name. Notify records each call and hands out ids. The send helpers emit
 * ActionInvoked and NotificationClosed from this connection, so their sender is this server's own
 * bus name.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// A small notification server for tests: it owns
// org.freedesktop.Notifications on its own connection, keeps every Notify
// call and can send the server's signals.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;
    };

    FakeNotificationServer(const QString& busAddress, const QString& connectionName, QStringList capabilities)
        : m_connection(QDBusConnection::connectToBus(busAddress, connectionName)),
          m_capabilities(std::move(capabilities))
    {
        // registered is true only if both steps succeed; the service name is not requested when
        // exporting the object fails.
        registered = m_connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                                 QDBusConnection::ExportAllSlots)
            && m_connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void sendActionInvoked(uint id, const QString& key) { send(QStringLiteral("ActionInvoked"), { id, key }); }
    void sendClosed(uint id) { send(QStringLiteral("NotificationClosed"), { id, 2u }); }
    QDBusConnection connection() const { return m_connection; }

    bool registered = false;
    std::vector<Notification> notifications;

public slots:
    QStringList GetCapabilities() { return m_capabilities; }

    // The reference parameters become extra D-Bus outputs after the returned server name.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

    uint Notify(const QString& appName, uint replacesId, const QString& /*appIcon*/, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        // A non-zero replacesId is echoed back as the id; otherwise ids count up from 101, since
        // m_lastId starts at 100.
        const uint id = replacesId != 0 ? replacesId : ++m_lastId;
        notifications.push_back({ appName, replacesId, summary, body, actions, hints, expireTimeout, id });
        return id;
    }

private:
    void send(const QString& member, const QVariantList& arguments)
    {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                 QStringLiteral("org.freedesktop.Notifications"), member);
        signal.setArguments(arguments);
        m_connection.send(signal);
    }

    QDBusConnection m_connection;
    QStringList m_capabilities;
    uint m_lastId = 100;
};
