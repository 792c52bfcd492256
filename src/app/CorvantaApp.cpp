#include "app/CorvantaApp.h"

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/DashboardPopover.h"
#include "app/LeftoverCopies.h"
#include "app/StandaloneWindow.h"
#include "common/Console.h"
#include "platform/NotificationCenter.h"
#include "platform/linux/QtPlatformChoice.h"
#include "platform/linux/TerminationSignalNotifier.h"
#include "views/kit/ButtonKeys.h"
#include "views/kit/StandardAccessibility.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <atomic>
#include <cstdio>
#include <cstdlib>

CorvantaApp::CorvantaApp()
    : m_delegate(std::make_unique<AppDelegate>())
{
}

CorvantaApp::~CorvantaApp() = default;

void CorvantaApp::launch(const QStringList& arguments)
{
    m_delegate->applicationDidFinishLaunching(arguments);
    m_settingsCommand = addSettingsCommand(*m_delegate, this);
}

QAction* CorvantaApp::addSettingsCommand(AppDelegate& delegate, QObject* parent)
{
    auto* command = new QAction(QStringLiteral("Settings\u2026"), parent);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    command->setShortcutContext(Qt::ApplicationShortcut);
    // Placed as every other way to the settings places them.
    QObject::connect(command, &QAction::triggered, &delegate, &AppDelegate::showSettings);
    StandaloneWindow::addApplicationAction(command);
    if (DashboardPopover* popover = delegate.popover())
        popover->addAction(command);
    // While the status item's menu is open its own "Preferences..." answers
    // the same keys.
    if (QMenu* menu = delegate.menu()) {
        QObject::connect(menu, &QMenu::aboutToShow, command, [command] { command->setEnabled(false); });
        QObject::connect(menu, &QMenu::aboutToHide, command, [command] { command->setEnabled(true); });
    }
    return command;
}

void CorvantaApp::handleLaterStart(AppDelegate& delegate, InstanceRequest request)
{
    switch (request) {
    case InstanceRequest::Activate:
        if (DashboardPopover* popover = delegate.popover(); popover && popover->isShown())
            popover->bringForward();
        else
            delegate.showDashboardPopover();
        return;
    case InstanceRequest::OpenCenter:
        delegate.showCorvantaCenter();
        return;
    }
}

namespace {

// Set while the application object is being made: the time the framework
// starts its display platform.
std::atomic<bool> g_startingPlatform { false };

// The program's output is its own failure lines only: the framework's
// diagnostics (platform plugin notes, font look-ups) are dropped. A display
// platform that cannot start ends the program with one line and a failure
// status; other fatal messages still end it as the framework intends.
void quietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg)
        return;
    if (g_startingPlatform.load()) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        Console::printLine(QStringLiteral("Could not start the display platform ")
                           + (platform.isEmpty() ? QStringLiteral("(the default)") : QString::fromLocal8Bit(platform)));
        std::_Exit(EXIT_FAILURE);
    }
    const QByteArray bytes = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::abort();
}

} // namespace

int CorvantaApp::main(int argc, char* argv[])
{
    // Help is given before anything starts, a display first.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    if (CommandLine::read(given).help) {
        Console::printLine(CommandLine::helpText(given.value(0)));
        return EXIT_SUCCESS;
    }
    qInstallMessageHandler(quietMessageHandler);
    // The application object picks its platform when it is made.
    bool platformChosen = QtPlatformChoice::applyToEnvironment();
    // X11 alone, and no X server where DISPLAY points: say so, then run
    // without a display as when none is set, unless the user asked for X11.
    // The line that runs on without one comes once the arguments are read:
    // the arguments left aside are named first.
    QString withoutDisplay;
    const QByteArray qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    if (QtPlatformChoice::reliesOnX11Alone(qpaPlatform, qgetenv("WAYLAND_DISPLAY"))
        && !QtPlatformChoice::xServerAnswers(display)) {
        const QString named = display.isEmpty() ? QStringLiteral("(DISPLAY is not set)") : QString::fromLocal8Bit(display);
        if (!qpaPlatform.isEmpty()) {
            Console::printLine(QStringLiteral("Cannot open display ") + named);
            return EXIT_FAILURE;
        }
        withoutDisplay = QStringLiteral("Cannot open display ") + named + QStringLiteral(": running without a display");
        // That line is all it says: no notification is asked for or posted.
        NotificationCenter::runWithoutDisplay();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        platformChosen = true;
    }
    // Before the application object: an assistive technology may ask at once.
    StandardAccessibility::install();
    g_startingPlatform.store(true);
    QApplication app(argc, argv);
    g_startingPlatform.store(false);
    StandardAccessibility::install();
    if (platformChosen)
        qunsetenv("QT_QPA_PLATFORM"); // programs started from here make their own choice
    QApplication::setApplicationName(QStringLiteral("Corvanta"));
    QApplication::setOrganizationDomain(QStringLiteral("corvanta.com"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANTA_VERSION));
    // A menu-bar application: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    ButtonKeys::install();

    // What is left once the application object has taken its own options.
    // A launcher or a session manager may add options of its own: what the
    // program does not take is named and left aside.
    const CommandLine::Reading reading = CommandLine::read(QApplication::arguments());
    if (!reading.leftAside.isEmpty())
        Console::printErrorLine(CommandLine::leftAsideText(given.value(0), reading.leftAside));
    if (!withoutDisplay.isEmpty())
        Console::printLine(withoutDisplay);

    // One program per user session: a later start hands its request over
    // and leaves before anything else starts.
    SingleInstance instance;
    switch (instance.claim(reading.request())) {
    case SingleInstance::Outcome::HandedOver: return EXIT_SUCCESS;
    case SingleInstance::Outcome::HandOverFailed: return EXIT_FAILURE;
    case SingleInstance::Outcome::First: break;
    }

    // Log-out (SIGTERM), Ctrl+C (SIGINT) and a closed terminal (SIGHUP) end
    // it like "Quit Corvanta", so everything it holds, the history database
    // first, is closed in order and no save is cut short.
    TerminationSignalNotifier termination;
    CorvantaApp corvanta;
    QObject::connect(&termination, &TerminationSignalNotifier::requested, &corvanta,
                     [&corvanta] { corvanta.delegate().quitApp(); });
    QObject::connect(&instance, &SingleInstance::requested, &corvanta,
                     [&corvanta](InstanceRequest request) { handleLaterStart(corvanta.delegate(), request); });
    corvanta.launch(QApplication::arguments());
    // What a save cut short at an earlier run left beside the program's files.
    LeftoverCopies::removeBeside(LeftoverCopies::ownFiles());
    return app.exec();
}
