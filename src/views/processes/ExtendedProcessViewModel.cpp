/*
 * Implements the processes window's state. The list model's filter, group and sort helpers read
 * the monitor's published process list, while this object records search, view mode, sort orders
 * and selection and emits a signal after each change so the window can redraw. Monitor
 * publications and selection requests from other windows are each folded into one deferred call
 * per event-loop turn. Quitting takes two steps: chooseQuit stores a pending action for the window
 * to confirm, then confirmPendingAction checks the listed process by id and name before signalling
 * it and turns refusals and failures into a notice.
 */
#include "views/processes/ExtendedProcessViewModel.h"

#include "monitoring/SystemMonitor.h"

#include <QTimer>
#include <algorithm>
#include <cerrno>

ExtendedProcessViewModel::ExtendedProcessViewModel(SystemMonitor& monitor, QObject* parent)
    : QObject(parent), m_monitor(monitor)
{
    // The monitor announces each value before storing it: look once the
    // publication has ended, once per burst.
    connect(&monitor, &ObservableObject::objectWillChange, this, [this] {
        // A burst of announcements in one event-loop turn yields a single rowsChanged; the flag is
        // cleared inside the deferred call, so a later burst can queue again.
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        // A zero-delay single shot runs only after control returns to the event loop, by which
        // time the monitor has stored the announced values, so slots reading rows see the new
        // list.
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            emit rowsChanged();
        });
    });
    // The handler ignores the value it is given and defers the same way; handOverSelection reads
    // the request afresh when it runs, and the handle kept in m_requestWatch holds the
    // subscription.
    m_requestWatch = monitor.requestedProcessSelection.subscribe([this](const std::optional<QString>&) {
        if (m_handOverQueued)
            return;
        m_handOverQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_handOverQueued = false;
            handOverSelection();
        });
    });
}

QList<ProcessDetail> ExtendedProcessViewModel::filteredProcesses() const
{
    // Recomputed from the monitor's current list on every call; the individual rows use
    // m_sortOrder, while groups keep their own m_groupSortOrder.
    return ProcessListModel::filteredProcesses(m_monitor.allProcesses.get(), m_sortOrder, m_searchText);
}

QList<ProcessGroup> ExtendedProcessViewModel::groupedProcesses() const
{
    return ProcessListModel::groupedProcesses(m_monitor.allProcesses.get(), m_groupSortOrder, m_searchText);
}

void ExtendedProcessViewModel::setSearchText(const QString& text)
{
    // The same text emits nothing, so it causes no extra redraw.
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit rowsChanged();
}

void ExtendedProcessViewModel::setViewMode(ProcessViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    emit viewModeChanged();
}

void ExtendedProcessViewModel::clickColumn(ProcessSortKey key)
{
    // Every click emits both signals: sortOrderChanged for the header indicators and rowsChanged
    // for the reordered rows.
    m_sortOrder = ProcessListModel::clickedColumn(m_sortOrder, key);
    emit sortOrderChanged();
    emit rowsChanged();
}

void ExtendedProcessViewModel::clickGroupColumn(ProcessSortKey key)
{
    // Grouped rows ignore clicks on the id column; the order stays and nothing is emitted.
    if (key == ProcessSortKey::id)
        return;
    m_groupSortOrder = ProcessListModel::clickedColumn(m_groupSortOrder, key);
    emit sortOrderChanged();
    emit rowsChanged();
}

void ExtendedProcessViewModel::selectProcess(std::optional<std::int64_t> pid)
{
    // Optionals compare by value, so nullopt to nullopt or the same pid again emits nothing.
    if (pid == m_selectedProcessID)
        return;
    m_selectedProcessID = pid;
    emit selectionChanged();
}

void ExtendedProcessViewModel::selectGroup(std::optional<QString> id)
{
    if (id == m_selectedGroupName)
        return;
    m_selectedGroupName = std::move(id);
    emit selectionChanged();
}

SelectedInsight ExtendedProcessViewModel::insightFor(const ProcessDetail& process)
{
    // The comparison is strict, so a tie such as 5.0 CPU and 5.0 RAM opens the memory insight;
    // tileColor uses the same test, so the tile colour matches the chart that opens.
    if (process.ramUsage < process.cpuUsage)
        return SelectedInsight(InsightMetricType::processCPU(process.name), process.cpuUsageString(),
                               InsightContextMode::live, std::nullopt);
    return SelectedInsight(InsightMetricType::processRAM(process.name), process.ramUsageString(),
                           InsightContextMode::live, std::nullopt);
}

QString ExtendedProcessViewModel::detailPageName(const std::optional<ProcessDetail>& process)
{
    const QString details = QStringLiteral("process details");
    // Without a process or a name the result is "Process details", with its first letter raised;
    // otherwise the one-line name leads, as in "<name>, process details".
    if (!process || process->name.isEmpty())
        return details.at(0).toUpper() + details.mid(1);
    return ProcessNameText::oneLine(process->name) + QStringLiteral(", ") + details;
}

std::optional<ProcessDetail> ExtendedProcessViewModel::selectedProcess() const
{
    // Looks the id up in the latest list and returns a copy, so a selected process that has ended
    // yields nullopt while its id stays selected.
    if (!m_selectedProcessID)
        return std::nullopt;
    if (const ProcessDetail* process = listed(*m_selectedProcessID))
        return *process;
    return std::nullopt;
}

