#include "services/AIExplainerService.h"
#include "services/AIQuotaStore.h"
#include "services/TelemetryService.h"
#include "services/WebServiceRequest.h"
#include "support/FakeClock.h"
#include "support/LocalHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <ostream>

using testsupport::LocalHttpServer;
using testsupport::RecordedRequest;
using testsupport::ScriptedResponse;

// Readable results in failure messages.
void PrintTo(const AIExplainerResult& result, std::ostream* out)
{
    static const char* kinds[] = {"success", "quotaExhausted", "error"};
    *out << kinds[static_cast<int>(result.kind())] << "(\"" << result.message().toStdString() << "\"";
    if (result.diagnosis())
        *out << ", summary \"" << result.diagnosis()->summary.toStdString() << "\"";
    *out << ")";
}

namespace {

const QString kInstallId = QStringLiteral("5f0c6d2e-8a51-4c1f-9d4b-2f3a1e7c9b10");
constexpr double kPhysicalMemory = 16.0 * 1073741824.0;

// Both sides through the same writer and parser, so that 16 and 16.0 compare equal.
QJsonObject normalised(const QJsonObject& object)
{
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).object();
}

QJsonObject answer(const char* summary = "Indexes files.", const char* cacheStatus = nullptr)
{
    QJsonObject reply {
        {"ok", true},
        {"severity", "notice"},
        {"summary", summary},
        {"detailed", "Para one.\nPara two."},
        {"ai_usage", QJsonObject {{"used", 1}, {"limit", 20}}},
    };
    if (cacheStatus)
        reply.insert("cache_status", cacheStatus);
    return reply;
}

AILiveContext liveContext()
{
    AILiveContext context;
    for (int i = 0; i < 6; ++i)
        context.topCPU.push_back({QStringLiteral("leader%1").arg(i), 90.0 - i * 10, quint64(1048576) * (i + 1)});
    context.allProcesses = {
        {"dock", 1.0, 1048576},
        {"Dock", 12.5, 3 * 1048576 + 524288},
        {"Dock", 99.0, 1},
    };
    context.cpuHistory = {10.0, 20.0, 60.0};
    context.thermalState = "Fair";
    context.memoryPressureLevel = MemoryPressureLevel::warning;
    context.memoryPressurePercentage = 61.5;
    context.ramFree = 4.0 * 1073741824.0;
    context.ramSwap = 0.5 * 1073741824.0;
    return context;
}

} // namespace

class AIExplainerServiceTest : public ::testing::Test {
protected:
    testsupport::FakeClock clock {QDateTime::fromString("2025-06-15T12:00:00Z", Qt::ISODate)};
    LocalHttpServer server;
    QNetworkAccessManager network;
    AIQuotaStore quotaStore {network, server.baseAddress()};
    bool analyticsEnabled = true;
    TelemetryService telemetry {network, server.baseAddress(), [this] { return analyticsEnabled; }, facts()};
    std::optional<double> weekAverage;
    std::optional<double> dayAverage;
    std::unique_ptr<AIExplainerService> service = makeService(server.baseAddress());

    void SetUp() override
    {
        // Telemetry never takes a scripted answer meant for an explanation.
        server.setRoute("/api/?action=telemetry.event", ScriptedResponse::json(204, QByteArray()));
    }

    static TelemetryService::Facts facts()
    {
        TelemetryService::Facts facts;
        facts.installId = [] { return kInstallId; };
        facts.appVersion = [] { return QStringLiteral("1.2.3"); };
        facts.osVersion = [] { return QStringLiteral("Test OS 1"); };
        facts.hardwareModel = [] { return QStringLiteral("TestBoard1,1"); };
        return facts;
    }

    std::unique_ptr<AIExplainerService> makeService(const QString& base, int timeoutMs = 2000)
    {
        AIExplainerService::Dependencies deps;
        deps.network = &network;
        deps.baseAddress = base;
        deps.quotaStore = &quotaStore;
        deps.telemetry = &telemetry;
        deps.installId = [] { return kInstallId; };
        deps.appVersion = [] { return QStringLiteral("1.2.3"); };
        deps.machineModel = [] { return QStringLiteral("Test Machine 14"); };
        deps.chipName = [] { return QStringLiteral("Test CPU 9000"); };
        deps.physicalMemoryBytes = [] { return kPhysicalMemory; };
        deps.averageCPU = [this](qint64 seconds) { return seconds == 604800 ? weekAverage : dayAverage; };
        deps.timeoutMs = timeoutMs;
        return std::make_unique<AIExplainerService>(std::move(deps));
    }

