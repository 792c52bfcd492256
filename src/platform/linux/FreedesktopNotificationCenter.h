#pragma once

#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

// Notifications through the desktop's notification server
// (org.freedesktop.Notifications on the session bus).
//
// - Permission is "granted" as soon as the server answers; no bus or no
//   server is an error.
// - Each identifier keeps the server's id of its last notification, which the
//   next one of the identifier replaces.
// - Titles lose their control characters; bodies too, and are escaped when the
//   server reads markup in them.
// - A click on the notification's body (its "default" action) reaches the tap
//   handler with the identifier, only for notifications posted here.
// Every call is asynchronous with a time-out; nothing waits on the bus.
class FreedesktopNotificationCenter final : public QObject, public NotificationCenter {
    Q_OBJECT
public:
    static constexpr int callTimeoutMilliseconds = 5000;

    explicit FreedesktopNotificationCenter(QDBusConnection connection, QObject* parent = nullptr);

    void requestAuthorization(AuthorizationCompletion completion) override;
    void add(const Request& request, AddCompletion completion) override;
    // The server shows every notification at once, so nothing waits.
    void removeAllPendingNotificationRequests() override {}

    // The texts as the server receives them.
    static QString plainTitle(const QString& title);
    static QString plainBody(const QString& body);
    static QString markupBody(const QString& body);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void forget(uint id);
    // Why nothing can be sent, while the bus is out of reach.
    std::optional<QString> connectionError() const;

    QDBusConnection m_connection;
    // None until the server has told them: bodies are escaped meanwhile.
    std::optional<QStringList> m_capabilities;
    QHash<QString, uint> m_idByIdentifier;
    QHash<uint, QString> m_identifierById;
};
