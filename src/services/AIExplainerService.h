#pragma once

#include "services/AIExplainerResult.h"
#include "services/AILiveContext.h"
#include "services/AIQuota.h"
#include "services/InsightMetricType.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>

class AIQuotaStore;
class QNetworkAccessManager;
class TelemetryService;
class WebServiceRequest;
struct WebServiceReply;

// The client of the web service's explanation action. It lives on the main
// thread and never blocks it: explain() returns at once and its completion
// runs on a later turn of the event loop. Answers to requests without live
// context are kept in an in-memory cache for the rest of the run.
class AIExplainerService : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 20'000;

    struct Dependencies {
        QNetworkAccessManager* network = nullptr;
        QString baseAddress;
        AIQuotaStore* quotaStore = nullptr;
        TelemetryService* telemetry = nullptr;
        std::function<QString()> installId;
        std::function<QString()> appVersion;
        // The machine's model name and processor brand ("machine_model",
        // "system_model", "mac_model" and "cpu_model").
        std::function<QString()> machineModel;
        std::function<QString()> chipName;
        std::function<double()> physicalMemoryBytes;
        // The average CPU load of the stored history over the last given
        // seconds, none without rows.
        std::function<std::optional<double>(qint64 lastSeconds)> averageCPU;
        int timeoutMs = kTimeoutMs;
    };

    using Completion = std::function<void(const AIExplainerResult&)>;

    // The one instance; create it on the main thread.
    static AIExplainerService& shared();

    explicit AIExplainerService(Dependencies dependencies, QObject* parent = nullptr);
    ~AIExplainerService() override;

    // Asks for an explanation of `insight`. `usage`, `user` and `uptime` are
    // optional context texts; `monitor` carries the live machine's values and
    // is absent for explanations of stored history. `isRetry` changes nothing.
    // `completion` runs exactly once on the main thread, unless the request is
    // cancelled first or `context` (when given) is destroyed first — then the
    // answer is dropped and an unfinished transfer is aborted.
    // Returns the request's identifier for cancel().
    quint64 explain(const InsightMetricType& insight, const std::optional<QString>& usage,
                    const std::optional<QString>& user, const std::optional<QString>& uptime,
                    const std::optional<AILiveContext>& monitor, bool isRetry, QObject* context,
                    Completion completion);

    // Drops a request that has been superseded; its completion never runs.
    void cancel(quint64 requestId);

    // The text shown when the month's allowance is used up.
    static QString exhaustedMessage(const AIQuota& quota);

private:
    struct Pending {
        bool hasContext = false;
        QPointer<QObject> context;
        Completion completion;
        QPointer<WebServiceRequest> request;
        QMetaObject::Connection contextWatch;
    };

    QJsonObject requestBody(const InsightMetricType& insight, const std::optional<QString>& usage,
                            const std::optional<QString>& user, const std::optional<QString>& uptime,
                            const std::optional<AILiveContext>& monitor) const;
    AIExplainerResult resultOf(const WebServiceReply& reply, bool cacheable, const QString& cacheKey);
    // Removes the request from the pending ones and stops watching its
    // context; none when it is no longer pending.
    std::optional<Pending> takePending(quint64 requestId);
    void deliverLater(quint64 requestId, AIExplainerResult result);
    void deliver(quint64 requestId, const AIExplainerResult& result);

    Dependencies m_dependencies;
    QHash<QString, AIDiagnosis> m_cache;
    std::unordered_map<quint64, Pending> m_pending;
    quint64 m_nextId = 0;
};
