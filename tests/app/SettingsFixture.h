#pragma once

#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/FakeLoginItem.h"
#include "support/Fixtures.h"

#include <memory>

// Settings of their own on a temporary defaults file, installed as the
// standard user defaults for the fixture's lifetime.
class SettingsFixture {
public:
    SettingsFixture()
        : defaults(root.filePath(QStringLiteral("defaults.json")))
        , settings(std::make_unique<AppSettings>(defaults, loginItem))
    {
        UserDefaults::setStandard(&defaults);
    }
    ~SettingsFixture() { UserDefaults::setStandard(nullptr); }

    testsupport::FixtureRoot root;
    UserDefaults defaults;
    FakeLoginItem loginItem;
    std::unique_ptr<AppSettings> settings;
};
