/*
 * Sends explanation requests to the service's ai.explain action and hands each answer to the
 * caller's completion as an AIExplainerResult. explain registers a Pending entry under a new id.
 * It then either answers at once from the quota check, the in-memory cache or an endpoint error,
 * or posts the body built by requestBody. resultOf turns the reply into a result, feeds the quota
 * store and fills the cache. Every answer passes through deliver, which takes the entry out first,
 * so each id completes at most once and a cancelled or finished id is ignored. Early answers are
 * queued with deliverLater, so their completion runs after explain has returned the id.
 */
#include "services/AIExplainerService.h"

#include "history/DatabaseManager.h"

#include "monitoring/SystemInfo.h"
#include "services/AIQuotaStore.h"
#include "services/InstallationIdentifier.h"
#include "services/ServiceEndpoint.h"
#include "services/ServiceEnvironment.h"
#include "services/TelemetryService.h"
#include "services/WebServiceRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// Binary units: 2^30 and 2^20 bytes. The day spans are in seconds, 7 × 86400 = 604800.
constexpr double kBytesPerGiB = 1073741824.0;
constexpr double kBytesPerMiB = 1048576.0;
constexpr qint64 kSevenDays = 604800;
constexpr qint64 kOneDay = 86400;

const QString kInvalidEndpoint = QStringLiteral("Invalid server endpoint configuration.");
const QString kNoHttpResponse = QStringLiteral("No HTTP response from proxy.");
const QString kUnexpectedResponse = QStringLiteral("Unexpected response from proxy.");
const QString kReplyTooLong = QStringLiteral("The answer was too long to receive.");
const QString kClientCacheHit = QStringLiteral("client_cache_hit");

QJsonObject processEntry(const AILiveContext::Process& process)
{
    // Memory is sent in MiB: 268435456 resident bytes give 256.0.
    return QJsonObject {
        {QStringLiteral("name"), process.name},
        {QStringLiteral("cpu_pct"), process.cpuUsage},
        {QStringLiteral("ram_mb"), static_cast<double>(process.residentBytes) / kBytesPerMiB},
    };
}

} // namespace

AIExplainerService& AIExplainerService::shared()
{
    // Created on the first call and never deleted. Its data sources are lambdas, so each request
    // reads the values current at that moment.
    static auto* service = [] {
        Dependencies dependencies;
        dependencies.network = &WebServiceRequest::sharedNetwork();
        dependencies.baseAddress = ServiceEndpoint::configuredBaseAddress();
        dependencies.quotaStore = &AIQuotaStore::shared();
        dependencies.telemetry = &TelemetryService::shared();
        dependencies.installId = [] { return InstallationIdentifier::shared().value(); };
        dependencies.appVersion = [] { return ServiceEnvironment::appVersion(); };
        dependencies.machineModel = [] { return SystemInfo::shared().machineModel; };
        dependencies.chipName = [] { return SystemInfo::shared().chipName; };
        dependencies.physicalMemoryBytes = [] { return ServiceEnvironment::physicalMemoryBytes(); };
        dependencies.averageCPU = [](qint64 lastSeconds) { return DatabaseManager::shared().averageCPU(lastSeconds); };
        return new AIExplainerService(std::move(dependencies));
    }();
    return *service;
}

AIExplainerService::AIExplainerService(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
}

AIExplainerService::~AIExplainerService()
{
    // Destroying the service stops the network requests still running and drops the
    // destroyed-signal links. Completions of ids still pending are not called.
    for (auto& [id, pending] : m_pending) {
        QObject::disconnect(pending.contextWatch);
        if (pending.request)
            pending.request->cancel();
    }
}

QString AIExplainerService::exhaustedMessage(const AIQuota& quota)
{
    QString message = QLatin1String("You have used all ") + QString::number(quota.limit)
        + QLatin1String(" AI explanations this month.");
    // With limit 20 and no reset text the message reads: "You have used all 20 AI explanations
    // this month. Monitoring, history and alerts are unaffected."
    if (quota.resetsDescription)
        message += QLatin1String(" The allowance resets on ") + *quota.resetsDescription + QLatin1Char('.');
    message += QLatin1String(" Monitoring, history and alerts are unaffected.");
    return message;
}

