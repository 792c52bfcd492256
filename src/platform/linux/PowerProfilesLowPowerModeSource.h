#pragma once

#include "platform/LowPowerModeSource.h"

#include <QDBusConnection>
#include <atomic>

class QDBusMessage;

// Low-power mode from power-profiles-daemon: on while its ActiveProfile is
// "power-saver". The profile is read once, with a short time-out, when the
// source is made, then followed through PropertiesChanged; without the daemon
// the mode is off.
class PowerProfilesLowPowerModeSource final : public LowPowerModeSource {
    Q_OBJECT
public:
    static constexpr int kCallTimeoutMs = 1000;
    static inline const QString serviceName = QStringLiteral("net.hadess.PowerProfiles");
    static inline const QString objectPath = QStringLiteral("/net/hadess/PowerProfiles");
    static inline const QString powerSaverProfile = QStringLiteral("power-saver");

    explicit PowerProfilesLowPowerModeSource(QDBusConnection connection = QDBusConnection::systemBus(),
                                             QObject* parent = nullptr);
    ~PowerProfilesLowPowerModeSource() override;

    bool isLowPowerModeEnabled() const override { return m_enabled.load(std::memory_order_acquire); }

private slots:
    void onPropertiesChanged(const QDBusMessage& message);
    void onServiceRegistered();
    void onServiceUnregistered();

private:
    void setEnabled(bool enabled);
    void applyProfile(const QVariant& profile);

    QDBusConnection m_connection;
    std::atomic<bool> m_enabled { false };
    bool m_signalConnected = false;
};
