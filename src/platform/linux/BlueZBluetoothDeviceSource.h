#pragma once

#include "platform/BluetoothDeviceSource.h"

#include <QDBusConnection>
#include <QDBusMessage>

// The Bluetooth daemon on the system bus: the devices whose
// org.bluez.Device1 "Connected" is true, named by their "Alias" (else
// "Name"); a connection notice for each change of "Connected" and for each
// device or battery interface added or removed. Without the daemon or a
// system bus there is no answer, at once: the service is never started.
class BlueZBluetoothDeviceSource final : public BluetoothDeviceSource {
    Q_OBJECT
public:
    explicit BlueZBluetoothDeviceSource(QDBusConnection bus, QObject* parent = nullptr);

    std::optional<QStringList> connectedDeviceNames(std::chrono::milliseconds timeout) override;

    // The connected devices' names in a GetManagedObjects reply; none when
    // the reply is not an a{oa{sa{sv}}} map.
    static std::optional<QStringList> connectedNames(const QDBusMessage& reply);

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage& message);
    void onInterfacesChanged(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
};
