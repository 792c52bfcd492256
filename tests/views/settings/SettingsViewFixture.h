#pragma once

#include "platform/UserDefaults.h"
#include "services/AIQuotaStore.h"
#include "settings/AppSettings.h"
#include "settings/FakeLoginItem.h"
#include "support/Fixtures.h"
#include "support/LocalHttpServer.h"
#include "views/settings/ChoicePicker.h"
#include "views/settings/SettingsView.h"

#include <QCheckBox>
#include <QNetworkAccessManager>
#include <QTest>
#include <memory>

namespace settingsview {

// Settings of their own on a temporary defaults file (written first when
// given), a fake login item, an allowance store that asks a local server,
// and the views built over them.
class SettingsViewFixture {
public:
    explicit SettingsViewFixture(const QByteArray& defaultsJson = {})
    {
        if (!defaultsJson.isEmpty())
            root.write(QStringLiteral("defaults.json"), defaultsJson);
        defaults = std::make_unique<UserDefaults>(root.filePath(QStringLiteral("defaults.json")));
        settings = std::make_unique<AppSettings>(*defaults, loginItem);
        quotaStore = std::make_unique<AIQuotaStore>(network, server.baseAddress(), 2000);
    }

    ~SettingsViewFixture()
    {
        // Views first: they hold subscriptions to the settings.
        views.clear();
    }

    SettingsView::Services services() { return { *settings, *defaults, *quotaStore }; }

    // A view that the fixture owns, shown (as the window would show it).
    SettingsView* makeView(bool embedded = false)
    {
        views.push_back(std::make_unique<SettingsView>(services(), embedded));
        SettingsView* view = views.back().get();
        if (embedded)
            view->resize(900, 700);
        view->show();
        return view;
    }

    QByteArray fileBytes() const
    {
        QFile file(defaults->filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    testsupport::FixtureRoot root;
    FakeLoginItem loginItem;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    testsupport::LocalHttpServer server;
    QNetworkAccessManager network;
    std::unique_ptr<AIQuotaStore> quotaStore;
    std::vector<std::unique_ptr<SettingsView>> views;
};

// Widgets of a view by the name of the preference they edit.
template <typename T = QWidget>
T* control(QWidget* root, const QString& preference)
{
    return root->findChild<T*>(QStringLiteral("settings.") + preference);
}

// Chooses a tab as the user does: a click on its item.
inline void clickTab(SettingsView* view, const QString& id)
{
    auto* button = view->findChild<QAbstractButton*>(QStringLiteral("settings.tab.") + id);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

// Makes the choice at `index` as the user does: a click on the segment,
// or a pick from the pop-up list.
void choose(ChoicePicker* picker, int index);

} // namespace settingsview
