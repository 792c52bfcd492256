/*
 * Drives AIInsightViewModel against AIServiceFixture's local HTTP server, which answers with
 * queued scripted responses and records each explanation request. Tests queue responses, then call
 * start, diagnose, tryAgain or setInsight and wait for the state to leave loading. They then check
 * both the model's state and the JSON bodies the server received: request_type, target, usage and
 * whether the system context was sent. The cases cover describing a process before diagnosing it,
 * subjects that go straight to a diagnosis, failures, answers that arrive too late, the allowance
 * label and manage-process.
 */
#include "AIServiceFixture.h"
#include "views/insight/AIInsightViewModel.h"

#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace aiinsightviewmodeltest {

using testsupport::LocalHttpServer;
using testsupport::ScriptedResponse;
using Kind = AIExplainState::Kind;

namespace {

// Inherits both gtest's Test and AIServiceFixture; the tests use the fixture's server, monitor,
// quotaStore, explanations and answer directly.
class AIInsightViewModelTest : public ::testing::Test, public AIServiceFixture {
protected:
    std::unique_ptr<AIInsightViewModel> make(const SelectedInsight& insight)
    {
        AIInsightViewModel::Dependencies deps = insightDependencies(7200);
        // Replaces the processes-window hook so tests can check how often it ran and with which
        // monitor.
        deps.showProcesses = [this](SystemMonitor& m) {
            shownFor = &m;
            ++shown;
        };
        return std::make_unique<AIInsightViewModel>(monitor, insight, deps);
    }

    // Returns false if the state is still loading when waitUntil gives up, so callers ASSERT on
    // the result.
    bool settle(AIInsightViewModel& model)
    {
        return LocalHttpServer::waitUntil([&] { return model.state().kind != Kind::loading; });
    }

    SystemMonitor* shownFor = nullptr;
    int shown = 0;
};

// Live insights default to usage "42.0%", which the tests expect back as the request's usage.
SelectedInsight live(InsightMetricType type, std::optional<QString> usage = QStringLiteral("42.0%"))
{
    return SelectedInsight(std::move(type), std::move(usage), InsightContextMode::live, std::nullopt);
}

} // namespace

TEST_F(AIInsightViewModelTest, ALiveProcessRequestDescribesTheProcessFirstThenDiagnosesOnRequest)
{
    // Responses are served in queue order: the first answers the identity description that start
    // sends, the second answers diagnose.
    server.enqueue(ScriptedResponse::json(200, answer("A text editor.")));
    server.enqueue(ScriptedResponse::json(200, answer("It is busy indexing.")));
    auto model = make(live(InsightMetricType::processCPU(QStringLiteral("editor"))));
    model->start();
    // start leaves the model loading at once; the answer arrives only while settle runs the event
    // loop.
    EXPECT_EQ(model->state().kind, Kind::loading);
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(model->state().kind, Kind::identity);
    EXPECT_EQ(model->state().diagnosis->summary, QStringLiteral("A text editor."));
    const QJsonObject first = explanations().at(0).json();
    EXPECT_EQ(first.value("request_type").toString(), QStringLiteral("process.identity"));
    EXPECT_EQ(first.value("target").toString(), QStringLiteral("editor"));
    // The identity request sends only the target, with neither usage nor system context.
    EXPECT_FALSE(first.contains("usage"));
    EXPECT_FALSE(first.contains("system"));
    EXPECT_EQ(model->diagnoseButtonLabel(), QStringLiteral("Diagnose now (1 of 17 left)"));

    model->diagnose();
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(model->state().kind, Kind::result);
    const QJsonObject second = explanations().at(1).json();
    // The diagnosis maps the processCPU subject to request_type "cpu" and carries the insight's
    // usage.
    EXPECT_EQ(second.value("request_type").toString(), QStringLiteral("cpu"));
    EXPECT_EQ(second.value("usage").toString(), QStringLiteral("42.0%"));
    EXPECT_TRUE(second.contains("system")); // the live monitor went along
    EXPECT_FALSE(second.contains("user"));
}

