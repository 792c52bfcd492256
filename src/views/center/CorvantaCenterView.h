#pragma once

#include "common/Published.h"
#include "views/center/CorvantaCenterServices.h"
#include "views/center/CorvantaCenterSection.h"

#include <QPointer>
#include <QTimer>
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
//
// A section chosen in the sidebar is built once the key press or click that
// chose it is done: the sidebar tells readers of the new row first, and of
// several rows passed before the program came round to building (keys held
// down, a busy machine), only the last one is built. With a reader
// connected, the page waits a moment more, for the reader's questions about
// the row to be answered before the build holds the program up.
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
    // Whether a section chosen in the sidebar is still to be built.
    bool isBuildPending() const { return m_build.isActive(); }
    // How long a section chosen in the sidebar waits with a reader connected.
    static constexpr int readerAnswerMs = 150;

    // The detail content of a section.
    QWidget* makeDetail(CorvantaCenterSection section);

private:
    void selectionChanged(const std::optional<CorvantaCenterSection>& selection);
    void showSection(CorvantaCenterSection section);
    void buildChosen();

    SystemMonitor& m_monitor;
    CorvantaCenterNavigationModel& m_navigation;
    CorvantaCenterServices m_services;
    QSplitter* m_split;
    CenterSidebar* m_sidebar;
    QWidget* m_detailPane;
    QPointer<QWidget> m_detail;
    CorvantaCenterSection m_shown = CorvantaCenterSection::overview;
    // The section chosen in the sidebar, built when m_build fires.
    CorvantaCenterSection m_chosen = CorvantaCenterSection::overview;
    bool m_choosingInSidebar = false;
    QTimer m_build;
    int m_builds = 0;
    Cancellable m_selectionWatch;
};