    AIExplainerResult explain(const InsightMetricType& insight, std::optional<QString> usage = std::nullopt,
                              std::optional<AILiveContext> monitor = std::nullopt,
                              std::optional<QString> user = std::nullopt, std::optional<QString> uptime = std::nullopt,
                              AIExplainerService* on = nullptr)
    {
        std::optional<AIExplainerResult> result;
        (on ? on : service.get())
            ->explain(insight, usage, user, uptime, monitor, false, nullptr,
                      [&result](const AIExplainerResult& r) { result = r; });
        EXPECT_TRUE(LocalHttpServer::waitUntil([&result] { return result.has_value(); }));
        return result.value_or(AIExplainerResult::error(QStringLiteral("no result")));
    }

    QList<RecordedRequest> requestsFor(const char* action) const
    {
        QList<RecordedRequest> found;
        for (const auto& request : server.requests()) {
            if (request.target == QByteArray("/api/?action=") + action)
                found.append(request);
        }
        return found;
    }

    void storeQuota(const QJsonObject& usage)
    {
        quotaStore.ingest(QJsonObject {{"ai_usage", usage}});
        ASSERT_TRUE(quotaStore.storedQuota.get());
    }

    static QJsonObject baseBody(const char* requestType, const char* target)
    {
        return QJsonObject {
            {"request_type", requestType}, {"target", target},           {"app_version", "1.2.3"},
            {"machine_model", "Test Machine 14"}, {"cpu_model", "Test CPU 9000"}, {"install_id", kInstallId},
            {"system_model", "Test Machine 14"},
        };
    }
};

