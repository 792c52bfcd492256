#include "support/PrivateBus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

namespace testsupport {

namespace {

constexpr int kTimeoutMilliseconds = 10000;

QByteArray policyRules(PrivateBus::Policy policy)
{
    switch (policy) {
    case PrivateBus::Policy::Permissive:
        return "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>";
    case PrivateBus::Policy::Session:
        return "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>";
    }
    return {};
}

} // namespace

PrivateBus::PrivateBus(Policy policy)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty() || !m_dir.isValid())
        return;
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
               + m_dir.path().toUtf8()
               + "</listen><auth>EXTERNAL</auth><policy context=\"default\">" + policyRules(policy)
               + "</policy></busconfig>\n");
    file.close();

    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(daemon, { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") });
    if (!m_daemon.waitForStarted(kTimeoutMilliseconds))
        return;
    // The daemon prints its address once it listens.
    QElapsedTimer timer;
    timer.start();
    while (!m_daemon.canReadLine()) {
        const int left = kTimeoutMilliseconds - static_cast<int>(timer.elapsed());
        if (left <= 0 || m_daemon.state() != QProcess::Running)
            return;
        m_daemon.waitForReadyRead(left);
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace testsupport
