#pragma once

#include "views/settings/SettingsPage.h"

#include <QStringList>
#include <vector>

// The About tab: the application's icon, name and version, what it is for,
// and what it offers.
class AboutView final : public SettingsPage {
    Q_OBJECT
public:
    // One line of the feature list: a symbol and a text.
    struct FeatureLine {
        QString icon;
        QString text;
    };

    explicit AboutView(QWidget* parent = nullptr);

    // "v" followed by the version, or by "1.0" when the build has none.
    static QString versionLine(const QString& version);
    // The version of this build.
    static QString buildVersion();
    static QString description();
    static std::vector<FeatureLine> featureLines();
};