TEST_F(AIExplainerServiceTest, RequestWithoutContextCarriesTheBaseMembers)
{
    struct Case {
        InsightMetricType insight;
        std::optional<QString> usage;
        std::optional<QString> user;
        std::optional<QString> uptime;
        QJsonObject expected;
    };
    auto with = [](QJsonObject body, const QJsonObject& extra) {
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    };
    const std::vector<Case> cases {
        {InsightMetricType::processCPU("Dock"), {}, {}, {}, baseBody("cpu", "Dock")},
        {InsightMetricType::processRAM("Safari"), "1.2 GB", "alice", "01:02:03",
         with(baseBody("ram", "Safari"), {{"usage", "1.2 GB"}, {"user", "alice"}, {"uptime", "01:02:03"}})},
        {InsightMetricType::processIdentity("launchd"), {}, {}, {}, baseBody("process.identity", "launchd")},
        {InsightMetricType::systemMemoryPressure("Warning"), {}, {}, {},
         with(baseBody("memory_pressure", "Warning"), {{"memory_total_gb", 16.0}})},
        {InsightMetricType::systemThermal("Serious"), "hot", {}, {},
         with(baseBody("thermal_state", "Serious"), {{"usage", "hot"}})},
        {InsightMetricType::systemBattery("Good", 80, 120, 91), {}, {}, {},
         with(baseBody("battery_health", "Good"),
              {{"battery_percentage", 80}, {"battery_cycles", 120}, {"battery_health_percent", 91}})},
        {InsightMetricType::systemBattery("Fair", std::nullopt, 5, std::nullopt), {}, {}, {},
         with(baseBody("battery_health", "Fair"), {{"battery_cycles", 5}})},
        {InsightMetricType::systemDiagnosis(), {}, {}, {}, baseBody("system.diagnose", "System Snapshot")},
        {InsightMetricType::systemDiagnosis(), "CPU 12 %", {}, {},
         with(baseBody("system.diagnose", "System Snapshot"), {{"usage", "CPU 12 %"}, {"metric", "System Diagnosis"}})},
        {InsightMetricType::systemDiagnosis(), "", {}, {},
         with(baseBody("system.diagnose", "System Snapshot"), {{"usage", ""}, {"metric", "System Diagnosis"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insight.rawValue().toStdString() + " " + c.insight.targetName().toStdString());
        server.enqueue(ScriptedResponse::json(200, answer()));
        const int before = server.requestCount();
        const auto result = explain(c.insight, c.usage, std::nullopt, c.user, c.uptime);
        EXPECT_TRUE(result.isSuccess()) << result.message().toStdString();
        ASSERT_EQ(server.requestCount(), before + 1);
        EXPECT_EQ(server.requests().last().json(), normalised(c.expected));
    }
}

TEST_F(AIExplainerServiceTest, RequestIsAJsonPostWithOnlyTheContentTypeOfOurOwn)
{
    server.enqueue(ScriptedResponse::json(200, answer()));
    explain(InsightMetricType::processCPU("Dock"));
    ASSERT_EQ(server.requestCount(), 1);
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/?action=ai.explain");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_FALSE(request.body.contains('\n')) << "compact JSON";
    const QList<QByteArray> platformHeaders {"host",           "content-type",    "content-length", "connection",
                                             "accept-encoding", "accept-language", "user-agent"};
    for (const auto& name : request.headerNames())
        EXPECT_TRUE(platformHeaders.contains(name)) << name.constData();
}

TEST_F(AIExplainerServiceTest, LiveRequestCarriesTheMonitorsValues)
{
    weekAverage = 12.5;
    dayAverage = 30.0;
    server.enqueue(ScriptedResponse::json(200, answer()));
    explain(InsightMetricType::processCPU("Dock"), QStringLiteral("12.5 %"), liveContext());

    QJsonArray top;
    for (int i = 0; i < 5; ++i) {
        top.append(QJsonObject {{"name", QStringLiteral("leader%1").arg(i)},
                                {"cpu_pct", 90.0 - i * 10},
                                {"ram_mb", double(i + 1)}});
    }
    QJsonObject expected = baseBody("cpu", "Dock");
    expected.insert("usage", "12.5 %");
    expected.insert("top_processes", top);
    expected.insert("process", QJsonObject {{"name", "Dock"},
                                            {"cpu_pct", 12.5},
                                            {"ram_mb", 3.5},
                                            {"thread_count", 0},
                                            {"uptime_sec", 0},
                                            {"user", "user"},
                                            {"is_system", false}});
    expected.insert("process_history", QJsonObject {{"cpu_7d_avg_pct", 12.5}, {"cpu_24h_avg_pct", 30.0}});
    expected.insert("system", QJsonObject {{"thermal_state", "Fair"},
                                           {"memory_pressure", "Warning"},
                                           {"memory_pressure_estimate_pct", 61.5},
                                           {"total_ram_gb", 16.0},
                                           {"available_ram_gb", 4.0},
                                           {"swap_used_gb", 0.5},
                                           {"mac_model", "Test Machine 14"}});
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().json(), normalised(expected));
}

TEST_F(AIExplainerServiceTest, LiveContextEdges)
{
    struct Case {
        const char* name;
        InsightMetricType insight;
        std::optional<double> week, day;
        std::vector<double> history;
        QJsonObject process;
        QJsonObject processHistory;
    };
    const QJsonObject empty;
    const std::vector<Case> cases {
        {"memory request keeps process empty", InsightMetricType::processRAM("Dock"), 5.0, std::nullopt, {10.0},
         empty, {{"cpu_7d_avg_pct", 5.0}}},
        {"identity request keeps process empty", InsightMetricType::processIdentity("Dock"), {}, {}, {}, empty, empty},
        {"process that is gone", InsightMetricType::processCPU("Gone"), {}, 7.0, {10.0, 20.0, 60.0}, empty,
         {{"cpu_24h_avg_pct", 7.0}, {"cpu_recent_avg_pct", 30.0}}},
        {"no history at all", InsightMetricType::processCPU("gone"), {}, {}, {}, empty, empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        weekAverage = c.week;
        dayAverage = c.day;
        AILiveContext context = liveContext();
        context.cpuHistory = c.history;
        server.enqueue(ScriptedResponse::json(200, answer()));
        explain(c.insight, std::nullopt, context);
        const QJsonObject body = server.requests().last().json();
        EXPECT_EQ(body.value("process").toObject(), normalised(c.process));
        EXPECT_EQ(body.value("process_history").toObject(), normalised(c.processHistory));
        EXPECT_EQ(body.value("top_processes").toArray().size(), 5);
    }

    AILiveContext few = liveContext();
    few.topCPU.resize(2);
    server.enqueue(ScriptedResponse::json(200, answer()));
    explain(InsightMetricType::systemDiagnosis(), std::nullopt, few);
    const QJsonObject body = server.requests().last().json();
    EXPECT_EQ(body.value("top_processes").toArray().size(), 2);
    EXPECT_FALSE(body.contains("metric"));
}

TEST_F(AIExplainerServiceTest, RepliesAreReadByTheirStatusAndMembers)
{
    auto redirect = ScriptedResponse::json(307, QByteArray());
    redirect.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api/?action=ai.explain&again=1")));
    // 103 Early Hints (after a 100 Continue), then the answer.
    auto earlyHints = ScriptedResponse::json(200, QByteArray(R"({"ok":false,"summary":" S ","detailed":"D"})"));
    earlyHints.interim = {{100, {}}, {103, {qMakePair(QByteArray("Link"), QByteArray("</style.css>; rel=preload"))}}};
    struct Case {
        const char* name;
        ScriptedResponse reply;
        AIExplainerResult::Kind kind;
        QString message;
    };
    const std::vector<Case> cases {
        {"ok false still succeeds",
         ScriptedResponse::json(200, QByteArray(R"({"ok":false,"summary":" S ","detailed":"D"})")),
         AIExplainerResult::Kind::success, {}},
        {"no ok member", ScriptedResponse::json(200, QByteArray(R"({"summary":"S","detailed":"D","error":"Nope"})")),
         AIExplainerResult::Kind::error, "Nope"},
        {"no ok and no error", ScriptedResponse::json(200, QByteArray(R"({"summary":"S","detailed":"D"})")),
         AIExplainerResult::Kind::error, "HTTP 200"},
        {"ok as text", ScriptedResponse::json(200, QByteArray(R"({"ok":"true","summary":"S","detailed":"D"})")),
         AIExplainerResult::Kind::error, "HTTP 200"},
        {"ok without an answer", ScriptedResponse::json(200, QByteArray(R"({"ok":true,"summary":"S"})")),
         AIExplainerResult::Kind::error, "HTTP 200"},
        {"429 without text", ScriptedResponse::json(429, QByteArray("{}")), AIExplainerResult::Kind::quotaExhausted,
         "HTTP 429"},
        {"429 with text", ScriptedResponse::json(429, QByteArray(R"({"error":"Slow down"})")),
         AIExplainerResult::Kind::quotaExhausted, "Slow down"},
        {"monthly limit code",
         ScriptedResponse::json(403, QByteArray(R"({"error":"Limit reached","code":"ai_monthly_limit"})")),
         AIExplainerResult::Kind::quotaExhausted, "Limit reached"},
        {"limit code on a 200 without ok",
         ScriptedResponse::json(200, QByteArray(R"({"code":"ai_monthly_limit"})")),
         AIExplainerResult::Kind::quotaExhausted, "HTTP 200"},
        {"other code", ScriptedResponse::json(403, QByteArray(R"({"error":"Denied","code":"AI_MONTHLY_LIMIT"})")),
         AIExplainerResult::Kind::error, "Denied"},
        {"401", ScriptedResponse::json(401, QByteArray(R"({"error":"Unauthorized"})")), AIExplainerResult::Kind::error,
         "Unauthorized"},
        {"error not text", ScriptedResponse::json(500, QByteArray(R"({"error":{"m":"x"}})")),
         AIExplainerResult::Kind::error, "HTTP 500"},
        {"HTML page", ScriptedResponse::text(502, "text/html", "<html><body>Bad gateway</body></html>"),
         AIExplainerResult::Kind::error, "Unexpected response from proxy."},
        {"array body", ScriptedResponse::json(200, QByteArray(R"([{"ok":true,"summary":"S","detailed":"D"}])")),
         AIExplainerResult::Kind::error, "Unexpected response from proxy."},
        {"empty body", ScriptedResponse::json(200, QByteArray()), AIExplainerResult::Kind::error,
         "Unexpected response from proxy."},
        {"empty 500", ScriptedResponse::json(500, QByteArray()), AIExplainerResult::Kind::error,
         "Unexpected response from proxy."},
        {"null body", ScriptedResponse::json(200, QByteArray("null")), AIExplainerResult::Kind::error,
         "Unexpected response from proxy."},
        {"trailing garbage", ScriptedResponse::json(200, QByteArray(R"({"ok":true,"summary":"S","detailed":"D"} x)")),
         AIExplainerResult::Kind::error, "Unexpected response from proxy."},
        {"redirect is not followed", redirect, AIExplainerResult::Kind::error, "Unexpected response from proxy."},
        {"interim replies before the answer", earlyHints, AIExplainerResult::Kind::success, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        // A usage text keeps the cache out of the way.
        const auto result = explain(InsightMetricType::processCPU("Dock"), QStringLiteral("5 %"));
        EXPECT_EQ(result.kind(), c.kind);
        EXPECT_EQ(result.message(), c.message);
        if (c.kind == AIExplainerResult::Kind::success) {
            ASSERT_TRUE(result.diagnosis());
            EXPECT_EQ(result.diagnosis()->severity, "nominal");
            EXPECT_EQ(result.diagnosis()->summary, "S");
        }
    }
    EXPECT_EQ(server.requestCount(), static_cast<int>(cases.size())) << "every request went out exactly once";
}

TEST_F(AIExplainerServiceTest, AllowanceChangesOnlyOnAValidReport)
{
    server.enqueue(ScriptedResponse::json(500, QJsonObject {{"error", "Server exploded"},
                                                            {"ai_usage", QJsonObject {{"used", 4}, {"limit", 20}}}}));
    const auto failed = explain(InsightMetricType::processCPU("Dock"));
    EXPECT_EQ(failed, AIExplainerResult::error("Server exploded"));
    ASSERT_TRUE(quotaStore.quota()) << "a failed reply's allowance still counts";
    EXPECT_EQ(quotaStore.quota()->used, 4);

    const std::vector<ScriptedResponse> replies {
        ScriptedResponse::text(502, "text/html", R"(<html>{"ai_usage":{"used":9,"limit":20}}</html>)"),
        ScriptedResponse::json(200, QByteArray(R"({"ok":true,"summary":"S","detailed":"D","ai_usage":{"used":9.5,"limit":20}})")),
        ScriptedResponse::json(200, QByteArray(R"({"ok":true,"summary":"S","detailed":"D","ai_usage":{"used":9,"limit":"20"}})")),
        ScriptedResponse::json(429, QByteArray(R"({"ai_usage":{"used":-9,"limit":20}})")),
        ScriptedResponse::dropped(),
    };
    for (const auto& reply : replies) {
        server.enqueue(reply);
        explain(InsightMetricType::processCPU("Dock"), QStringLiteral("ctx"));
        EXPECT_EQ(quotaStore.quota()->used, 4);
    }

    server.enqueue(ScriptedResponse::json(200, QByteArray(R"({"ok":true,"summary":"S","detailed":"D","ai_usage":{"used":5,"limit":20,"resets_on":"1 July"}})")));
    EXPECT_TRUE(explain(InsightMetricType::processCPU("Dock"), QStringLiteral("ctx")).isSuccess());
    EXPECT_EQ(quotaStore.quota()->used, 5);
    EXPECT_EQ(quotaStore.quota()->resetsDescription, "1 July");
}

TEST_F(AIExplainerServiceTest, UsedUpAllowanceRefusesAtOnceEvenForCachedAnswers)
{
    server.enqueue(ScriptedResponse::json(200, answer()));
    ASSERT_TRUE(explain(InsightMetricType::processCPU("Dock")).isSuccess());
    const int requestsBefore = server.requestCount();

    storeQuota(QJsonObject {{"used", 10}, {"limit", 10}});
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock")),
              AIExplainerResult::quotaExhausted(
                  "You have used all 10 AI explanations this month. Monitoring, history and alerts are unaffected."));

    storeQuota(QJsonObject {{"used", 12}, {"limit", 10}, {"resets_on", " 1 July "}});
    EXPECT_EQ(explain(InsightMetricType::systemDiagnosis(), QStringLiteral("x"), liveContext()),
              AIExplainerResult::quotaExhausted("You have used all 10 AI explanations this month. The allowance resets "
                                                "on 1 July. Monitoring, history and alerts are unaffected."));

    // Even without a configured service the allowance answers first.
    auto offline = makeService(QString());
    EXPECT_EQ(explain(InsightMetricType::processRAM("Mail"), {}, {}, {}, {}, offline.get()).kind(),
              AIExplainerResult::Kind::quotaExhausted);

    EXPECT_EQ(server.requestCount(), requestsBefore) << "no explanation and no telemetry request";
}

TEST_F(AIExplainerServiceTest, AllowanceThatNoLongerHoldsIsIgnored)
{
    storeQuota(QJsonObject {{"used", 10}, {"limit", 10}, {"resets_at", "2025-06-15T11:59:59Z"}});
    server.enqueue(ScriptedResponse::json(200, answer()));
    EXPECT_TRUE(explain(InsightMetricType::processCPU("Dock")).isSuccess());

    storeQuota(QJsonObject {{"used", 3}, {"limit", 0}});
    server.enqueue(ScriptedResponse::json(200, answer()));
    EXPECT_TRUE(explain(InsightMetricType::processRAM("Dock")).isSuccess());
    EXPECT_EQ(requestsFor("ai.explain").size(), 2);
}

TEST_F(AIExplainerServiceTest, CacheServesRepeatsWithoutContext)
{
    server.enqueue(ScriptedResponse::json(200, answer("First answer.", "miss")));
    const auto first = explain(InsightMetricType::processCPU("Dock"));
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.diagnosis()->cacheStatus, "miss");

    // Same subject with other letter case: one shared entry, one telemetry event.
    const auto second = explain(InsightMetricType::processCPU("DOCK"));
    ASSERT_TRUE(second.isSuccess());
    EXPECT_EQ(second.diagnosis()->summary, "First answer.");
    EXPECT_EQ(second.diagnosis()->cacheStatus, "client_cache_hit");
    EXPECT_TRUE(second.diagnosis()->wasFree());
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_EQ(requestsFor("telemetry.event").size(), 1);
    const QJsonObject event = requestsFor("telemetry.event").first().json();
    EXPECT_EQ(event.value("event_name"), "client_cache_hit");
    EXPECT_EQ(event.value("payload").toObject(), (QJsonObject {{"request_type", "cpu"}, {"target", "DOCK"}}));

    // Context of any kind goes to the service and leaves the entry alone.
    server.enqueue(ScriptedResponse::json(200, answer("Live answer.")));
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), {}, liveContext()).diagnosis()->summary, "Live answer.");
    server.enqueue(ScriptedResponse::json(200, answer("Empty usage answer.")));
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), QString()).diagnosis()->summary, "Empty usage answer.");
    server.enqueue(ScriptedResponse::json(200, answer("Owner answer.")));
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), {}, {}, QStringLiteral("root")).diagnosis()->summary,
              "Owner answer.");
    EXPECT_EQ(explain(InsightMetricType::processCPU("dock")).diagnosis()->summary, "First answer.");

    // Another type of the same name has its own entry.
    server.enqueue(ScriptedResponse::json(200, answer("Memory answer.")));
    EXPECT_EQ(explain(InsightMetricType::processRAM("Dock")).diagnosis()->summary, "Memory answer.");
    EXPECT_EQ(requestsFor("ai.explain").size(), 5);
}

