/*
 * Turns an insight request into calls to the explainer service and keeps the resulting state for
 * the window. `start` chooses the identity description or the diagnosis, and `run` cancels any
 * request in flight, sets the loading state, builds the subject, usage and live context, and asks
 * the explainer. Its callback maps the answer through `fromResult` into `setState`, which emits
 * `stateChanged`. Each callback captures a generation number and the insight id, so an answer to a
 * superseded request is dropped. Dependencies left empty fall back to the shared explainer, quota
 * store, system facts and processes window.
 */
#include "views/insight/AIInsightViewModel.h"

#include "views/kit/WindowNavigator.h"
#include "monitoring/SystemMonitor.h"
#include "services/AIExplainerService.h"
#include "services/AILiveContextBuilder.h"
#include "services/AIQuotaStore.h"

AIExplainState AIExplainState::fromResult(const AIExplainerResult& result, bool identity)
{
    AIExplainState state;
    // A success becomes identity or result depending on the caller's flag and carries the
    // diagnosis; the other two kinds carry only the message.
    switch (result.kind()) {
    case AIExplainerResult::Kind::success:
        state.kind = identity ? Kind::identity : Kind::result;
        state.diagnosis = result.diagnosis();
        break;
    case AIExplainerResult::Kind::quotaExhausted:
        state.kind = Kind::quotaExhausted;
        state.message = result.message();
        break;
    case AIExplainerResult::Kind::error:
        state.kind = Kind::error;
        state.message = result.message();
        break;
    }
    return state;
}

AIInsightViewModel::AIInsightViewModel(SystemMonitor& monitor, SelectedInsight insight, Dependencies dependencies,
                                       QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_insight(std::move(insight))
    , m_dependencies(std::move(dependencies))
    , m_explainer(m_dependencies.explainer ? m_dependencies.explainer : &AIExplainerService::shared())
    , m_quotaStore(m_dependencies.quotaStore ? m_dependencies.quotaStore : &AIQuotaStore::shared())
{
    // Filled only after `m_dependencies` has been moved in, so `systemFacts` and `showProcesses`
    // can always be called in `run` and `manageProcess`.
    if (!m_dependencies.systemFacts)
        m_dependencies.systemFacts = &AIInsightPresenter::currentSystemContextFacts;
    if (!m_dependencies.showProcesses)
        m_dependencies.showProcesses = [](SystemMonitor& m) { WindowNavigator::shell().showProcesses(m); };
}

AIInsightViewModel::~AIInsightViewModel()
{
    // `m_requestId` is cleared as each answer is accepted, so only a request still unanswered is
    // cancelled here.
    if (m_requestId)
        m_explainer->cancel(*m_requestId);
}

void AIInsightViewModel::start()
{
    const auto counterpart = m_insight.type().identityCounterpart();
    // The identity step needs both a live request and a subject with an identity counterpart; a
    // historical snapshot always goes straight to the diagnosis.
    if (m_insight.contextMode() == InsightContextMode::live && counterpart)
        run(Operation::identity);
    else
        run(Operation::diagnosis);
}

void AIInsightViewModel::setInsight(SelectedInsight insight)
{
    m_insight = std::move(insight);
    // Resetting to idle first means nothing from the previous insight stays on screen; `run` then
    // bumps the generation, so that insight's late answer is dropped.
    setState({});
    start();
}

void AIInsightViewModel::diagnose()
{
    // Only reachable from the identity panel; a used-up allowance also blocks it, as the disabled
    // button does.
    if (m_state.kind != AIExplainState::Kind::identity || isAllowanceUsedUp())
        return;
    run(Operation::diagnosis);
}

void AIInsightViewModel::tryAgain()
{
    if (m_state.kind != AIExplainState::Kind::error)
        return;
    // Exactly the diagnose button: after a failed description too, the live
    // diagnosis of the request's own subject, never the description again.
    run(Operation::diagnosis);
}

void AIInsightViewModel::manageProcess()
{
    if (!AIInsightPresenter::showsManageProcess(m_insight))
        return;
    // Set before `showProcesses` runs, so the selection is already on the monitor when the
    // processes window comes up.
    m_monitor.requestedProcessSelection = std::optional<QString>(m_insight.type().name());
    m_dependencies.showProcesses(m_monitor);
}

QString AIInsightViewModel::diagnoseButtonLabel() const
{
    return AIInsightPresenter::diagnoseButtonLabel(m_quotaStore->quota());
}

bool AIInsightViewModel::isAllowanceUsedUp() const
{
    return AIInsightPresenter::isAllowanceUsedUp(m_quotaStore->quota());
}

void AIInsightViewModel::run(Operation operation)
{
    // A newer request supersedes the one in flight.
    if (m_requestId)
        m_explainer->cancel(*m_requestId);
    // Example: a request sent at generation 3, followed by `setInsight`, makes the counter 4; the
    // first callback then sees 3 != 4 and returns without touching the state.
    const quint64 generation = ++m_generation;
    const QUuid insightId = m_insight.id();
    AIExplainState loading;
    loading.kind = AIExplainState::Kind::loading;
    setState(loading);

    const bool identity = operation == Operation::identity;
    InsightMetricType subject = m_insight.type();
    std::optional<QString> usage;
    std::optional<AILiveContext> live;
    if (identity) {
        // Dereferenced without a check because `start` chooses identity only when
        // `identityCounterpart` has a value.
        subject = *m_insight.type().identityCounterpart();
    } else {
        // A whole-system diagnosis sends the presenter's one-line system summary as its usage; any
        // other subject sends the request's own usage string.
        usage = subject.kind() == InsightMetricType::Kind::systemDiagnosis
            ? std::optional<QString>(AIInsightPresenter::systemContext(m_monitor, m_dependencies.systemFacts()))
            : m_insight.usageString();
        // Only a live request attaches the monitor's current context; a snapshot and the identity
        // request attach none.
        if (m_insight.contextMode() == InsightContextMode::live)
            live = AILiveContextBuilder::build(m_monitor);
    }
    // The returned id is kept so that a later `run` or the destructor can cancel this request.
    m_requestId = m_explainer->explain(
        subject, usage, std::nullopt, std::nullopt, live, false, this,
        [this, generation, insightId, identity](const AIExplainerResult& result) {
            // A newer run or a different insight both mark this answer as superseded.
            if (generation != m_generation || insightId != m_insight.id())
                return; // superseded
            // Cleared before `setState`, so handlers of `stateChanged` already see no request in
            // flight.
            m_requestId.reset();
            setState(AIExplainState::fromResult(result, identity));
        });
}

void AIInsightViewModel::setState(AIExplainState state)
{
    m_state = std::move(state);
    emit stateChanged();
}
