#pragma once

#include "views/kit/PublicationFollower.h"

#include "views/center/CorvantaCenterServices.h"

#include <QWidget>
#include <array>
#include <vector>

class CenterActivitySection;
class CenterMetricCard;
class CenterOverviewModel;
class CenterRecentIncidentsCard;
class CenterStatusCapsule;
class CenterTopProcessesSection;
class CenterWeeklyHealthCard;
class CorvantaCenterNavigationModel;
class QBoxLayout;
class QLayout;
class QPushButton;
class QScrollArea;
class SystemMonitor;
class TintedLabel;

// The Center's first section: a header with the status and Refresh, six live
// metric cards, the live activity charts, the weekly health and recent
// incidents cards, and the top processes.
//
// The stored parts (incidents, weekly report) load when the overview first
// comes on screen and on Refresh (Ctrl+R), off the main thread; the live
// parts follow each publication of the monitor in place while the overview
// is shown, and the three overview settings show or hide their sections at
// once. Hidden, it follows nothing.
class CorvantaCenterOverviewView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnMaximumWidth = 1180;
    static constexpr int pagePadding = 24;

    CorvantaCenterOverviewView(SystemMonitor& monitor, CorvantaCenterNavigationModel& navigation,
                               CorvantaCenterServices services, QWidget* parent = nullptr);
    ~CorvantaCenterOverviewView() override;

    CenterOverviewModel& model() { return *m_model; }

    // Starts a reload of the incidents and the weekly report.
    void reloadLocalSummary();
    // Reads the monitor's values into the header and the live cards, and
    // the settings into the sections shown (what a publication does).
    void refreshLive();

    CenterStatusCapsule* statusCapsule() const { return m_capsule; }
    QPushButton* refreshButton() const { return m_refresh; }
    const std::array<CenterMetricCard*, 6>& metricCards() const { return m_cards; }
    CenterActivitySection* activitySection() const { return m_activity; }
    CenterWeeklyHealthCard* weeklyHealthCard() const { return m_weeklyHealth; }
    CenterRecentIncidentsCard* recentIncidentsCard() const { return m_recentIncidents; }
    CenterTopProcessesSection* topProcessesSection() const { return m_topProcesses; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    // The header's status and Refresh stand beside the titles, or under them
    // where the pane has no room for the titles on one line and the status
    // at its least width beside them; the sentence never decides.
    void fitHeader();
    QWidget* buildColumn();
    void follow();
    void unfollow();
    void applySections();

    SystemMonitor& m_monitor;
    CorvantaCenterNavigationModel& m_navigation;
    CorvantaCenterServices m_services;
    CenterOverviewModel* m_model;

    QScrollArea* m_scroll = nullptr;
    CenterStatusCapsule* m_capsule = nullptr;
    QPushButton* m_refresh = nullptr;
    QBoxLayout* m_headerRow = nullptr;
    QLayout* m_headerTexts = nullptr;
    QBoxLayout* m_headerControls = nullptr;
    QWidget* m_headerControlsBox = nullptr;
    std::array<CenterMetricCard*, 6> m_cards {};
    CenterActivitySection* m_activity = nullptr;
    CenterWeeklyHealthCard* m_weeklyHealth = nullptr;
    CenterRecentIncidentsCard* m_recentIncidents = nullptr;
    CenterTopProcessesSection* m_topProcesses = nullptr;

    PublicationFollower m_follower { this, [this] { refreshLive(); } };
    bool m_loadedOnce = false;
};
