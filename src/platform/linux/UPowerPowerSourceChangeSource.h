#pragma once

#include "platform/PowerSourceChangeSource.h"
#include "platform/linux/SysfsPowerSourceInfoSource.h"

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QTimer>

class QDBusMessage;
class QDBusServiceWatcher;

// Power-source changes from UPower's PropertiesChanged signals on the system
// bus (OnBattery of the daemon, Online of each line-power device). While
// UPower is not on the bus, the "online" files of the external power supplies
// are read every 3 s instead (never more often than the slowest sampling
// cycle) and each change among them is reported; a machine without any
// external power supply has nothing to poll.
class UPowerPowerSourceChangeSource final : public QObject, public PowerSourceChangeSource {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 3000;
    static inline const QString serviceName = QStringLiteral("org.freedesktop.UPower");

    explicit UPowerPowerSourceChangeSource(QDBusConnection connection = QDBusConnection::systemBus(),
                                           QString root = QStringLiteral("/"), int pollIntervalMs = kPollIntervalMs);
    ~UPowerPowerSourceChangeSource() override;

    void start(std::function<void()> onChange) override;

    // Whether the poll of the online files runs (UPower is not known to be there).
    bool isPolling() const { return m_poll.isActive(); }

    // One poll of the online files: reports a change when they differ from
    // the last poll. Driven by the timer; public for tests.
    void pollOnlineFiles();

private slots:
    void onPropertiesChanged(const QDBusMessage& message);
    void onServiceRegistered();
    void onServiceUnregistered();

private:
    void startPolling();
    QMap<QString, qint64> readOnlineFiles();
    void notify();

    QDBusConnection m_connection;
    QString m_root;
    PowerSupplyFolders m_supplies;
    std::function<void()> m_onChange;
    QTimer m_poll;
    QMap<QString, qint64> m_lastOnline;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_signalConnected = false;
};
