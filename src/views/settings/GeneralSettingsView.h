#pragma once

#include "views/settings/SettingsPage.h"

class AppSettings;

// The General tab: login item, theme, sampling rate, value formats and the
// Center's optional overview cards.
class GeneralSettingsView final : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralSettingsView(AppSettings& settings, QWidget* parent = nullptr);
};
