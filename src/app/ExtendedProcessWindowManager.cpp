/*
 * Keeps one all-processes window: show() builds it around an ExtendedProcessView only when none is
 * open, then fits it to the primary screen and raises it.
 */
#include "app/ExtendedProcessWindowManager.h"

#include "views/processes/ExtendedProcessView.h"

ExtendedProcessWindowManager& ExtendedProcessWindowManager::shared()
{
    static ExtendedProcessWindowManager manager(Services::shared());
    return manager;
}

ExtendedProcessWindowManager::ExtendedProcessWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("Corvanta: All Processes"), QSize(1000, 700), StandaloneWindow::Style::resizable,
                     true, true, {} },
        services, parent)
{
}

QWidget* ExtendedProcessWindowManager::makeRootView(SystemMonitor& monitor)
{
    return new ExtendedProcessView(monitor);
}

void ExtendedProcessWindowManager::show(SystemMonitor& monitor)
{
    StandaloneWindow* open = window();
    if (!open)
        open = buildWindow(makeRootView(monitor));
    // Runs for a reused window too, so any resize the user made is undone on each show().
    open->fillPrimaryScreen();
    open->bringForward();
}
