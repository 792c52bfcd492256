#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A dbus-daemon of the test's own, with no services to start, so that tests
// neither need nor touch the session's or the system's bus. Connections made
// through connect() are closed and the daemon stopped when it goes.
class PrivateBus {
public:
    enum class Policy {
        // Anyone may send to, receive from and own any name.
        Permissive,
        // The stock session bus rules: send anywhere, eavesdrop, own any name.
        Session,
    };

    explicit PrivateBus(Policy policy = Policy::Permissive);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False when dbus-daemon is missing or did not come up.
    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

    // A named connection to the bus, closed with the bus.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// Sends a mark from `sender` until `receiver` has taken one in, matched by
// `senderName` when given (else from any sender), and says whether one came
// within the bound. A bus hands one connection's messages on in the order they
// were sent, so once the mark is in, whatever `sender` sent before it has been
// handled on this thread too; matched by name, the mark also shows that
// `receiver` knows who owns the name.
bool waitForDelivery(QDBusConnection sender, QDBusConnection receiver, const QString& senderName = QString(),
                     int timeoutMs = 30000);

} // namespace testsupport
