#include "views/kit/PillButton.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/SmartAlertBanner.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(SmartAlertBannerTest, ActionsShowOnlyWhenGiven)
{
    int stops = 0, views = 0, dismissals = 0;
    SmartAlertBanner::Content content;
    content.title = QStringLiteral("<b>cc1plus</b> is busy");
    content.message = QStringLiteral("It has used <i>95%</i> CPU for 2 minutes.");
    content.systemImage = QStringLiteral("cpu.fill");
    content.onDismiss = [&] { ++dismissals; };
    content.detailTitle = QStringLiteral("Explain");

    QWidget window;
    auto* banner = new SmartAlertBanner(content, &window);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(380, 80);
    window.show();
    banner->resize(380, banner->sizeHint().height());
    auto* stop = banner->findChild<PillButton*>("smartAlertBanner.stop");
    auto* detail = banner->findChild<PillButton*>("smartAlertBanner.detail");
    auto* dismiss = banner->findChild<PillButton*>("smartAlertBanner.dismiss");
    ASSERT_TRUE(stop && detail && dismiss);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(detail->isVisible());
    EXPECT_TRUE(dismiss->isVisible());
    EXPECT_EQ(dismiss->toolTip(), QStringLiteral("Dismiss alert"));
    EXPECT_EQ(dismiss->accessibleName(), QStringLiteral("Dismiss alert"));

    // Title and message are shown as the characters they are.
    EXPECT_EQ(banner->findChild<ShrinkToFitLabel*>("smartAlertBanner.title")->text(), content.title);

    content.onStop = [&] { ++stops; };
    content.onView = [&] { ++views; };
    banner->setContent(content);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(stop->toolTip(), QStringLiteral("Stop process"));
    EXPECT_EQ(detail->toolTip(), QStringLiteral("View details"));
    EXPECT_EQ(detail->text(), QStringLiteral("Explain"));

    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::mouseClick(detail, Qt::LeftButton);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(dismissals, 1);

    content.stopHelp = QStringLiteral("Stop <b>cc1plus</b>");
    banner->setContent(content);
    EXPECT_EQ(stop->toolTip(), QStringLiteral("<qt>Stop &lt;b&gt;cc1plus&lt;/b&gt;</qt>")); // escaped in the tool tip
}