TEST_F(AIInsightViewModelTest, SnapshotsAndSystemSubjectsGoStraightToTheDiagnosis)
{
    struct Case {
        const char* what;
        SelectedInsight insight;
        const char* requestType;
        bool hasSystem;
        std::function<bool(const QString&)> usage;
    };
    // A snapshot sends its own usage and no system context. A live whole-system request replaces
    // the given usage with a generated system line. A live identity subject goes straight to a
    // result rather than offering a later diagnosis.
    const Case cases[] = {
        { "historical snapshot", SelectedInsight(InsightMetricType::processCPU(QStringLiteral("editor")),
                                                 QStringLiteral("91%"), InsightContextMode::historicalSnapshot,
                                                 QStringLiteral("CPU 91%")),
          "cpu", false, [](const QString& u) { return u == QLatin1String("91%"); } },
        { "live whole system", live(InsightMetricType::systemDiagnosis(), QStringLiteral("ignored")), "system.diagnose",
          true,
          [](const QString& u) {
              return u.startsWith(QLatin1String("CPU: 0.0% | RAM: ")) && u.contains(QLatin1String(" | Uptime: 2h"))
                  && !u.contains(QLatin1String("ignored"));
          } },
        { "live identity", live(InsightMetricType::processIdentity(QStringLiteral("editor"))), "process.identity", true,
          [](const QString& u) { return u == QLatin1String("42.0%"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server keeps every request from earlier rows, so counting them first isolates this
        // row's body.
        const auto before = explanations().size();
        server.enqueue(ScriptedResponse::json(200, answer("Answer.")));
        auto model = make(c.insight);
        model->start();
        ASSERT_TRUE(settle(*model));
        EXPECT_EQ(model->state().kind, Kind::result);
        ASSERT_EQ(explanations().size(), before + 1);
        const QJsonObject body = explanations().last().json();
        EXPECT_EQ(body.value("request_type").toString(), QString::fromLatin1(c.requestType));
        EXPECT_EQ(body.contains("system"), c.hasSystem);
        EXPECT_TRUE(c.usage(body.value("usage").toString())) << body.value("usage").toString().toStdString();
    }
}

TEST_F(AIInsightViewModelTest, FailuresBecomeStatesAndTryAgainAsksForTheLiveDiagnosis)
{
    // A JSON error body supplies the state's message, while the HTML body of the 502 yields a
    // generic proxy message.
    server.enqueue(ScriptedResponse::json(500, QJsonObject { { "error", "Service down" } }));
    server.enqueue(ScriptedResponse::json(502, QByteArray("<html>bad gateway</html>")));
    server.enqueue(ScriptedResponse::json(200, answer("Diagnosis.")));
    auto model = make(live(InsightMetricType::processRAM(QStringLiteral("editor"))));
    model->start();
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(model->state().kind, Kind::error);
    EXPECT_EQ(model->state().message, QStringLiteral("Service down"));

    // After a failed description: the live diagnosis, exactly as the diagnose
    // button asks for it, never the description again.
    model->tryAgain();
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(model->state().kind, Kind::error);
    EXPECT_EQ(model->state().message, QStringLiteral("Unexpected response from proxy."));
    const QJsonObject retried = explanations().at(1).json();
    EXPECT_EQ(retried.value("request_type").toString(), QStringLiteral("ram"));
    EXPECT_EQ(retried.value("usage").toString(), QStringLiteral("42.0%"));
    EXPECT_TRUE(retried.contains("system")) << "the live monitor goes with it";

    model->tryAgain(); // the diagnosis again
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->state().kind, Kind::result);
    EXPECT_EQ(explanations().at(2).json().value("request_type").toString(), QStringLiteral("ram"));
    // There are exactly three requests: each tryAgain sent one, and none repeated the description.
    EXPECT_EQ(explanations().size(), 3);

    // A used-up allowance from the service.
    server.enqueue(ScriptedResponse::json(429, QJsonObject { { "error", "Limit reached" } }));
    auto limited = make(live(InsightMetricType::systemThermal(QStringLiteral("Serious"))));
    limited->start();
    ASSERT_TRUE(settle(*limited));
    // A 429 becomes quotaExhausted with the service's message rather than an error state.
    EXPECT_EQ(limited->state().kind, Kind::quotaExhausted);
    EXPECT_EQ(limited->state().message, QStringLiteral("Limit reached"));
    limited->tryAgain(); // only the error state offers it
    EXPECT_EQ(limited->state().kind, Kind::quotaExhausted);
}

TEST_F(AIInsightViewModelTest, AnAnswerToASupersededRequestOrAGoneWindowIsDropped)
{
    // The first answer is held back 300 ms so that setInsight replaces the request while it is
    // still in flight.
    ScriptedResponse slow = ScriptedResponse::json(200, answer("Old answer."));
    slow.delayMs = 300;
    server.enqueue(slow);
    server.enqueue(ScriptedResponse::json(200, answer("New answer.")));
    auto model = make(live(InsightMetricType::systemThermal(QStringLiteral("Fair"))));
    model->start();
    // Waiting until the server has seen the first request makes sure the old transfer is running
    // before the insight changes.
    ASSERT_TRUE(server.waitForRequests(1));
    model->setInsight(live(InsightMetricType::systemMemoryPressure(QStringLiteral("Warning"))));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->state().diagnosis->summary, QStringLiteral("New answer."));
    // Let the old transfer's time pass: the state keeps the new answer.
    LocalHttpServer::waitUntil([] { return false; }, 500);
    EXPECT_EQ(model->state().diagnosis->summary, QStringLiteral("New answer."));

    ScriptedResponse late = ScriptedResponse::json(200, answer("Too late."));
    late.delayMs = 200;
    server.enqueue(late);
    auto closing = make(live(InsightMetricType::systemThermal(QStringLiteral("Fair"))));
    closing->start();
    // Waiting for one more than the current count waits for this window's own request, past the
    // ones already served.
    ASSERT_TRUE(server.waitForRequests(server.requestCount() + 1));
    // The window closes while the request runs: its answer must not reach
    // the destroyed model (a crash here is the failure).
    closing.reset();
    LocalHttpServer::waitUntil([] { return false; }, 400);
    // The earlier model still shows its own answer after the closed window's late reply.
    EXPECT_EQ(model->state().diagnosis->summary, QStringLiteral("New answer."));
}

TEST_F(AIInsightViewModelTest, TheDiagnoseButtonFollowsTheAllowance)
{
    struct Case {
        std::optional<AIQuota> quota;
        const char* label;
        bool usedUp;
    };
    // Builds a quota from JSON in the shape the service sends; used and limit give the remaining
    // count.
    const auto quota = [](qint64 used, qint64 limit) {
        return AIQuota::fromJson(QJsonObject { { "used", used }, { "limit", limit } });
    };
    // With resetsAt set, this quota produces the plain label with no count and is not treated as
    // used up.
    AIQuota stale = *quota(1, 20);
    stale.resetsAt = QDateTime::fromString(QStringLiteral("2026-06-01T00:00:00Z"), Qt::ISODate);
    // Worked cases: 20 - 13 leaves 7; 5 of 5 leaves 0 and counts as used up; a limit of 0 shows no
    // count at all.
    const Case cases[] = {
        { std::nullopt, "Diagnose now", false },
        { quota(0, 0), "Diagnose now", false },
        { quota(5, 5), "Diagnose now (1 of 0 left)", true },
        { quota(13, 20), "Diagnose now (1 of 7 left)", false },
        { stale, "Diagnose now", false },
    };
    auto model = make(live(InsightMetricType::processCPU(QStringLiteral("editor"))));
    for (const Case& c : cases) {
        // The same model reads the stored quota on each call, so changing storedQuota between rows
        // needs no new model.
        quotaStore.storedQuota = c.quota;
        EXPECT_EQ(model->diagnoseButtonLabel(), QString::fromLatin1(c.label));
        EXPECT_EQ(model->isAllowanceUsedUp(), c.usedUp);
    }
}

TEST_F(AIInsightViewModelTest, ManageProcessAsksTheProcessesWindowToSelectTheProcess)
{
    auto model = make(live(InsightMetricType::processRAM(QStringLiteral("editor"))));
    model->manageProcess();
    // The process name is passed to the processes window through requestedProcessSelection, and
    // the hook ran once with this fixture's monitor.
    EXPECT_EQ(monitor.requestedProcessSelection.get(), QStringLiteral("editor"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownFor, &monitor);

    // Clearing the selection first lets the snapshot check see that nothing new was set.
    monitor.requestedProcessSelection = std::optional<QString>();
    auto snapshot = make(SelectedInsight(InsightMetricType::processRAM(QStringLiteral("editor")), std::nullopt,
                                         InsightContextMode::historicalSnapshot, std::nullopt));
    snapshot->manageProcess(); // not offered for a snapshot
    EXPECT_FALSE(monitor.requestedProcessSelection.get());
    EXPECT_EQ(shown, 1);
}

} // namespace aiinsightviewmodeltest
