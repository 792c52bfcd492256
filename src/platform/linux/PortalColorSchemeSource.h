#pragma once

#include "platform/ColorSchemeSource.h"

#include <QDBusConnection>
#include <QVariant>

class QDBusVariant;

// The colour-scheme preference from the desktop portal's settings
// (org.freedesktop.appearance / color-scheme): read once in the background
// when the source is made and whenever the portal appears, then followed
// through the portal's SettingChanged signal. While no portal answers the
// preference is unknown.
class PortalColorSchemeSource final : public ColorSchemeSource {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");

    explicit PortalColorSchemeSource(QDBusConnection connection = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    ~PortalColorSchemeSource() override;

    std::optional<ColorSchemePreference> preference() const override { return m_preference; }

    // The preference a color-scheme value stands for: 1 dark, 2 light, any
    // other number none. The value may come wrapped in variants (Read wraps
    // it once more than ReadOne); anything but a number is no answer.
    static std::optional<ColorSchemePreference> preferenceFromValue(const QVariant& value);

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
    void setPreference(std::optional<ColorSchemePreference> preference);

    QDBusConnection m_connection;
    std::optional<ColorSchemePreference> m_preference;
    // Bumped by every change the portal announces and every (re)start of a
    // read, so that an answer older than either is dropped.
    quint64 m_generation = 0;
    bool m_signalConnected = false;
};
