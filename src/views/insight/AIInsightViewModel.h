#pragma once

#include "services/AIDiagnosis.h"
#include "services/AIExplainerResult.h"
#include "services/SelectedInsight.h"
#include "views/insight/AIInsightPresenter.h"

#include <QObject>
#include <functional>
#include <optional>

class AIExplainerService;
class AIQuotaStore;
class SystemMonitor;

// Where an explanation stands in the AI insight window.
struct AIExplainState {
    enum class Kind { identity, result, quotaExhausted, error, idle, loading };
    Kind kind = Kind::idle;
    std::optional<AIDiagnosis> diagnosis; // identity and result
    QString message;                      // quotaExhausted and error

    static AIExplainState fromResult(const AIExplainerResult& result, bool identity);
    bool operator==(const AIExplainState&) const = default;
};

// What the AI insight window works with; each member left empty takes the
// program's own.
struct AIInsightDependencies {
    AIExplainerService* explainer = nullptr; // the shared client when none
    AIQuotaStore* quotaStore = nullptr;      // the shared store when none
    // What the whole-system summary reads besides the monitor.
    std::function<AIInsightPresenter::SystemContextFacts()> systemFacts;
    // Brings up the processes window ("Manage Process").
    std::function<void(SystemMonitor&)> showProcesses;
};

// The AI insight window's requests and their state. A live request about a
// process's CPU or memory first asks what the process is (free, cacheable);
// the diagnose button then asks for the live diagnosis. Every answer is
// tagged with the request it answers: an answer to a superseded request, or
// one arriving after the model is gone, is dropped.
class AIInsightViewModel : public QObject {
    Q_OBJECT
public:
    using Dependencies = AIInsightDependencies;

    AIInsightViewModel(SystemMonitor& monitor, SelectedInsight insight, Dependencies dependencies = {},
                       QObject* parent = nullptr);
    ~AIInsightViewModel() override;

    SystemMonitor& monitor() const { return m_monitor; }
    const SelectedInsight& insight() const { return m_insight; }
    const AIExplainState& state() const { return m_state; }
    AIQuotaStore& quotaStore() const { return *m_quotaStore; }

    // The request task: the identity first for a live process CPU or memory
    // request, else the diagnosis. Runs again for every new request.
    void start();
    // A new request for the open window: the state starts again and any
    // answer to the previous request is dropped.
    void setInsight(SelectedInsight insight);

    // The identity panel's button: the live diagnosis of the request's subject.
    void diagnose();
    // The error state's button: the live diagnosis, as the diagnose button
    // asks for it.
    void tryAgain();
    // Asks the processes window to select the request's process and shows it.
    void manageProcess();

    QString diagnoseButtonLabel() const;
    bool isAllowanceUsedUp() const;

signals:
    void stateChanged();

private:
    enum class Operation { identity, diagnosis };
    void run(Operation operation);
    void setState(AIExplainState state);

    SystemMonitor& m_monitor;
    SelectedInsight m_insight;
    Dependencies m_dependencies;
    AIExplainerService* m_explainer;
    AIQuotaStore* m_quotaStore;
    AIExplainState m_state;
    quint64 m_generation = 0;
    std::optional<quint64> m_requestId;
};
