#include "monitoring/BluetoothMonitor.h"
#include "monitoring/DatabaseHistoryStore.h"
#include "monitoring/IncidentDetectorAdapter.h"
#include "monitoring/SystemMonitor.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvanta"));
    QApplication::setOrganizationDomain(QStringLiteral("corvanta.com"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANTA_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    // The one monitor samples the machine from here on and stores its
    // history; the Bluetooth list refreshes beside it.
    SystemMonitor::Dependencies dependencies;
    dependencies.collaborators.history = std::make_shared<DatabaseHistoryStore>();
    dependencies.collaborators.incidents = std::make_shared<IncidentDetectorAdapter>();
    SystemMonitor monitor(std::move(dependencies));
    BluetoothMonitor::shared();

    return app.exec();
}
