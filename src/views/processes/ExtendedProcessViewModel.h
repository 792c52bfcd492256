#pragma once

#include "common/ProcessNameText.h"
#include "common/Published.h"
#include "monitoring/ProcessControl.h"
#include "services/SelectedInsight.h"
#include "views/processes/ProcessListModel.h"

#include <QObject>
#include <optional>

class SystemMonitor;

// The all-processes window's state and decisions: the two row lists, search,
// sort orders, the selection (which opens the insight page), the selection
// hand-over from other windows, the row menu, the quit awaiting confirmation
// and the notice. The window only shows what this says.
class ExtendedProcessViewModel : public QObject {
    Q_OBJECT
public:
    // The row menu of one process: quit items, or a refusal with its explanation item.
    struct RowMenu {
        std::int64_t pid = 0;
        QString name;
        std::optional<ProcessControl::Refusal> refusal;
        QString quitLabel() const { return QStringLiteral("Quit ") + ProcessNameText::isolated(name); }
        QString forceQuitLabel() const { return QStringLiteral("Force Quit ") + ProcessNameText::isolated(name); }
        QString refusalLabel() const { return refusal ? ProcessControl::menuLabel(*refusal) : QString(); }
        static QString explanationLabel() { return QStringLiteral("Why can't I quit this?"); }
    };

    struct Confirmation {
        QString title;
        QString message;
        QString destructiveButton; // "Quit" or "Force Quit"
    };

    explicit ExtendedProcessViewModel(SystemMonitor& monitor, QObject* parent = nullptr);

    SystemMonitor& monitor() const { return m_monitor; }

    // The rows as the tables show them now (computed on each call).
    QList<ProcessDetail> filteredProcesses() const;
    QList<ProcessGroup> groupedProcesses() const;

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    ProcessViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ProcessViewMode mode);
    const ProcessSortOrder& sortOrder() const { return m_sortOrder; }
    const ProcessSortOrder& groupSortOrder() const { return m_groupSortOrder; }
    void clickColumn(ProcessSortKey key);      // the individual table's header
    void clickGroupColumn(ProcessSortKey key); // the combined table's header

    // Selecting a process row opens its insight page; going back clears it.
    const std::optional<std::int64_t>& selectedProcessID() const { return m_selectedProcessID; }
    void selectProcess(std::optional<std::int64_t> pid);
    const std::optional<QString>& selectedGroupName() const { return m_selectedGroupName; }
    void selectGroup(std::optional<QString> id);
    // The request the insight page is built with for a listed process: CPU
    // when its memory share is below its CPU share, memory otherwise.
    static SelectedInsight insightFor(const ProcessDetail& process);
    // What assistive technologies call the insight page of a process (none:
    // one that has gone): "<name>, process details".
    static QString detailPageName(const std::optional<ProcessDetail>& process);
    std::optional<ProcessDetail> selectedProcess() const;

    // Selects the first listed process named as another window asked, then
    // clears the request; a request naming no listed process stays pending.
    // Runs when the window appears and whenever the request changes;
    // signals handedOver once the page is selected.
    void handOverSelection();

    std::optional<RowMenu> rowMenu(std::int64_t pid) const;
    void chooseQuit(std::int64_t pid, bool force);
    void explainRefusal(std::int64_t pid);

    const std::optional<PendingProcessAction>& pendingAction() const { return m_pendingAction; }
    Confirmation confirmation() const;
    // The confirmation's destructive button: re-checks the listed process,
    // then signals it (process control re-checks the live process too).
    void confirmPendingAction();
    void cancelPendingAction();

    const std::optional<ProcessNotice>& notice() const { return m_notice; }
    void dismissNotice();

signals:
    void rowsChanged();       // the monitor published, or search or sort changed
    void viewModeChanged();
    void sortOrderChanged();
    void selectionChanged();
    void handedOver();        // a process was selected as another window asked
    void pendingActionChanged();
    void noticeChanged();

private:
    const ProcessDetail* listed(std::int64_t pid) const;
    void setNotice(std::optional<ProcessNotice> notice);

    SystemMonitor& m_monitor;
    QString m_searchText;
    std::optional<std::int64_t> m_selectedProcessID;
    std::optional<QString> m_selectedGroupName;
    ProcessSortOrder m_sortOrder = ProcessListModel::initialSortOrder();
    ProcessSortOrder m_groupSortOrder = ProcessListModel::initialSortOrder();
    ProcessViewMode m_viewMode = ProcessViewMode::individual;
    std::optional<PendingProcessAction> m_pendingAction;
    std::optional<ProcessNotice> m_notice;
    bool m_refreshQueued = false;
    bool m_handOverQueued = false;
    Cancellable m_requestWatch;
};
