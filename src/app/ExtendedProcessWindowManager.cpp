#include "app/ExtendedProcessWindowManager.h"

#include "app/PlaceholderView.h"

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
    // SEAM(processes view): new ExtendedProcessView(monitor).
    (void)monitor;
    return new PlaceholderView(QStringLiteral("All Processes"));
}

void ExtendedProcessWindowManager::show(SystemMonitor& monitor)
{
    StandaloneWindow* open = window();
    if (!open)
        open = buildWindow(makeRootView(monitor));
    open->fillPrimaryScreen();
    open->bringForward();
}
