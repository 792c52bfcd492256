#pragma once

#include <QObject>

// The operating system's low-power mode: a flag that any thread may read and a
// signal, delivered on the main thread, each time the flag changes.
class LowPowerModeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isLowPowerModeEnabled() const = 0;

    // The running system's low-power mode, created on first use and living
    // on the main thread until the process ends.
    static LowPowerModeSource& shared();

signals:
    void powerStateDidChange();
};
