#include "app/HistoryWindowManager.h"

#include "app/PlaceholderView.h"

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
    // SEAM(history view): new HistoryView().
    return new PlaceholderView(QStringLiteral("System History"));
}

void HistoryWindowManager::show()
{
    StandaloneWindow* open = window();
    if (!open) {
        open = buildWindow(makeRootView());
        open->fillPrimaryScreen();
    }
    open->bringForward();
}
