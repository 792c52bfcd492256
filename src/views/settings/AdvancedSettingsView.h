#pragma once

#include "views/settings/SettingsPage.h"

class AppSettings;

// The Advanced tab: the menu-bar title's drawing switches and the
// permission to send anonymous usage events.
class AdvancedSettingsView final : public SettingsPage {
    Q_OBJECT
public:
    explicit AdvancedSettingsView(AppSettings& settings, QWidget* parent = nullptr);
};
