#pragma once

#include "monitoring/ProcessDetail.h"
#include "monitoring/ProcessOwnerQuery.h"
#include "services/SelectedInsight.h"

#include <QObject>
#include <cstdint>
#include <optional>

class AIExplainerService;
class SystemMonitor;

// What the process insight page works with.
struct ProcessInsightDependencies {
    AIExplainerService* explainer = nullptr; // the shared client when none
    ProcessOwnerQuery::Options ownerQuery;
};

// The process insight page's work: once shown, it asks who owns the process
// and how long it has run, then asks for an explanation of it. The owner
// query never blocks the window; answers for a page that is gone are dropped.
class ProcessInsightViewModel : public QObject {
    Q_OBJECT
public:
    struct State {
        enum class Kind { result, error, idle, loading };
        Kind kind = Kind::idle;
        QString text; // the explanation of a result, the message of an error
        bool operator==(const State&) const = default;
    };

    using Dependencies = ProcessInsightDependencies;

    ProcessInsightViewModel(SystemMonitor& monitor, std::int64_t processID, SelectedInsight insight,
                            Dependencies dependencies = {}, QObject* parent = nullptr);
    ~ProcessInsightViewModel() override;

    SystemMonitor& monitor() const { return m_monitor; }
    std::int64_t processID() const { return m_processID; }
    const SelectedInsight& insight() const { return m_insight; }
    // The first listed process with the identifier; none once it has gone.
    std::optional<ProcessDetail> process() const;

    const State& state() const { return m_state; }
    const std::optional<QString>& owner() const { return m_owner; }
    const std::optional<QString>& uptime() const { return m_uptime; }

    // The page came on screen: the owner query, then the explanation. Once
    // per model; nothing is asked for a process that is not listed.
    void start();
    // The Retry button: the explanation again, with the owner already known.
    void retry();

signals:
    void stateChanged();
    void metadataChanged();

private:
    void fetch();

    SystemMonitor& m_monitor;
    std::int64_t m_processID;
    SelectedInsight m_insight;
    Dependencies m_dependencies;
    AIExplainerService* m_explainer;
    State m_state;
    std::optional<QString> m_owner;
    std::optional<QString> m_uptime;
    bool m_started = false;
    quint64 m_generation = 0;
    std::optional<quint64> m_requestId;
};