void ExtendedProcessViewModel::handOverSelection()
{
    const std::optional<QString> requested = m_monitor.requestedProcessSelection.get();
    if (!requested)
        return;
    const QList<ProcessDetail>& all = m_monitor.allProcesses.get();
    const auto found = std::find_if(all.begin(), all.end(), [&requested](const ProcessDetail& process) {
        return ProcessListModel::sameName(process.name, *requested);
    });
    // The request is left set when no listed name matches, so a later run can still honour it.
    if (found == all.end())
        return; // stays pending
    const std::int64_t pid = found->id;
    // A hand-over while the page is open rebuilds it for the new process.
    if (m_selectedProcessID == pid)
        m_selectedProcessID.reset();
    // Because the id was reset above, selectProcess sees a change and emits selectionChanged even
    // when the same pid was already selected.
    selectProcess(pid);
    // If this assignment notifies the subscription, the hand-over it queues finds no request and
    // returns at once.
    m_monitor.requestedProcessSelection = std::optional<QString>();
    emit handedOver();
}

const ProcessDetail* ExtendedProcessViewModel::listed(std::int64_t pid) const
{
    const QList<ProcessDetail>& all = m_monitor.allProcesses.get();
    const auto found = std::find_if(all.begin(), all.end(), [pid](const ProcessDetail& p) { return p.id == pid; });
    // Points into the monitor's current list, so callers use it within the same call and keep no
    // copy of the pointer.
    return found == all.end() ? nullptr : &*found;
}

std::optional<ExtendedProcessViewModel::RowMenu> ExtendedProcessViewModel::rowMenu(std::int64_t pid) const
{
    const ProcessDetail* process = listed(pid);
    if (!process)
        return std::nullopt;
    // A refusal makes the menu offer the explanation item in place of the quit items.
    return RowMenu { pid, process->name, ProcessControl::refusal(pid, process->name) };
}

void ExtendedProcessViewModel::chooseQuit(std::int64_t pid, bool force)
{
    const auto menu = rowMenu(pid);
    // Unlisted or refused processes leave no pending action, so no confirmation is shown for them.
    if (!menu || menu->refusal)
        return;
    m_pendingAction = PendingProcessAction { pid, menu->name, force };
    emit pendingActionChanged();
}

void ExtendedProcessViewModel::explainRefusal(std::int64_t pid)
{
    const auto menu = rowMenu(pid);
    if (!menu || !menu->refusal)
        return;
    setNotice(ProcessNotice { ProcessControl::menuLabel(*menu->refusal), ProcessControl::explanation(*menu->refusal) });
}

ExtendedProcessViewModel::Confirmation ExtendedProcessViewModel::confirmation() const
{
    // With nothing pending, the title, message and button are all empty.
    if (!m_pendingAction)
        return {};
    const QString name = ProcessNameText::isolated(m_pendingAction->name);
    // The messages begin with the name: they keep the interface's direction.
    if (m_pendingAction->force)
        return { QStringLiteral("Force quit ") + name + QLatin1Char('?'),
                 ProcessNameText::sentence(name + QStringLiteral(" will be stopped immediately and will not get a "
                                                                 "chance to save. Any unsaved work in it will be lost.")),
                 QStringLiteral("Force Quit") };
    return { QStringLiteral("Quit ") + name + QLatin1Char('?'),
             ProcessNameText::sentence(
                 name + QStringLiteral(" will be asked to quit. Save your work in it first if you have not already.")),
             QStringLiteral("Quit") };
}

void ExtendedProcessViewModel::confirmPendingAction()
{
    if (!m_pendingAction)
        return;
    // Copied and cleared before anything is sent, so the confirmation ends whatever the outcome.
    const PendingProcessAction action = *m_pendingAction;
    m_pendingAction.reset();
    emit pendingActionChanged();

    const ProcessNotice nothingQuit { QStringLiteral("Nothing was quit"),
                                      ProcessNameText::sentence(ProcessNameText::isolated(action.name)
                                                                + QStringLiteral(" is no longer running as process ")
                                                                + QString::number(action.pid) + QLatin1Char('.')) };
    const ProcessDetail* process = listed(action.pid);
    // The same pid under another name means the identifier now belongs to a different process;
    // nothing is sent, and the notice reports that nothing was quit.
    if (!process || !ProcessListModel::sameName(process->name, action.name)) {
        setNotice(nothingQuit);
        return;
    }
    const auto outcome
        = ProcessControl::send(action.force ? ProcessControl::kKill : ProcessControl::kTerminate, *process);
    switch (outcome.kind) {
    case ProcessControl::Outcome::Kind::refused:
        setNotice(ProcessNotice { ProcessControl::menuLabel(*outcome.refusal), ProcessControl::explanation(*outcome.refusal) });
        break;
    case ProcessControl::Outcome::Kind::failed:
        // The live process has ended since the sample, or its identifier now
        // belongs to another process: nothing was signalled.
        if (outcome.code == ESRCH) {
            setNotice(nothingQuit);
            break;
        }
        // Any error other than ESRCH becomes a "Could not quit" notice whose text comes from
        // failureMessage with the error code.
        setNotice(ProcessNotice { QStringLiteral("Could not quit ") + ProcessNameText::isolated(action.name),
                                  ProcessControl::failureMessage(action.name, outcome.code) });
        break;
    // A delivered signal sets no notice; the row leaves with a later publication.
    case ProcessControl::Outcome::Kind::signalled: break;
    }
}

void ExtendedProcessViewModel::cancelPendingAction()
{
    if (!m_pendingAction)
        return;
    m_pendingAction.reset();
    emit pendingActionChanged();
}

void ExtendedProcessViewModel::dismissNotice()
{
    setNotice(std::nullopt);
}

void ExtendedProcessViewModel::setNotice(std::optional<ProcessNotice> notice)
{
    m_notice = std::move(notice);
    // Emits even when the notice was already empty, so dismissNotice always notifies the window.
    emit noticeChanged();
}
