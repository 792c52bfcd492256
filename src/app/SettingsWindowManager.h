#pragma once

#include "app/StandaloneWindowManager.h"

#include <optional>

// Owns the settings window.
class SettingsWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static SettingsWindowManager& shared();
    explicit SettingsWindowManager(Services services, QObject* parent = nullptr);

    // Stores the tab (when given) under "selectedSettingsTab", which the
    // settings view follows, then shows the window in front, building it
    // when none is open. Without a tab the window keeps the last stored tab.
    void showSettings(const std::optional<QString>& tab);

    static const QString selectedTabKey; // "selectedSettingsTab"

private:
    QWidget* makeRootView();
};