TEST_F(AIExplainerServiceTest, WholeSystemAndFailuresAreNeverCached)
{
    server.enqueue(ScriptedResponse::json(200, answer()));
    server.enqueue(ScriptedResponse::json(200, answer()));
    explain(InsightMetricType::systemDiagnosis());
    const auto again = explain(InsightMetricType::systemDiagnosis());
    EXPECT_NE(again.diagnosis()->cacheStatus, "client_cache_hit");
    EXPECT_EQ(requestsFor("ai.explain").size(), 2);

    server.enqueue(ScriptedResponse::json(500, QJsonObject {{"error", "down"}}));
    EXPECT_EQ(explain(InsightMetricType::systemThermal("Serious")).kind(), AIExplainerResult::Kind::error);
    server.enqueue(ScriptedResponse::json(200, answer("Thermal.")));
    EXPECT_EQ(explain(InsightMetricType::systemThermal("Serious")).diagnosis()->summary, "Thermal.");
    EXPECT_EQ(requestsFor("ai.explain").size(), 4);
    EXPECT_TRUE(requestsFor("telemetry.event").isEmpty());
}

TEST_F(AIExplainerServiceTest, CacheHitSendsNoTelemetryWhileAnalyticsAreOff)
{
    analyticsEnabled = false;
    server.enqueue(ScriptedResponse::json(200, answer()));
    explain(InsightMetricType::processIdentity("Dock"));
    EXPECT_EQ(explain(InsightMetricType::processIdentity("Dock")).diagnosis()->cacheStatus, "client_cache_hit");

    // Turning analytics on later does not send what was dropped.
    analyticsEnabled = true;
    explain(InsightMetricType::processIdentity("Dock"));
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_EQ(requestsFor("telemetry.event").size(), 1);
    EXPECT_EQ(server.requests().last().json().value("payload").toObject().value("request_type"), "process.identity");
}

