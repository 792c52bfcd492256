#pragma once

#include "platform/DriveHealthSource.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

// Drive models and S.M.A.R.T. verdicts from UDisks2 over the system bus
// (Drive.Model, Drive.Ata SmartFailing). Every drive that UDisks2 manages is
// listed, in object-path order, with the drive holding "/" moved to the end.
// Without the bus or the service there is no result.
class UDisks2DriveHealthSource final : public DriveHealthSource {
public:
    using Interfaces = QMap<QString, QVariantMap>;
    using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

    static constexpr int kCallTimeoutMs = 15000;
    static inline const QString serviceName = QStringLiteral("org.freedesktop.UDisks2");
    static inline const QString objectManagerPath = QStringLiteral("/org/freedesktop/UDisks2");

    explicit UDisks2DriveHealthSource(QDBusConnection connection = QDBusConnection::systemBus(),
                                      int timeoutMs = kCallTimeoutMs);

    std::optional<std::vector<DriveHealthEntry>> drives() override;

    // The mapping of UDisks2's object tree to drive entries.
    static std::vector<DriveHealthEntry> entriesFrom(const ManagedObjects& objects);

private:
    QDBusConnection m_connection;
    int m_timeoutMs;
};
