#pragma once

#include "app/StandaloneWindowManager.h"

class SystemMonitor;

// SEAM(center window): stands in for the Center window's own manager until
// it exists. Opens a "Corvanta Center" window of the Center's size, reports
// it to the activation coordinator on every show (as the Center does) and
// keeps its frame under "CorvantaCenterWindow". Replace its two uses in
// AppDelegate (showCorvantaCenter, updateTheme) by the Center's manager.
class CenterPlaceholderWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static CenterPlaceholderWindowManager& shared();
    explicit CenterPlaceholderWindowManager(Services services, QObject* parent = nullptr);

    void show(SystemMonitor* monitor, const QString& section = QStringLiteral("overview"));
};
