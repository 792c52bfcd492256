/*
 * Tests how AIQuota parses reports and derives its figures, how ServiceJson reads integers, and
 * how AIQuotaStore behaves, which posts an ai.usage action to a local HTTP server and keeps the
 * last valid report. The quota cases feed JSON through fromJson and compare the remaining,
 * fraction, exhausted and running-low results. The store cases script server responses, call
 * refresh, wait for its completion callback and then inspect quota(). A fake clock fixed at a
 * start instant makes reset-time staleness testable, and a spy on objectWillChange counts the
 * store's change announcements.
 */
#include "services/AIQuota.h"
#include "services/AIQuotaStore.h"
#include "services/ServiceJson.h"
#include "support/FakeClock.h"
#include "support/LocalHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

using testsupport::LocalHttpServer;
using testsupport::ScriptedResponse;

namespace {

// Wrapping the text in an array lets scalars such as null, 7 or a bare string come back as a
// QJsonValue the same way objects do; the single element is then taken out again.
QJsonValue parseValue(const QByteArray& json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

std::optional<AIQuota> quotaFrom(const QByteArray& json)
{
    return AIQuota::fromJson(parseValue(json));
}

// Converting to UTC makes expected times compare equal whatever offset the text was written with.
QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromUtf8(text), Qt::ISODate).toUTC();
}

} // namespace