TEST_F(AIExplainerServiceTest, TransferFailuresGiveTheirDescription)
{
    // A connection closed before the answer fails the request; it is not sent again.
    server.enqueue(ScriptedResponse::dropped());
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock")), AIExplainerResult::error("Connection closed"));
    EXPECT_EQ(server.requestCount(), 1);

    server.enqueue(ScriptedResponse::cutShort(200, R"({"ok":true,"summary":"S","detailed":"D"})"));
    EXPECT_EQ(explain(InsightMetricType::processRAM("Dock")), AIExplainerResult::error("Connection closed"));
    EXPECT_EQ(server.requestCount(), 2);

    auto refused = makeService(QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::unusedPort()));
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), {}, {}, {}, {}, refused.get()),
              AIExplainerResult::error("Connection refused"));

    auto impatient = makeService(server.baseAddress(), 150);
    server.enqueue(ScriptedResponse::hanging());
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), {}, {}, {}, {}, impatient.get()),
              AIExplainerResult::error("The request timed out."));

    auto slowReply = ScriptedResponse::json(200, answer());
    slowReply.delayMs = 400;
    server.enqueue(slowReply);
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), {}, {}, {}, {}, impatient.get()),
              AIExplainerResult::error("The request timed out."));
    EXPECT_FALSE(quotaStore.quota()) << "nothing of an abandoned reply is read";
}

