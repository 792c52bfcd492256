/*
 * Drives the process insight page. start checks that the process is still listed and runs the
 * owner query once. It stores the owner and uptime it answers, then fetch asks the explainer. A
 * generation counter and the pending request identifier tie each explainer answer to the latest
 * fetch, so a retry or the destructor cancels the earlier request and a late answer is ignored.
 */
#include "views/processes/ProcessInsightViewModel.h"

#include "monitoring/SystemMonitor.h"
#include "services/AIExplainerService.h"

#include <algorithm>

// m_explainer reads m_dependencies after it has been moved in; this works because m_dependencies
// is declared before m_explainer.
ProcessInsightViewModel::ProcessInsightViewModel(SystemMonitor& monitor, std::int64_t processID,
                                                 SelectedInsight insight, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_processID(processID)
    , m_insight(std::move(insight))
    , m_dependencies(std::move(dependencies))
    , m_explainer(m_dependencies.explainer ? m_dependencies.explainer : &AIExplainerService::shared())
{
}

ProcessInsightViewModel::~ProcessInsightViewModel()
{
    // Only a request still pending is cancelled, because fetch's answer handler clears the
    // identifier once it runs.
    if (m_requestId)
        m_explainer->cancel(*m_requestId);
}

std::optional<ProcessDetail> ProcessInsightViewModel::process() const
{
    // Searches the monitor's current list on each call, so a process that has since ended gives
    // none.
    const QList<ProcessDetail>& all = m_monitor.allProcesses.get();
    const auto found = std::find_if(all.begin(), all.end(),
                                    [this](const ProcessDetail& process) { return process.id == m_processID; });
    if (found == all.end())
        return std::nullopt;
    return *found;
}

void ProcessInsightViewModel::start()
{
    if (m_started || !process())
        return;
    m_started = true;
    ProcessOwnerQuery::start(
        m_processID, this,
        [this](std::optional<ProcessOwnerQuery::Answer> answer) {
            // Without an answer the owner and uptime stay empty, but the explanation is still
            // fetched.
            if (answer) {
                m_owner = answer->owner;
                m_uptime = answer->uptime;
                emit metadataChanged();
            }
            fetch();
        },
        m_dependencies.ownerQuery);
}

void ProcessInsightViewModel::retry()
{
    if (m_state.kind == State::Kind::error)
        fetch();
}

void ProcessInsightViewModel::fetch()
{
    if (m_requestId)
        m_explainer->cancel(*m_requestId);
    // Each fetch takes a new generation. An answer carrying an older one is dropped below: for
    // example, an answer from generation 1 after a retry has raised it to 2.
    const quint64 generation = ++m_generation;
    m_state = State { State::Kind::loading, {} };
    emit stateChanged();
    m_requestId = m_explainer->explain(
        m_insight.type(), m_insight.usageString(), m_owner, m_uptime, std::nullopt, false, this,
        [this, generation](const AIExplainerResult& result) {
            if (generation != m_generation)
                return; // superseded by a Retry
            m_requestId.reset();
            if (result.isSuccess())
                m_state = State { State::Kind::result, result.diagnosis()->detailed };
            else
                m_state = State { State::Kind::error, result.message() };
            emit stateChanged();
        });
}