TEST(AIQuotaTest, ComputedFiguresFollowUsedAndLimit)
{
    struct Case {
        const char* json;
        qint64 remaining;
        double fraction;
        bool exhausted;
        bool runningLow;
    };
    // Worked figures: 16 of 20 leaves 4 with fraction 0.8 and counts as running low, while 15 of
    // 20 (0.75) does not. Use above the limit clamps remaining to 0 and fraction to 1.0, and is
    // exhausted but not running low. A zero limit gives fraction 0 and neither flag. An integral
    // 3.0 reads like 3.
    const std::vector<Case> cases {
        {R"({"used":3,"limit":20})", 17, 0.15, false, false},
        {R"({"used":16,"limit":20})", 4, 0.8, false, true},
        {R"({"used":15,"limit":20})", 5, 0.75, false, false},
        {R"({"used":20,"limit":20})", 0, 1.0, true, false},
        {R"({"used":25,"limit":20})", 0, 1.0, true, false},
        {R"({"used":0,"limit":0})", 0, 0.0, false, false},
        {R"({"used":4,"limit":0})", 0, 0.0, false, false},
        {R"({"used":3.0,"limit":20})", 17, 0.15, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto quota = quotaFrom(c.json);
        ASSERT_TRUE(quota);
        EXPECT_EQ(quota->remaining, c.remaining);
        EXPECT_DOUBLE_EQ(quota->fraction(), c.fraction);
        EXPECT_EQ(quota->isExhausted(), c.exhausted);
        EXPECT_EQ(quota->isRunningLow(), c.runningLow);
        // None of these reports carry reset members, so both stay empty.
        EXPECT_FALSE(quota->resetsAt);
        EXPECT_FALSE(quota->resetsDescription);
    }
}

TEST(AIQuotaTest, InvalidReportsGiveNothing)
{
    // Negative, missing, non-numeric, fractional or out-of-range used or limit values, and any
    // top-level value that is not an object, all yield no quota.
    for (const char* json : {
             R"({"used":-1,"limit":20})", R"({"used":1,"limit":-20})", R"({"used":1,"limit":"20"})",
             R"({"limit":20})", R"({"used":1})", R"({"used":1.5,"limit":20})", R"({"used":true,"limit":20})",
             R"({"used":null,"limit":20})", R"({"used":1,"limit":1e300})", "[1,2]", "null", "\"used\"", "7"}) {
        EXPECT_FALSE(quotaFrom(json)) << json;
    }
    EXPECT_FALSE(AIQuota::fromJson(QJsonValue(QJsonValue::Undefined)));
}

TEST(AIQuotaTest, ResetMembersAreReadStrictly)
{
    struct Case {
        const char* resetsAt;
        std::optional<QDateTime> expected;
    };
    // Only full date-times with seconds and a Z or ±hh:mm offset are accepted, normalised to UTC
    // (02:30 at +02:30 is midnight UTC). Fractional seconds, a missing offset, a space or
    // lowercase separators, a compact offset, impossible dates or hours, and numeric timestamps
    // are all rejected.
    const std::vector<Case> cases {
        {R"("2025-07-01T00:00:00Z")", utc("2025-07-01T00:00:00Z")},
        {R"("2025-07-01T02:30:00+02:30")", utc("2025-07-01T00:00:00Z")},
        {R"("2025-06-30T19:00:00-05:00")", utc("2025-07-01T00:00:00Z")},
        {R"("2025-07-01T00:00:00.500Z")", std::nullopt},
        {R"("2025-07-01T00:00:00")", std::nullopt},
        {R"("2025-07-01 00:00:00Z")", std::nullopt},
        {R"("2025-07-01t00:00:00z")", std::nullopt},
        {R"("2025-07-01T00:00:00+0200")", std::nullopt},
        {R"("2025-02-30T00:00:00Z")", std::nullopt},
        {R"("2025-07-01T24:00:00Z")", std::nullopt},
        {R"("2025-07-01")", std::nullopt},
        {"1751328000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resetsAt);
        const auto quota = quotaFrom(QByteArray(R"({"used":1,"limit":5,"resets_at":)") + c.resetsAt + "}");
        // A bad resets_at only empties that member; used and limit still form a quota.
        ASSERT_TRUE(quota) << "the rest of the report still counts";
        EXPECT_EQ(quota->resetsAt, c.expected);
    }

    // resets_on is trimmed of surrounding whitespace, and whitespace-only or non-string values
    // give no description.
    EXPECT_EQ(quotaFrom(R"({"used":1,"limit":5,"resets_on":"  1 July\n"})")->resetsDescription, "1 July");
    EXPECT_FALSE(quotaFrom(R"({"used":1,"limit":5,"resets_on":" \n\t "})")->resetsDescription);
    EXPECT_FALSE(quotaFrom(R"({"used":1,"limit":5,"resets_on":12})")->resetsDescription);
}

TEST(AIQuotaTest, StaleOnceTheResetTimeIsReached)
{
    AIQuota quota;
    quota.limit = 5;
    const QDateTime reset = utc("2025-07-01T00:00:00Z");
    // Without a reset time a quota is never stale; with one it is stale from the reset instant
    // onward, not only after it.
    EXPECT_FALSE(quota.isStale(reset));
    quota.resetsAt = reset;
    EXPECT_FALSE(quota.isStale(reset.addSecs(-1)));
    EXPECT_TRUE(quota.isStale(reset));
    EXPECT_TRUE(quota.isStale(reset.addSecs(1)));
}

TEST(ServiceJsonTest, IntegersAreWholeNumbersOnly)
{
    EXPECT_EQ(ServiceJson::strictInteger(parseValue("42")), 42);
    EXPECT_EQ(ServiceJson::strictInteger(parseValue("-7")), -7);
    // This value is one above 2^53, which a double cannot hold exactly, so the check must keep
    // every digit. Strings, booleans, fractions and 1e30 give nothing.
    EXPECT_EQ(ServiceJson::strictInteger(parseValue("9007199254740993")), 9007199254740993LL);
    EXPECT_FALSE(ServiceJson::strictInteger(parseValue("4.25")));
    EXPECT_FALSE(ServiceJson::strictInteger(parseValue("\"4\"")));
    EXPECT_FALSE(ServiceJson::strictInteger(parseValue("false")));
    EXPECT_FALSE(ServiceJson::strictInteger(parseValue("1e30")));
}

class AIQuotaStoreTest : public ::testing::Test {
protected:
    // The staleness test relies on the store reading this clock as the current time.
    testsupport::FakeClock clock {utc("2025-06-15T12:00:00Z")};
    LocalHttpServer server;
    QNetworkAccessManager network;
    AIQuotaStore store {network, server.baseAddress(), 300};

    // Waits on the completion callback rather than on the request, so it also serves failures
    // where no valid report arrives; refreshing must be over by then.
    void refreshAndWait()
    {
        bool done = false;
        store.refresh(nullptr, [&done] { done = true; });
        ASSERT_TRUE(LocalHttpServer::waitUntil([&done] { return done; }));
        EXPECT_FALSE(store.isRefreshing());
    }

    static QJsonObject usage(int used, int limit)
    {
        return QJsonObject {{"ai_usage", QJsonObject {{"used", used}, {"limit", limit}}}};
    }
};

TEST_F(AIQuotaStoreTest, RefreshPostsTheUsageActionAndStoresTheReport)
{
    server.enqueue(ScriptedResponse::json(
        200, QByteArray(R"({"ai_usage":{"used":3,"limit":20,"resets_at":"2025-07-01T00:00:00Z","resets_on":"July 1"}})")));
    // A successful report announces exactly one change.
    QSignalSpy changes(&store, &ObservableObject::objectWillChange);
    refreshAndWait();

    ASSERT_EQ(server.requestCount(), 1);
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    // The action travels both as a query parameter and in the JSON body.
    EXPECT_EQ(request.target, "/api/?action=ai.usage");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.json(), (QJsonObject {{"action", "ai.usage"}}));

    ASSERT_TRUE(store.quota());
    EXPECT_EQ(store.quota()->used, 3);
    EXPECT_EQ(store.quota()->remaining, 17);
    EXPECT_EQ(store.quota()->resetsAt, utc("2025-07-01T00:00:00Z"));
    EXPECT_EQ(store.quota()->resetsDescription, "July 1");
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(AIQuotaStoreTest, AnyStatusWithAValidReportCounts)
{
    // The status is not checked: a valid ai_usage body is stored even with a 500.
    server.enqueue(ScriptedResponse::json(500, usage(7, 10)));
    refreshAndWait();
    ASSERT_TRUE(store.quota());
    EXPECT_EQ(store.quota()->used, 7);
}

TEST_F(AIQuotaStoreTest, FailuresLeaveTheStoredReportAlone)
{
    server.enqueue(ScriptedResponse::json(200, usage(2, 10)));
    refreshAndWait();
    ASSERT_TRUE(store.quota());

    QSignalSpy changes(&store, &ObservableObject::objectWillChange);
    // Each of these, an error page, an array or empty body, invalid or missing members, a wrong
    // key, and a dropped or hanging connection, must finish the refresh without replacing the
    // stored report or announcing a change.
    const std::vector<ScriptedResponse> failures {
        ScriptedResponse::text(502, "text/html", "<html><body>Bad gateway</body></html>"),
        ScriptedResponse::json(200, QByteArray("[{\"ai_usage\":{\"used\":9,\"limit\":10}}]")),
        ScriptedResponse::json(200, QByteArray()),
        ScriptedResponse::json(200, QByteArray(R"({"ai_usage":{"used":-1,"limit":10}})")),
        ScriptedResponse::json(200, QByteArray(R"({"ai_usage":{"used":"9","limit":10}})")),
        ScriptedResponse::json(200, QByteArray(R"({"ai_usage":{"limit":10}})")),
        ScriptedResponse::json(200, QByteArray(R"({"usage":{"used":9,"limit":10}})")),
        ScriptedResponse::dropped(),
        ScriptedResponse::hanging(),
    };
    for (const auto& failure : failures) {
        server.enqueue(failure);
        refreshAndWait();
        ASSERT_TRUE(store.quota());
        EXPECT_EQ(store.quota()->used, 2);
    }
    EXPECT_EQ(server.requestCount(), 1 + static_cast<int>(failures.size()));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(AIQuotaStoreTest, ARefreshUnderWayIsNotRepeated)
{
    // The 50 ms delay keeps the first request open when the second refresh is called. The second
    // joins it instead of sending its own, so there are two callbacks but one request.
    auto slow = ScriptedResponse::json(200, usage(1, 10));
    slow.delayMs = 50;
    server.enqueue(slow);

    int finished = 0;
    store.refresh(nullptr, [&finished] { ++finished; });
    EXPECT_TRUE(store.isRefreshing());
    store.refresh(nullptr, [&finished] { ++finished; });
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return finished == 2 && !store.isRefreshing(); }));
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(store.quota()->used, 1);

    // The next refresh asks again.
    server.enqueue(ScriptedResponse::json(200, usage(2, 10)));
    refreshAndWait();
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(store.quota()->used, 2);
}

