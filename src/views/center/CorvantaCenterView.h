#pragma once

#include "common/Published.h"
#include "views/center/CorvantaCenterServices.h"
#include "views/center/CorvantaCenterSection.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class CenterSidebar;
class CorvantaCenterNavigationModel;
class QSplitter;
class SystemMonitor;

// The Center window's content: the sidebar beside the detail pane. The pane
// shows the selected section (the overview while none is selected) and is
// built anew only when the selection moves to another section, so every
// section starts from its first state; selecting the section already shown
// rebuilds nothing.
class CorvantaCenterView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize { 1180, 720 };

    CorvantaCenterView(SystemMonitor& monitor, CorvantaCenterNavigationModel& navigation,
                       CorvantaCenterServices services, QWidget* parent = nullptr);
    ~CorvantaCenterView() override;

    // The section the detail pane shows (the overview for none).
    CorvantaCenterSection shownSection() const { return m_shown; }
    QWidget* detailView() const { return m_detail; }
    CenterSidebar* sidebar() const { return m_sidebar; }
    // How many times the detail pane has been built.
    int detailBuildCount() const { return m_builds; }

    // The detail content of a section.
    QWidget* makeDetail(CorvantaCenterSection section);

private:
    void selectionChanged(const std::optional<CorvantaCenterSection>& selection);
    void showSection(CorvantaCenterSection section);

    SystemMonitor& m_monitor;
    CorvantaCenterNavigationModel& m_navigation;
    CorvantaCenterServices m_services;
    QSplitter* m_split;
    CenterSidebar* m_sidebar;
    QWidget* m_detailPane;
    QPointer<QWidget> m_detail;
    CorvantaCenterSection m_shown = CorvantaCenterSection::overview;
    int m_builds = 0;
    Cancellable m_selectionWatch;
};