TEST_F(AIExplainerServiceTest, RepliesPastOneMebibyteAreRefused)
{
    auto paddedAnswer = [](qsizetype totalSize) {
        const QByteArray head = R"({"ok":true,"severity":"notice","summary":"S","detailed":"D","ai_usage":{"used":1,"limit":9},"pad":")";
        const QByteArray tail = "\"}";
        return head + QByteArray(totalSize - head.size() - tail.size(), 'a') + tail;
    };

    server.enqueue(ScriptedResponse::json(200, paddedAnswer(WebServiceRequest::kMaxReplyBytes)));
    EXPECT_TRUE(explain(InsightMetricType::processCPU("Dock"), QStringLiteral("a")).isSuccess()) << "exactly 1 MiB";

    quotaStore.storedQuota = std::nullopt;
    server.enqueue(ScriptedResponse::json(200, paddedAnswer(WebServiceRequest::kMaxReplyBytes + 1)));
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), QStringLiteral("b")),
              AIExplainerResult::error("The answer was too long to receive."));

    auto undeclared = ScriptedResponse::json(200, paddedAnswer(3 * WebServiceRequest::kMaxReplyBytes / 2));
    undeclared.declareLength = false;
    server.enqueue(undeclared);
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), QStringLiteral("c")),
              AIExplainerResult::error("The answer was too long to receive."));
    EXPECT_FALSE(quotaStore.quota());
}

