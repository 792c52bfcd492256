#pragma once

#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "support/Fixtures.h"

#include <memory>

// A settings store of its own on a temporary defaults file, installed as the
// standard user defaults for the fixture's lifetime.
class SettingsFixture {
public:
    SettingsFixture()
        : m_defaults(m_root.filePath(QStringLiteral("defaults.json")))
    {
        UserDefaults::setStandard(&m_defaults);
        settings = std::make_unique<AppSettings>(m_defaults, m_loginItem);
    }
    ~SettingsFixture()
    {
        settings.reset();
        UserDefaults::setStandard(nullptr);
    }

    UserDefaults& defaults() { return m_defaults; }

private:
    class StillLoginItem final : public LoginItem {
    public:
        bool isEnabled() const override { return false; }
        Outcome registerItem() override { return Outcome::success(); }
        Outcome unregisterItem() override { return Outcome::success(); }
    };

    testsupport::FixtureRoot m_root;
    UserDefaults m_defaults;
    StillLoginItem m_loginItem;

public:
    std::unique_ptr<AppSettings> settings;
};
