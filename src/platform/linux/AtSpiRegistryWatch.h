#pragma once

#include <QAccessible>
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

// Watches the desktop's accessibility registry (AT-SPI, on the
// accessibility bus the session bus names) for the listeners that screen
// readers register, and tells those watching once a reader's listeners have
// come and held still. Asked while accessibility is on: as it is turned on,
// the registry is asked whether readers listen already.
class AtSpiRegistryWatch final : public QObject, public QAccessible::ActivationObserver {
    Q_OBJECT
public:
    // How long the listeners must hold still: a reader registers some thirty
    // of them, one after another.
    static constexpr int kStillMs = 300;

    static AtSpiRegistryWatch& instance();

    void watch(QObject* context, std::function<void()> arrived);
    void accessibilityActiveChanged(bool active) override;

private Q_SLOTS:
    void listenerRegistered(const QString& bus, const QString& event);

private:
    AtSpiRegistryWatch();
    void connectToRegistry();
    void askRegisteredEvents();
    void tellWatchers();

    struct Watcher {
        QPointer<QObject> context;
        std::function<void()> arrived;
    };

    enum class State { unknown, connecting, watching, unreachable };
    State m_state = State::unknown;
    QDBusConnection m_bus { QString() };
    std::vector<Watcher> m_watchers;
    QTimer m_still;
};