TEST_F(AIQuotaStoreTest, NoServiceNoRequest)
{
    // For these bases refresh sends nothing and is not refreshing even right after the call, yet
    // it still calls the completion and no quota appears.
    for (const QString& base : {QString(), QStringLiteral("http://192.0.2.10"), QStringLiteral("not an address")}) {
        AIQuotaStore offline(network, base);
        bool done = false;
        offline.refresh(nullptr, [&done] { done = true; });
        EXPECT_FALSE(offline.isRefreshing());
        ASSERT_TRUE(LocalHttpServer::waitUntil([&done] { return done; }));
        EXPECT_FALSE(offline.quota());
    }

    // A loopback port with no listener does send a request, and the refusal still ends the refresh
    // with no quota.
    AIQuotaStore refused(network, QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::unusedPort()));
    bool done = false;
    refused.refresh(nullptr, [&done] { done = true; });
    ASSERT_TRUE(LocalHttpServer::waitUntil([&done] { return done; }));
    EXPECT_FALSE(refused.isRefreshing());
    EXPECT_FALSE(refused.quota());
}

// Destroying the context before the reply arrives suppresses the callback, but the report is still
// stored.
TEST_F(AIQuotaStoreTest, CompletionForAGoneContextIsDropped)
{
    server.enqueue(ScriptedResponse::json(200, usage(1, 10)));
    bool called = false;
    auto context = std::make_unique<QObject>();
    store.refresh(context.get(), [&called] { called = true; });
    context.reset();
    ASSERT_TRUE(LocalHttpServer::waitUntil([this] { return !store.isRefreshing(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(store.quota()->used, 1);
}

TEST_F(AIQuotaStoreTest, QuotaHidesAReportWhoseResetHasCome)
{
    // This report resets one second after the fake clock's start.
    store.ingest(QJsonObject {
        {"ai_usage", QJsonObject {{"used", 10}, {"limit", 10}, {"resets_at", "2025-06-15T12:00:01Z"}}}});
    ASSERT_TRUE(store.quota());
    EXPECT_TRUE(store.quota()->isExhausted());

    // Once the clock reaches the reset, quota() hides the report while storedQuota still holds it,
    // marked stale.
    clock.advance(1);
    EXPECT_FALSE(store.quota());
    ASSERT_TRUE(store.storedQuota.get());
    EXPECT_TRUE(store.storedQuota.get()->isStale());
}

TEST_F(AIQuotaStoreTest, IngestFromAnotherThreadLandsOnTheStoresThread)
{
    // An ingest called from another thread is applied later on the store's thread, so the test
    // polls for the result instead of checking right after the join.
    QThread* worker = QThread::create([this] { store.ingest(usage(4, 8)); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(LocalHttpServer::waitUntil([this] { return store.quota().has_value(); }));
    EXPECT_EQ(store.quota()->used, 4);

    // Invalid or missing reports are ignored.
    store.ingest(QJsonObject {{"ok", true}});
    store.ingest(QJsonObject {{"ai_usage", "4 of 8"}});
    EXPECT_EQ(store.quota()->used, 4);
}
