// The AI tab asks for the allowance once each time it comes on screen.
#include "SettingsViewFixture.h"

#include "views/kit/AIQuotaMeterView.h"
#include "views/settings/AISettingsView.h"

#include <gtest/gtest.h>

using namespace settingsview;
using testsupport::LocalHttpServer;
using testsupport::ScriptedResponse;

namespace {

ScriptedResponse usage(int used, int limit, int delayMs = 0)
{
    ScriptedResponse response = ScriptedResponse::json(
        200, QJsonObject { { "ai_usage", QJsonObject { { "used", used }, { "limit", limit } } } });
    response.delayMs = delayMs;
    return response;
}

TEST(AISettingsTest, RefreshesEachTimeItIsShown)
{
    SettingsViewFixture fixture;
    fixture.server.enqueue(usage(3, 20));
    fixture.server.enqueue(usage(4, 20));
    SettingsView* view = fixture.makeView();
    EXPECT_EQ(fixture.server.requestCount(), 0);

    clickTab(view, QStringLiteral("ai"));
    auto* page = qobject_cast<AISettingsView*>(view->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->refreshesRequested(), 1);
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return page->refreshesFinished() == 1; }));
    EXPECT_EQ(fixture.server.requestCount(), 1);
    EXPECT_EQ(fixture.server.requests().first().target, "/api/?action=ai.usage");
    ASSERT_TRUE(fixture.quotaStore->quota());
    EXPECT_EQ(fixture.quotaStore->quota()->used, 3);
    // The tab's large meter draws the stored allowance.
    auto* meter = qobject_cast<AIQuotaMeterView*>(page->meter());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->style(), AIQuotaMeterView::Style::hero);
    // The meter reads the store on the turn after it changed.
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return meter->shownQuota().has_value(); }));
    EXPECT_EQ(meter->shownQuota()->used, 3);

    // Staying on the tab asks nothing more; coming back asks again.
    QTest::qWait(20);
    EXPECT_EQ(fixture.server.requestCount(), 1);
    clickTab(view, QStringLiteral("about"));
    clickTab(view, QStringLiteral("ai"));
    EXPECT_EQ(page->refreshesRequested(), 2);
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return page->refreshesFinished() == 2; }));
    EXPECT_EQ(fixture.server.requestCount(), 2);
    EXPECT_EQ(fixture.quotaStore->quota()->used, 4);
}

TEST(AISettingsTest, AFailureChangesNothingAndALateReplyFindsNoTab)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"ai"})");
    fixture.server.enqueue(ScriptedResponse::json(500, QByteArray("{}")));
    auto* page = qobject_cast<AISettingsView*>(fixture.makeView()->currentPage());
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return page->refreshesFinished() == 1; }));
    EXPECT_FALSE(fixture.quotaStore->quota());

    // The tab goes while its request is out: the store still takes the reply.
    fixture.server.enqueue(usage(7, 10, /*delayMs*/ 100));
    fixture.views.clear();
    SettingsView* again = fixture.makeView();
    ASSERT_TRUE(fixture.server.waitForRequests(2));
    fixture.views.clear();
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return !fixture.quotaStore->isRefreshing(); }));
    (void)again;
    ASSERT_TRUE(fixture.quotaStore->quota());
    EXPECT_EQ(fixture.quotaStore->quota()->used, 7);
}

} // namespace
