#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

// The system's Bluetooth stack: which peripherals are connected now, and a
// notice each time one connects or disconnects.
class BluetoothDeviceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The names of the connected peripherals in the order the system lists
    // them; none when the system cannot be asked or gives no answer within
    // the time-out. Any thread may ask; the call never waits longer.
    virtual std::optional<QStringList> connectedDeviceNames(std::chrono::milliseconds timeout) = 0;

    // The running system's source, on the calling thread.
    static std::unique_ptr<BluetoothDeviceSource> createDefault();

signals:
    // A peripheral connected or disconnected (on the source's thread).
    void connectionChanged();
};