quint64 AIExplainerService::explain(const InsightMetricType& insight, const std::optional<QString>& usage,
                                    const std::optional<QString>& user, const std::optional<QString>& uptime,
                                    const std::optional<AILiveContext>& monitor, bool isRetry, QObject* context,
                                    Completion completion)
{
    Q_UNUSED(isRetry);
    Q_ASSERT(QThread::currentThread() == thread());

    // The entry is registered before any answer path, so deliver and cancel can always find it.
    const quint64 id = ++m_nextId;
    Pending pending;
    // hasContext records that a context was given, so deliver can tell a context that has since
    // gone from a call made without one.
    pending.hasContext = context != nullptr;
    pending.context = context;
    pending.completion = std::move(completion);
    if (context)
        pending.contextWatch = connect(context, &QObject::destroyed, this, [this, id] { cancel(id); });
    m_pending.emplace(id, std::move(pending));

    // A used-up allowance refuses at once, before the cache is consulted.
    if (m_dependencies.quotaStore) {
        const auto quota = m_dependencies.quotaStore->quota();
        if (quota && quota->isExhausted()) {
            deliverLater(id, AIExplainerResult::quotaExhausted(exhaustedMessage(*quota)));
            return id;
        }
    }

    // Only plain insights are cached, with no usage, user, uptime or live context, because then
    // the body carries nothing per call but the insight itself. System diagnoses are never cached.
    const bool cacheable = insight.kind() != InsightMetricType::Kind::systemDiagnosis && !monitor && !usage
        && !user && !uptime;
    // Lower-casing makes targets that differ only in case share an entry: "Safari" gives a key
    // that starts "safari_", followed by the insight's raw value.
    const QString cacheKey = insight.targetName().toLower() + QLatin1Char('_') + insight.rawValue();
    if (cacheable) {
        const auto hit = m_cache.constFind(cacheKey);
        if (hit != m_cache.constEnd()) {
            if (m_dependencies.telemetry) {
                m_dependencies.telemetry->track(QStringLiteral("client_cache_hit"),
                                                QJsonObject {{QStringLiteral("request_type"), insight.rawValue()},
                                                             {QStringLiteral("target"), insight.targetName()}});
            }
            // A copy is marked so that wasFree reports it; the stored entry keeps the service's
            // own marker.
            AIDiagnosis answer = *hit;
            answer.cacheStatus = kClientCacheHit;
            deliverLater(id, AIExplainerResult::success(std::move(answer)));
            return id;
        }
    }

    const QJsonObject body = requestBody(insight, usage, user, uptime, monitor);

    const auto url = ServiceEndpoint::actionUrl(m_dependencies.baseAddress, QStringLiteral("ai.explain"));
    // A missing URL or network is reported as an endpoint problem.
    if (!url || !m_dependencies.network) {
        deliverLater(id, AIExplainerResult::error(kInvalidEndpoint));
        return id;
    }

    auto* request = WebServiceRequest::post(
        *m_dependencies.network, *url, QJsonDocument(body).toJson(QJsonDocument::Compact), m_dependencies.timeoutMs,
        this, [this, id, cacheable, cacheKey](const WebServiceReply& reply) {
            // The id may have been cancelled while the request ran. The reply is then dropped
            // without touching the quota store or the cache.
            if (m_pending.find(id) == m_pending.end())
                return;
            deliver(id, resultOf(reply, cacheable, cacheKey));
        });
    // Stored so that cancel and the destructor can stop the request.
    m_pending.at(id).request = request;
    return id;
}

std::optional<AIExplainerService::Pending> AIExplainerService::takePending(quint64 requestId)
{
    const auto it = m_pending.find(requestId);
    if (it == m_pending.end())
        return std::nullopt;
    // The entry is moved out and erased before any completion runs, so a completion that starts or
    // cancels requests cannot touch it.
    Pending pending = std::move(it->second);
    m_pending.erase(it);
    // Disconnected so a later destruction of the context does not cancel an id that is already
    // gone.
    QObject::disconnect(pending.contextWatch);
    return pending;
}