TEST_F(AIExplainerServiceTest, NoUsableEndpointSendsNothing)
{
    for (const QString& base : {QString(), QStringLiteral("http://192.0.2.10"), QStringLiteral("ftp://127.0.0.1"),
                                QStringLiteral("https://"), QStringLiteral("https://host/?q=1")}) {
        SCOPED_TRACE(base.toStdString());
        auto offline = makeService(base);
        EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), {}, liveContext(), {}, {}, offline.get()),
                  AIExplainerResult::error("Invalid server endpoint configuration."));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AIExplainerServiceTest, SupersededAndOrphanedRequestsAreDropped)
{
    auto slow = ScriptedResponse::json(200, answer("Late."));
    slow.delayMs = 60;
    server.enqueue(slow);
    server.enqueue(slow);

    int lateCalls = 0;
    auto view = std::make_unique<QObject>();
    service->explain(InsightMetricType::processCPU("Dock"), QStringLiteral("1"), {}, {}, {}, false, view.get(),
                     [&lateCalls](const AIExplainerResult&) { ++lateCalls; });
    const quint64 superseded
        = service->explain(InsightMetricType::processCPU("Dock"), QStringLiteral("2"), {}, {}, {}, false, nullptr,
                           [&lateCalls](const AIExplainerResult&) { ++lateCalls; });
    ASSERT_TRUE(server.waitForRequests(2));
    view.reset();
    service->cancel(superseded);

    // Answers known at once are dropped the same way.
    server.enqueue(ScriptedResponse::json(200, answer()));
    explain(InsightMetricType::processRAM("Cached"));
    const quint64 cachedCancelled = service->explain(InsightMetricType::processRAM("Cached"), {}, {}, {}, {}, false,
                                                     nullptr, [&lateCalls](const AIExplainerResult&) { ++lateCalls; });
    service->cancel(cachedCancelled);

    auto current = ScriptedResponse::json(200, answer("Current."));
    current.delayMs = 150;
    server.enqueue(current);
    EXPECT_EQ(explain(InsightMetricType::processCPU("Dock"), QStringLiteral("3")).diagnosis()->summary, "Current.");
    EXPECT_EQ(lateCalls, 0);
    EXPECT_TRUE(LocalHttpServer::waitUntil([this] { return service->findChildren<WebServiceRequest*>().isEmpty(); }));
}

