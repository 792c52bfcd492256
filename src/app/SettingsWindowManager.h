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
    // A window that stays open beside it (`keepClear`, global coordinates,
    // null: none) is not covered: the settings are placed beside it. False
    // when the screen has no room for them there.
    bool showSettings(const std::optional<QString>& tab, const QRect& keepClear = {});

    static const QString selectedTabKey; // "selectedSettingsTab"

private:
    QWidget* makeRootView();
};
