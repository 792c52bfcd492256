/*
 * Tests the AI quota meter in three parts. A table of quotas checks the presenter's static colour,
 * border, text and bar-width functions. A fixture with a fake clock and a store built on a network
 * manager then checks that the hero and compact meter views stay hidden until the store holds a
 * quota, follow each ingest, and hide again once the quota's reset time has passed. A last test
 * saves PNG pictures of both styles for three quota states, in light and dark appearance.
 */
#include "app/AppAppearance.h"
#include "common/NamedColor.h"
#include "services/AIQuotaStore.h"
#include "support/FakeClock.h"
#include "views/kit/AIQuotaMeterPresenter.h"
#include "views/kit/AIQuotaMeterView.h"

#include <QApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds a quota as the cases need it. Remaining is clamped at zero, so quota(25, 20) and quota(3,
// 0) both have remaining 0 rather than a negative count. The reset description stays unset unless
// one is given.
AIQuota quota(qint64 used, qint64 limit, std::optional<QString> resets = std::nullopt)
{
    AIQuota q;
    q.used = used;
    q.limit = limit;
    q.remaining = std::max<qint64>(0, limit - used);
    q.resetsDescription = std::move(resets);
    return q;
}

// The footnote's closing sentence. The cases expect it alone, after a reset sentence, or dropped
// once nothing is left.
const QString kFree = QStringLiteral("Only live diagnoses count. Process descriptions are shared and usually free.");

} // namespace

TEST(AIQuotaMeterPresenterTest, ColoursTextsAndBarFollowTheQuota)
{
    struct Case {
        AIQuota quota;
        NamedColor color;
        double border;
        const char* compact;
        QString footnote;
        double fillOf200;
    };
    // The expected bar widths follow the quota's share of a 200-wide track: 5 of 20 fills 50 and
    // 16 of 20 fills 160. Any nonzero use still gets 4, as with 1 of 100 and even 3 of 0, while
    // zero use gets nothing. Orange with border 0.35 begins at 4 left of 20, and all used or
    // overused turns red.
    const Case cases[] = {
        { quota(0, 0), NamedColor::Green, 0.14, "0 of 0 AI explanations left this month", kFree, 0.0 },
        { quota(3, 0), NamedColor::Green, 0.14, "0 of 0 AI explanations left this month", kFree, 4.0 },
        { quota(0, 20), NamedColor::Green, 0.14, "20 of 20 AI explanations left this month", kFree, 0.0 },
        { quota(1, 100), NamedColor::Green, 0.14, "99 of 100 AI explanations left this month", kFree, 4.0 },
        { quota(5, 20, QStringLiteral("July 1")), NamedColor::Green, 0.14, "15 of 20 AI explanations left this month",
          QStringLiteral("Resets on July 1. ") + kFree, 50.0 },
        { quota(16, 20), NamedColor::Orange, 0.35, "4 of 20 AI explanations left this month", kFree, 160.0 },
        { quota(20, 20, QStringLiteral("July 1")), NamedColor::Red, 0.35, "No AI explanations left this month",
          QStringLiteral("Resets on July 1. "), 200.0 },
        { quota(25, 20), NamedColor::Red, 0.35, "No AI explanations left this month", QString(), 200.0 },
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's used and limit, since the loop gives no other hint of
        // which case failed.
        SCOPED_TRACE(testing::Message() << c.quota.used << " of " << c.quota.limit);
        EXPECT_EQ(AIQuotaMeterPresenter::stateColor(c.quota), c.color);
        EXPECT_DOUBLE_EQ(AIQuotaMeterPresenter::borderOpacity(c.quota), c.border);
        EXPECT_EQ(AIQuotaMeterPresenter::compactText(c.quota), QString::fromUtf8(c.compact));
        EXPECT_EQ(AIQuotaMeterPresenter::footnote(c.quota), c.footnote);
        EXPECT_DOUBLE_EQ(AIQuotaMeterPresenter::fillWidth(200, c.quota), c.fillOf200);
    }
    // With 13 of 20 used, the spoken text carries the used count, the limit and the remaining 7 in
    // one sentence.
    EXPECT_EQ(AIQuotaMeterPresenter::accessibilityText(quota(13, 20)),
              QStringLiteral("AI explanations: 13 of 20 used this month, 7 remaining."));
    EXPECT_EQ(AIQuotaMeterPresenter::limitLine(quota(13, 20)), QStringLiteral("of 20 this month"));
    EXPECT_EQ(AIQuotaMeterPresenter::usedText(quota(0, 20)), QStringLiteral("0 used"));
}