TEST_F(AIExplainerServiceTest, UntrustedCertificateFailsTheRequest)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";

    // A self-signed certificate for 127.0.0.1 that nothing trusts.
    static const QByteArray certificate = "-----BEGIN CERTIFICATE-----\n"
        "MIIBkTCCATagAwIBAgIUOWKpCfgpFvlFtH5WMcHhXbpXZUgwCgYIKoZIzj0EAwIw\n"
        "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDE4MDgwNVoYDzIxMjYxMTIw\n"
        "MTgwODA1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
        "PQMBBwNCAARq/uHuU+I/XtyeLBf6vPBxIldB9DKxEmg5xG1CwF352dhnRJRQFSaw\n"
        "Dft7mTHY4Gq3gr9nQK4PjhoozwiTR1vco2QwYjAdBgNVHQ4EFgQU3QJauUgaLi/G\n"
        "ti6Qy3dVKCDZ4JUwHwYDVR0jBBgwFoAU3QJauUgaLi/Gti6Qy3dVKCDZ4JUwDwYD\n"
        "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC\n"
        "IQDtxVpmIKSftV8u5WpUYK3mb8nlQLHrMofmAmSu8DLTFQIhAPv2lgtHYTYlT+SE\n"
        "2zpxT83SvVaPFVsy1y/80/4Dq8tv\n"
        "-----END CERTIFICATE-----\n";
    static const QByteArray key = "-----BEGIN PRIVATE KEY-----\n"
        "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgmOfOXpDOAVuZCxMN\n"
        "aI69oULNTRB0TzSRNGoF3tRSnkWhRANCAARq/uHuU+I/XtyeLBf6vPBxIldB9DKx\n"
        "Emg5xG1CwF352dhnRJRQFSawDft7mTHY4Gq3gr9nQK4PjhoozwiTR1vc\n"
        "-----END PRIVATE KEY-----\n";

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate));
    configuration.setPrivateKey(QSslKey(key, QSsl::Ec));
    QSslServer tlsServer;
    tlsServer.setSslConfiguration(configuration);
    ASSERT_TRUE(tlsServer.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    QObject::connect(&tlsServer, &QSslServer::pendingConnectionAvailable, &tlsServer, [&] {
        while (QTcpSocket* socket = tlsServer.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] { received += socket->readAll(); });
    });

    auto secure = makeService(QStringLiteral("https://127.0.0.1:%1").arg(tlsServer.serverPort()));
    const auto result = explain(InsightMetricType::processCPU("Dock"), {}, {}, {}, {}, secure.get());
    EXPECT_EQ(result.kind(), AIExplainerResult::Kind::error);
    EXPECT_NE(result.message(), "The request timed out.") << "the handshake is refused, not left waiting";
    EXPECT_FALSE(result.message().isEmpty());
    EXPECT_TRUE(received.isEmpty()) << "nothing of the request went over the untrusted connection";
}
