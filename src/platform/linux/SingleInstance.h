#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;

// What a later start of the program asks of the one already running.
enum class InstanceRequest {
    Activate,   // no arguments: show the popover, as a click on the status item would
    OpenCenter, // "--open-center"
};

// One program per user session. The first start holds a lock file in the
// runtime folder ($XDG_RUNTIME_DIR, else the data folder) for as long as it
// runs (the kernel lets go of it when the process ends, however it ends),
// listens on a local socket beside it and, when there is a session bus, owns
// the name com.corvanta.app there with the org.freedesktop.Application
// interface that desktop launchers call. A later start finds the lock held,
// hands its request over (on the bus when the name has an owner, else
// through the socket) and does nothing else.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,          // this process is the one: go on starting
        HandedOver,     // the running one took the request: exit 0
        HandOverFailed, // the running one did not answer in time
    };

    // The session bus (when connected) and the default folder.
    explicit SingleInstance(QObject* parent = nullptr);
    // A folder and bus of the caller's choice; no bus without one.
    SingleInstance(const QString& folder, std::optional<QDBusConnection> bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the program's place, or hands `request` to the process that
    // holds it, waiting at most timeoutMs for it to answer.
    Outcome claim(InstanceRequest request, int timeoutMs = kHandOverTimeoutMs);

    // $XDG_RUNTIME_DIR when it is an existing folder, else the data folder.
    static QString defaultFolder();

    QString lockPath() const;
    QString socketPath() const;

    static constexpr const char* kBusName = "com.corvanta.app";
    static constexpr const char* kObjectPath = "/com/corvanta/app";
    static constexpr const char* kInterface = "org.freedesktop.Application";
    static constexpr const char* kOpenCenterAction = "open-center";
    static constexpr int kHandOverTimeoutMs = 900;

signals:
    // A later start asked for something (on the main thread).
    void requested(InstanceRequest request);

private:
    bool takeLock();
    bool listen();
    bool ownBusName();
    bool handOverOnBus(InstanceRequest request, int timeoutMs);
    bool handOverOnSocket(InstanceRequest request, int timeoutMs);
    void answer();

    QString m_folder;
    std::optional<QDBusConnection> m_bus;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    bool m_ownsBusName = false;
};