class AIQuotaMeterViewTest : public ::testing::Test {
protected:
    // Fixed at mid-June; the expired-quota case below gives a resets_at of June 1, which lies
    // before this time.
    testsupport::FakeClock clock { QDateTime::fromString(QStringLiteral("2026-06-15T12:00:00Z"), Qt::ISODate) };
    QNetworkAccessManager network;
    // The store gets the fixture's network manager and an empty string; these tests fill it
    // through ingest or by setting storedQuota directly.
    AIQuotaStore store { network, QString() };
};

TEST_F(AIQuotaMeterViewTest, TakesNoSpaceWithoutAQuotaAndFollowsTheStore)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* hero = new AIQuotaMeterView(AIQuotaMeterView::Style::hero, store);
    auto* compact = new AIQuotaMeterView(AIQuotaMeterView::Style::compact, store);
    layout->addWidget(hero);
    layout->addWidget(compact);
    // Shown while the store is still empty, both meters must be hidden, so the layout gives them
    // no space.
    window.show();
    EXPECT_FALSE(hero->isVisible());
    EXPECT_FALSE(compact->isVisible());

    // The object mirrors a server reply with an ai_usage member that gives only used and limit.
    store.ingest(QJsonObject { { "ai_usage", QJsonObject { { "used", 13 }, { "limit", 20 } } } });
    // Pending events are run before visibility is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(hero->isVisible());
    EXPECT_TRUE(compact->isVisible());
    // The ingested object has no remaining field; 7 is the limit minus used, 20 - 13.
    EXPECT_EQ(hero->shownQuota()->remaining, 7);
    EXPECT_EQ(compact->accessibleName(), QStringLiteral("AI explanations: 13 of 20 used this month, 7 remaining."));
    EXPECT_GT(hero->heightForWidth(300), hero->heightForWidth(900)); // the footnote wraps on narrow cards

    // A quota whose reset time has passed counts as none.
    store.ingest(QJsonObject { { "ai_usage",
                                 QJsonObject { { "used", 2 }, { "limit", 20 }, { "resets_at", "2026-06-01T00:00:00Z" } } } });
    QCoreApplication::processEvents();
    EXPECT_FALSE(hero->isVisible());
    EXPECT_FALSE(compact->isVisible());
}

TEST_F(AIQuotaMeterViewTest, Pictures)
{
    // The pictures folder sits under the build directory named by a compile-time macro; mkpath
    // creates it when missing.
    const QString folder = QStringLiteral(CORVANTA_BINARY_DIR) + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    struct State {
        const char* name;
        AIQuota quota;
    };
    const State states[] = {
        { "plenty", quota(3, 20, QStringLiteral("July 1")) },
        { "low", quota(17, 20) },
        { "used-up", quota(20, 20, QStringLiteral("July 1")) },
    };
    for (bool dark : { false, true }) {
        // The appearance setting is global, so it is switched for each pass and set back to light
        // after the loops, leaving later tests in light.
        NamedColors::setDarkAppearance(dark);
        for (const State& state : states) {
            // The quota is stored before the views are built, so both views are created with it
            // already present.
            store.storedQuota = state.quota;
            QWidget window;
            // A fixed palette, a filled background and one named font keep the saved pictures the
            // same from run to run.
            window.setPalette(AppAppearance::palette(dark));
            window.setAutoFillBackground(true);
            window.setFont(QFont(QStringLiteral("DejaVu Sans")));
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(20, 20, 20, 20);
            layout->setSpacing(20);
            auto* hero = new AIQuotaMeterView(AIQuotaMeterView::Style::hero, store);
            auto* compact = new AIQuotaMeterView(AIQuotaMeterView::Style::compact, store);
            layout->addWidget(hero);
            layout->addWidget(compact);
            layout->addStretch();
            window.resize(420, 260);
            window.show();
            QCoreApplication::processEvents();
            // Every state here has a quota, so the hero must be visible before the window is
            // grabbed.
            ASSERT_TRUE(hero->isVisible());
            const QString file = folder + QStringLiteral("/ai-quota-meter-%1-%2.png")
                                              .arg(QString::fromUtf8(state.name), dark ? "dark" : "light");
            // save returns false when the file cannot be written, which fails the expectation.
            EXPECT_TRUE(window.grab().save(file));
        }
    }
    NamedColors::setDarkAppearance(false);
}
