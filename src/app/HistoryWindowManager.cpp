/*
 * show() brings the open history window forward, or builds one around a new HistoryView fitted to
 * the primary screen's usable area. shared() makes the program's one manager on its first call,
 * from the shared services.
 */
#include "app/HistoryWindowManager.h"

#include "views/history/HistoryView.h"

HistoryWindowManager& HistoryWindowManager::shared()
{
    static HistoryWindowManager manager(Services::shared());
    return manager;
}

HistoryWindowManager::HistoryWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("System History"), QSize(800, 650), StandaloneWindow::Style::resizable, true, true,
                     {} },
        services, parent)
{
}

QWidget* HistoryWindowManager::makeRootView()
{
    return new HistoryView();
}

void HistoryWindowManager::show()
{
    StandaloneWindow* open = window();
    if (!open) {
        open = buildWindow(makeRootView());
        // Only a freshly built window is fitted to the screen; one already open keeps the frame it
        // has.
        open->fillPrimaryScreen();
    }
    open->bringForward();
}
