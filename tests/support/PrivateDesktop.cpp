/*
 * Runs child processes for a test desktop. ChildProcess owns one QProcess: it starts it with a
 * given environment, reads its first line of output within a time-out, and stops it (terminate,
 * then kill) on stop() or destruction. VirtualDisplay starts Xvfb and builds the display name from
 * the number it prints. Dunst writes a configuration into its own temporary folder, starts dunst
 * on the given bus and display, and counts as running once the notification name is owned on that
 * bus.
 */
#include "support/PrivateDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QTest>

namespace desktop {

namespace {
// Shared bound for starting a program, for its first line and for dunst taking its name.
constexpr int kStartTimeout = 10000;
}

// An empty list gives true.
bool havePrograms(const QStringList& programs)
{
    for (const auto& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
    }
    return true;
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    // Each start replaces whatever process the object held before.
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Errors are discarded; standard output stays readable for readFirstLine().
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(program, arguments);
    return m_process->waitForStarted(kStartTimeout);
}

QString ChildProcess::readFirstLine(int timeoutMilliseconds)
{
    if (!m_process)
        return {};
    QElapsedTimer timer;
    timer.start();
    // Ends on a whole line, on time-out, or when the process exits; the last two give an empty
    // string.
    while (!m_process->canReadLine()) {
        const int left = timeoutMilliseconds - static_cast<int>(timer.elapsed());
        if (left <= 0 || m_process->state() != QProcess::Running)
            return {};
        m_process->waitForReadyRead(left);
    }
    return QString::fromUtf8(m_process->readLine()).trimmed();
}

void ChildProcess::stop()
{
    if (!m_process)
        return;
    // The pointer is reset in every case, so later calls return at once.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
}

VirtualDisplay::VirtualDisplay()
{
    // -displayfd picks a free display number and prints it.
    if (!m_server.start(QStringLiteral("Xvfb"),
                        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("640x480x24") },
                        QProcessEnvironment::systemEnvironment()))
        return;
    // With -displayfd 1 Xvfb prints the chosen number, for example "1", which becomes ":1".
    const QString number = m_server.readFirstLine(kStartTimeout);
    // No number leaves m_display empty, so isRunning() reports false.
    if (!number.isEmpty())
        m_display = QLatin1Char(':') + number;
}

Dunst::Dunst(const QString& busAddress, const QString& display)
{
    const QString config = m_dir.filePath(QStringLiteral("dunstrc"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("[global]\nmarkup = full\n");
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("DISPLAY"), display);
    // Only the X display given is left in dunst's environment.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // XDG_CONFIG_HOME points into the temporary folder, away from the user's own configuration.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    if (!m_process.start(QStringLiteral("dunst"), { QStringLiteral("-conf"), config }, environment))
        return;

    // Running once it owns the notification name.
    QDBusConnection watcher = QDBusConnection::connectToBus(busAddress, QStringLiteral("dunst-watch"));
    // Polls the bus through its own named connection, which is closed right after, whether or not
    // the name came.
    m_running = QTest::qWaitFor(
        [&] { return watcher.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value(); },
        kStartTimeout);
    QDBusConnection::disconnectFromBus(QStringLiteral("dunst-watch"));
}

} // namespace desktop