void AIExplainerService::cancel(quint64 requestId)
{
    const auto pending = takePending(requestId);
    if (pending && pending->request)
        pending->request->cancel();
}

void AIExplainerService::deliverLater(quint64 requestId, AIExplainerResult result)
{
    // With this as the timer's context, the queued call is dropped if the service is destroyed
    // first.
    QTimer::singleShot(0, this, [this, requestId, result = std::move(result)] { deliver(requestId, result); });
}

void AIExplainerService::deliver(quint64 requestId, const AIExplainerResult& result)
{
    const auto pending = takePending(requestId);
    // No completion runs for an id already taken, or for one whose context has gone.
    if (!pending || (pending->hasContext && !pending->context))
        return;
    if (pending->completion)
        pending->completion(result);
}

QJsonObject AIExplainerService::requestBody(const InsightMetricType& insight, const std::optional<QString>& usage,
                                            const std::optional<QString>& user,
                                            const std::optional<QString>& uptime,
                                            const std::optional<AILiveContext>& monitor) const
{
    // Missing sources give empty text and zero memory instead of failing the request.
    const auto text = [](const std::function<QString()>& source) { return source ? source() : QString(); };
    const QString machineModel = text(m_dependencies.machineModel);
    const double physicalMemory
        = m_dependencies.physicalMemoryBytes ? m_dependencies.physicalMemoryBytes() : 0.0;

    QJsonObject body {
        {QStringLiteral("request_type"), insight.rawValue()},
        {QStringLiteral("target"), insight.targetName()},
        {QStringLiteral("app_version"), text(m_dependencies.appVersion)},
        {QStringLiteral("machine_model"), machineModel},
        {QStringLiteral("cpu_model"), text(m_dependencies.chipName)},
        {QStringLiteral("install_id"), text(m_dependencies.installId)},
        {QStringLiteral("system_model"), machineModel},
    };
    if (usage)
        body.insert(QStringLiteral("usage"), *usage);
    if (user)
        body.insert(QStringLiteral("user"), *user);
    if (uptime)
        body.insert(QStringLiteral("uptime"), *uptime);

    switch (insight.kind()) {
    case InsightMetricType::Kind::systemDiagnosis:
        // The metric label is added only when usage text is sent.
        if (usage)
            body.insert(QStringLiteral("metric"), QStringLiteral("System Diagnosis"));
        break;
    case InsightMetricType::Kind::systemMemoryPressure:
        // 17179869184 bytes give 16.0.
        body.insert(QStringLiteral("memory_total_gb"), physicalMemory / kBytesPerGiB);
        break;
    case InsightMetricType::Kind::systemBattery:
        if (insight.percentage())
            body.insert(QStringLiteral("battery_percentage"), *insight.percentage());
        if (insight.cycles())
            body.insert(QStringLiteral("battery_cycles"), *insight.cycles());
        if (insight.healthPercent())
            body.insert(QStringLiteral("battery_health_percent"), *insight.healthPercent());
        break;
    default:
        break;
    }

    if (!monitor)
        return body;

    QJsonArray topProcesses;
    // Takes at most the first five entries of topCPU, in its own order.
    const std::size_t leaders = std::min<std::size_t>(5, monitor->topCPU.size());
    for (std::size_t i = 0; i < leaders; ++i)
        topProcesses.append(processEntry(monitor->topCPU[i]));
    body.insert(QStringLiteral("top_processes"), topProcesses);

    QJsonObject process;
    // The process is matched by exact name. With no match, or for other kinds, an empty process
    // object is still sent.
    if (insight.kind() == InsightMetricType::Kind::processCPU) {
        const auto match = std::find_if(monitor->allProcesses.begin(), monitor->allProcesses.end(),
                                        [&insight](const auto& p) { return p.name == insight.name(); });
        if (match != monitor->allProcesses.end()) {
            process = processEntry(*match);
            process.insert(QStringLiteral("thread_count"), 0);
            process.insert(QStringLiteral("uptime_sec"), 0);
            process.insert(QStringLiteral("user"), QStringLiteral("user"));
            process.insert(QStringLiteral("is_system"), false);
        }
    }
    body.insert(QStringLiteral("process"), process);

    QJsonObject history;
    const auto average = [this](qint64 seconds) {
        return m_dependencies.averageCPU ? m_dependencies.averageCPU(seconds) : std::optional<double>();
    };
    const auto week = average(kSevenDays);
    if (week)
        history.insert(QStringLiteral("cpu_7d_avg_pct"), *week);
    if (const auto day = average(kOneDay))
        history.insert(QStringLiteral("cpu_24h_avg_pct"), *day);
    // The recent in-memory average is sent only when the database has no seven-day value, whatever
    // the 24-hour one: cpuHistory {10, 20, 30} gives 20.0.
    if (!week && !monitor->cpuHistory.empty()) {
        const double sum = std::accumulate(monitor->cpuHistory.begin(), monitor->cpuHistory.end(), 0.0);
        history.insert(QStringLiteral("cpu_recent_avg_pct"), sum / static_cast<double>(monitor->cpuHistory.size()));
    }
    body.insert(QStringLiteral("process_history"), history);

    body.insert(QStringLiteral("system"),
                QJsonObject {
                    {QStringLiteral("thermal_state"), monitor->thermalState},
                    {QStringLiteral("memory_pressure"), MemoryPressureLevels::label(monitor->memoryPressureLevel)},
                    {QStringLiteral("memory_pressure_estimate_pct"), monitor->memoryPressurePercentage},
                    {QStringLiteral("total_ram_gb"), physicalMemory / kBytesPerGiB},
                    {QStringLiteral("available_ram_gb"), monitor->ramFree / kBytesPerGiB},
                    {QStringLiteral("swap_used_gb"), monitor->ramSwap / kBytesPerGiB},
                    {QStringLiteral("mac_model"), machineModel},
                });
    return body;
}

