#pragma once

#include "settings/AppSettings.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

class AIQuotaStore;
class PageMessage;
class QLabel;
class QStackedWidget;
class SettingsTabBar;
class UserDefaults;

// The tabbed settings: General, Menu Bar, Advanced, Notifications, AI and
// About. The selected tab is the one stored under "selectedSettingsTab"
// ("general" while nothing is stored): choosing a tab stores it, and a tab
// stored elsewhere (the settings window manager, the other settings view)
// is shown at once. Opening the view or a tab writes nothing. A stored id
// that names no tab selects none and shows an empty page.
//
// Along the bottom edge, under the pages, one line says that a change could
// not be saved and why, for as long as the preferences file cannot be
// written; another that Launch at Login could not be turned on or off and
// why, until a later change of it is carried out. Both come from the stores,
// so a view opened later shows them too. They take their room from the
// bottom of the page: nothing above them moves as they come and go. Readers
// are told each as it appears, and as the view comes while it shows one.
//
// Standalone it is exactly 800 x 680; embedded it fills its place.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static const QString selectedTabKey; // "selectedSettingsTab"
    static constexpr QSize standaloneSize { 800, 680 };

    struct Services {
        AppSettings& settings;
        UserDefaults& defaults;
        AIQuotaStore& quotaStore;

        // The process-wide ones.
        static Services shared();
    };

    explicit SettingsView(bool isEmbedded = false, QWidget* parent = nullptr);
    SettingsView(Services services, bool isEmbedded, QWidget* parent = nullptr);

    bool isEmbedded() const { return m_isEmbedded; }
    // The stored id, as stored.
    QString selectedTab() const { return m_selectedTab; }
    // The page shown; null while the stored id names no tab.
    QWidget* currentPage() const;
    // The page of a tab once it has been shown; null before.
    QWidget* page(const QString& id) const;
    SettingsTabBar* tabBar() const { return m_tabBar; }

    // The line for a problem saving the file; empty when there is none.
    static QString saveProblemText(const QString& filePath, const QString& problem);
    // The line for a change of Launch at Login that failed; empty for none.
    static QString launchAtLoginProblemText(const std::optional<AppSettings::LaunchAtLoginProblem>& problem);

    // Standalone, the least it needs beside another window: its tabs on one
    // line. A smaller window (a small screen) wraps the tabs; a window
    // placed beside the dashboard takes the screen instead.
    QSize minimumSizeHint() const override;

private:
    void showStoredTab();
    void showTab(const QString& id);
    QWidget* makePage(int index);
    void showSaveProblem(const QString& problem);
    void showLaunchAtLoginProblem();
    void showProblemLine(QLabel* line, PageMessage* reading, const QString& text);

    Services m_services;
    bool m_isEmbedded;
    QString m_selectedTab;
    SettingsTabBar* m_tabBar;
    QStackedWidget* m_pages;
    QWidget* m_problems;
    QLabel* m_saveProblem;
    QLabel* m_launchAtLoginProblem;
    PageMessage* m_saveProblemReading;
    PageMessage* m_launchAtLoginProblemReading;
    QWidget* m_noPage;
    std::array<QPointer<QWidget>, 6> m_builtPages;
};
