#include "AIServiceFixture.h"
#include "support/ViewPictures.h"
#include "views/insight/AIInsightWindowView.h"
#include "views/insight/InsightWidgets.h"
#include "views/kit/AIQuotaMeterView.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/LoaderDots.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

using testsupport::LocalHttpServer;
using testsupport::ScriptedResponse;
using Kind = AIExplainState::Kind;

namespace {

class AIInsightWindowViewTest : public ::testing::Test, public AIServiceFixture {
protected:
    std::unique_ptr<AIInsightWindowView> make(const SelectedInsight& insight)
    {
        auto view = std::make_unique<AIInsightWindowView>(monitor, insight, insightDependencies(3600));
        view->resize(900, 700);
        return view;
    }

    bool settle(AIInsightWindowView& view)
    {
        const bool done = LocalHttpServer::waitUntil([&] { return view.model().state().kind != Kind::loading; });
        QCoreApplication::processEvents();
        return done;
    }

    template <typename T = QWidget>
    static T* find(QWidget& view, const char* name)
    {
        return view.findChild<T*>(QString::fromLatin1(name));
    }

    static QStringList paragraphs(QWidget* within)
    {
        QStringList texts;
        for (auto* paragraph : within->findChildren<MarkdownParagraph*>())
            texts.append(paragraph->plainText());
        return texts;
    }
};

SelectedInsight live(InsightMetricType type, std::optional<QString> usage = QStringLiteral("42.0%"))
{
    return SelectedInsight(std::move(type), std::move(usage), InsightContextMode::live, std::nullopt);
}

QJsonObject withActions(QJsonObject reply)
{
    reply.insert("actions", QJsonArray { QJsonObject { { "label", "Quit the indexer" },
                                                       { "rationale", "It holds most of the CPU." },
                                                       { "priority", 1 } },
                                         QJsonObject { { "label", "Wait" },
                                                       { "rationale", "Indexing ends on its own." },
                                                       { "priority", 2 } } });
    return reply;
}

} // namespace

TEST_F(AIInsightWindowViewTest, AskOnFirstShowThenIdentityPanelThenResult)
{
    server.enqueue(ScriptedResponse::json(
        200, answer("A text editor.", "Edits *plain* text.\n\nKeeps **backups**.", "nominal", 3, 20)));
    server.enqueue(ScriptedResponse::json(
        200, withActions(answer("Busy.", "It is indexing.\n\n   \n\nIt will settle.", "Warning", 4, 20))));
    auto view = make(live(InsightMetricType::processCPU(QStringLiteral("editor"))));
    EXPECT_EQ(view->model().state().kind, Kind::idle);
    EXPECT_EQ(find<QLabel>(*view, "aiInsight.title")->text(), QStringLiteral("Top CPU"));
    view->show();
    EXPECT_TRUE(find(*view, "aiInsight.loading"));
    ASSERT_TRUE(settle(*view));

    QWidget* panel = find(*view, "aiInsight.identity");
    ASSERT_TRUE(panel);
    EXPECT_EQ(find<QLabel>(*view, "aiInsight.identitySummary")->text(), QStringLiteral("A text editor."));
    EXPECT_EQ(paragraphs(find(*view, "aiInsight.identityText")),
              (QStringList { QStringLiteral("Edits plain text."), QStringLiteral("Keeps backups.") }));
    EXPECT_FALSE(find(*view, "aiInsight.freePill"));
    auto* diagnose = find<QPushButton>(*view, "aiInsight.diagnoseButton");
    ASSERT_TRUE(diagnose);
    EXPECT_EQ(diagnose->text(), QStringLiteral("Diagnose now (1 of 17 left)"));
    EXPECT_TRUE(diagnose->isEnabled());
    EXPECT_TRUE(find(*view, "aiInsight.usedUpNote")->isHidden());
    auto* meter = find<AIQuotaMeterView>(*view, "aiQuotaMeter.compact");
    ASSERT_TRUE(meter);
    EXPECT_TRUE(meter->isVisible());

    QTest::mouseClick(diagnose, Qt::LeftButton);
    ASSERT_TRUE(settle(*view));
    QWidget* result = find(*view, "aiInsight.result");
    ASSERT_TRUE(result);
    EXPECT_EQ(find<CapsuleBadge>(*view, "aiInsight.severity")->spec().text, QStringLiteral("WARNING"));
    EXPECT_EQ(paragraphs(find(*view, "aiInsight.paragraphs")),
              (QStringList { QStringLiteral("It is indexing."), QStringLiteral("It will settle.") }));
    QWidget* actions = find(*view, "aiInsight.actions");
    ASSERT_TRUE(actions);
    QStringList texts;
    for (QLabel* label : actions->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_EQ(texts, (QStringList { "Recommended Actions", "Quit the indexer", "It holds most of the CPU.", "Wait",
                                    "Indexing ends on its own." }));
    // The allowance shown follows the latest reply.
    EXPECT_EQ(meter->shownQuota()->remaining, 16);
}

TEST_F(AIInsightWindowViewTest, UsedUpAllowanceDisablesDiagnoseAndFailuresOfferTryAgain)
{
    server.enqueue(ScriptedResponse::json(200, answer("A text editor.", "Edits.", "nominal", 5, 5)));
    auto view = make(live(InsightMetricType::processRAM(QStringLiteral("editor"))));
    view->show();
    ASSERT_TRUE(settle(*view));
    auto* diagnose = find<QPushButton>(*view, "aiInsight.diagnoseButton");
    ASSERT_TRUE(diagnose);
    EXPECT_EQ(diagnose->text(), QStringLiteral("Diagnose now (1 of 0 left)"));
    EXPECT_FALSE(diagnose->isEnabled());
    EXPECT_FALSE(find(*view, "aiInsight.usedUpNote")->isHidden());
    EXPECT_FALSE(find(*view, "aiInsight.manageProcess")->isHidden());

    quotaStore.storedQuota = std::optional<AIQuota>(); // a fresh month for the next window
    server.enqueue(ScriptedResponse::json(503, QJsonObject { { "error", "Busy right now" } }));
    server.enqueue(ScriptedResponse::json(200, answer("Fine.", "All quiet.", "notice")));
    auto system = make(live(InsightMetricType::systemDiagnosis(), std::nullopt));
    system->show();
    ASSERT_TRUE(settle(*system));
    ASSERT_TRUE(find(*system, "aiInsight.error"));
    EXPECT_EQ(find<QLabel>(*system, "aiInsight.message")->text(), QStringLiteral("Busy right now"));
    EXPECT_TRUE(find(*system, "aiInsight.manageProcess")->isHidden());
    QTest::mouseClick(find<QPushButton>(*system, "aiInsight.tryAgain"), Qt::LeftButton);
    ASSERT_TRUE(settle(*system));
    EXPECT_TRUE(find(*system, "aiInsight.result"));
    EXPECT_EQ(find<CapsuleBadge>(*system, "aiInsight.severity")->spec().text, QStringLiteral("NOTICE"));
}

TEST_F(AIInsightWindowViewTest, RawHtmlAndImagesInAReplyStayInertText)
{
    const QByteArray image = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/tracker.png";
    const QString detailed = QStringLiteral("<img src=\"") + QString::fromLatin1(image)
        + QStringLiteral("\"> and <b>bold</b> <script>x()</script>\n\n![pic](") + QString::fromLatin1(image)
        + QStringLiteral(") [link](https://example.invalid/)");
    server.enqueue(ScriptedResponse::json(200, answer("S.", detailed.toUtf8().constData(), "critical")));
    auto view = make(live(InsightMetricType::systemThermal(QStringLiteral("Serious"))));
    view->show();
    ASSERT_TRUE(settle(*view));
    const QStringList texts = paragraphs(find(*view, "aiInsight.paragraphs"));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("<b>bold</b>"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("<img src="))) << texts[0].toStdString();
    view->grab(); // paint it: nothing may be fetched
    LocalHttpServer::waitUntil([] { return false; }, 200);
    for (const auto& request : server.requests())
        EXPECT_FALSE(request.target.contains("tracker")) << request.target.toStdString();
    EXPECT_EQ(find<CapsuleBadge>(*view, "aiInsight.severity")->spec().text, QStringLiteral("CRITICAL"));
}