AIExplainerResult AIExplainerService::resultOf(const WebServiceReply& reply, bool cacheable, const QString& cacheKey)
{
    // Transport failures end here; only a received HTTP reply goes on to parsing.
    switch (reply.outcome) {
    case WebServiceReply::Outcome::transferFailed:
        return AIExplainerResult::error(reply.errorText);
    case WebServiceReply::Outcome::notHttp:
        return AIExplainerResult::error(kNoHttpResponse);
    case WebServiceReply::Outcome::tooLarge:
        return AIExplainerResult::error(kReplyTooLong);
    case WebServiceReply::Outcome::received:
        break;
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    // A body that is not a JSON object is an unexpected response, even with status 200.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return AIExplainerResult::error(kUnexpectedResponse);
    const QJsonObject object = document.object();

    // The quota store sees every parsed reply, errors included, before the status is judged, so a
    // 429 body can update the allowance.
    if (m_dependencies.quotaStore)
        m_dependencies.quotaStore->ingest(object);

    // Success needs status 200, a Boolean ok member whatever its value, and a reply that fromReply
    // can read. Otherwise the code falls through to the error reading.
    if (reply.statusCode == 200 && object.value(QLatin1String("ok")).isBool()) {
        if (auto diagnosis = AIDiagnosis::fromReply(object)) {
            // The cached copy has no client marker; explain adds the marker to each hit.
            if (cacheable)
                m_cache.insert(cacheKey, *diagnosis);
            return AIExplainerResult::success(std::move(*diagnosis));
        }
    }

    const QJsonValue error = object.value(QLatin1String("error"));
    const QString message
        = error.isString() ? error.toString() : QLatin1String("HTTP ") + QString::number(reply.statusCode);
    const QJsonValue code = object.value(QLatin1String("code"));
    const bool limitReached = code.isString() && code.toString() == QLatin1String("ai_monthly_limit");
    // Either a 429 status or the monthly-limit code counts as an exhausted allowance.
    if (reply.statusCode == 429 || limitReached)
        return AIExplainerResult::quotaExhausted(message);
    return AIExplainerResult::error(message);
}
