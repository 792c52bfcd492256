#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

// Watches the desktop's accessibility registry (AT-SPI, on the
// accessibility bus the session bus names) for the listeners that screen
// readers register, and calls back those waiting once readers listen.
class AtSpiRegistryWatch final : public QObject {
    Q_OBJECT
public:
    // How long the listeners must hold still: a reader registers some thirty
    // of them, one after another.
    static constexpr int kStillMs = 300;
    // How long a caller waits at most: a reader that never registers any
    // (one that only asks) is told anyway.
    static constexpr int kLongestWaitMs = 20'000;

    static AtSpiRegistryWatch& instance();

    void whenListening(QObject* context, std::function<void()> listening);

private Q_SLOTS:
    void listenerRegistered(const QString& bus, const QString& event);

private:
    AtSpiRegistryWatch();
    void connectToRegistry();
    void askRegisteredEvents();
    void callBack();

    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> listening;
    };

    enum class State { unknown, connecting, watching, unreachable };
    State m_state = State::unknown;
    QDBusConnection m_bus { QString() };
    // Readers' listeners are known to the registry.
    bool m_listeners = false;
    std::vector<Waiting> m_waiting;
    QTimer m_still;
    QTimer m_longest;
};