TEST_F(AIInsightWindowViewTest, Pictures)
{
    struct Shot {
        const char* name;
        SelectedInsight insight;
        std::optional<ScriptedResponse> reply;
    };
    monitor.cpuUsage = 63.0;
    monitor.ramTotal = 16.0 * 1073741824.0;
    monitor.ramFree = 6.0 * 1073741824.0;
    monitor.batteryPercentage = std::optional<int>(76);
    const Shot shots[] = {
        { "ai-insight-loading", live(InsightMetricType::systemDiagnosis(), std::nullopt),
          ScriptedResponse::hanging() },
        { "ai-insight-identity", live(InsightMetricType::processCPU(QStringLiteral("mds_stores")), "38.5%"),
          ScriptedResponse::json(200, QJsonObject { { "ok", true },
                                                    { "severity", "nominal" },
                                                    { "summary", "The indexer that keeps search up to date." },
                                                    { "detailed", "It reads new and changed files and records their "
                                                                  "contents so that search finds them.\n\nIt runs "
                                                                  "**in the background** and slows down when you work." },
                                                    { "cache_status", "shared_cache_hit" },
                                                    { "ai_usage", QJsonObject { { "used", 13 }, { "limit", 20 } } } }) },
        { "ai-insight-result", live(InsightMetricType::systemDiagnosis(), std::nullopt),
          ScriptedResponse::json(200, withActions(answer("Busy.",
                                                         "The CPU is busy with **indexing** after an update.\n\n"
                                                         "Memory is fine: `6 GB` are free.",
                                                         "warning", 17, 20))) },
        { "ai-insight-allowance-used",
          SelectedInsight(InsightMetricType::processRAM(QStringLiteral("browser")), QStringLiteral("31.2%"),
                          InsightContextMode::historicalSnapshot, QStringLiteral("RAM 31.2% at 14:05")),
          ScriptedResponse::json(429, QJsonObject { { "error", "You have used all 20 AI explanations this month." },
                                                    { "ai_usage", QJsonObject { { "used", 20 }, { "limit", 20 } } } }) },
        { "ai-insight-error", live(InsightMetricType::systemMemoryPressure(QStringLiteral("Warning"))),
          ScriptedResponse::json(500, QJsonObject { { "error", "The service is not available right now." } }) },
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        quotaStore.storedQuota = std::optional<AIQuota>();
        if (shot.reply)
            server.enqueue(*shot.reply);
        auto view = make(shot.insight);
        view->show();
        if (QString::fromLatin1(shot.name).endsWith(QLatin1String("loading"))) {
            ASSERT_TRUE(server.waitForRequests(server.requestCount() + 1));
            for (auto* dots : view->findChildren<LoaderDots*>())
                dots->setElapsedForTesting(0.3);
        } else {
            ASSERT_TRUE(settle(*view));
        }
        testsupport::renderPicture(view.get(), QString::fromLatin1(shot.name), QSize(900, 700));
    }
}
