/*
 * Tests the alert banner: which action buttons show for the callbacks given, how tool tips and
 * markup are shown, how a leaving banner takes no click, and how its fill and height follow
 * colour, appearance, width and wrapped text. Each test builds a Content, hands it to a banner,
 * and drives it through setContent, leave or a resize. The buttons and labels are found by object
 * name, so those names must stay as they are.
 */
#include "app/AppAppearance.h"
#include "views/kit/PillButton.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/SmartAlertBanner.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The first content has only onDismiss. Stop and detail stay hidden even though detailTitle is
// set, so a button shows only when its callback is given.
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
    // WA_DontShowOnScreen lets show() make the widgets visible for isVisible checks without
    // mapping a real window.
    auto* banner = new SmartAlertBanner(content, &window);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(380, 80);
    window.show();
    banner->resize(380, banner->sizeHint().height());
    auto* stop = banner->findChild<PillButton*>("smartAlertBanner.stop");
    auto* detail = banner->findChild<PillButton*>("smartAlertBanner.detail");
    auto* dismiss = banner->findChild<PillButton*>("smartAlertBanner.dismiss");
    // ASSERT ends the test if any object-name lookup fails, so the calls below never go through a
    // null pointer.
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
    // setContent on the same banner works out the button visibility again, and the buttons found
    // earlier are still the ones shown.
    banner->setContent(content);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(stop->toolTip(), QStringLiteral("Stop process"));
    EXPECT_EQ(detail->toolTip(), QStringLiteral("View details"));
    EXPECT_EQ(detail->text(), QStringLiteral("Explain"));

    // Each click should run only its own callback, once: the three counters each end at 1.
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::mouseClick(detail, Qt::LeftButton);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(dismissals, 1);

    content.stopHelp = QStringLiteral("Stop <b>cc1plus</b>");
    banner->setContent(content);
    // A stopHelp holding markup replaces the default tip and is escaped inside <qt>, so the tags
    // show as text.
    EXPECT_EQ(stop->toolTip(), QStringLiteral("<qt>Stop &lt;b&gt;cc1plus&lt;/b&gt;</qt>")); // escaped in the tool tip
}

// A leaving banner takes no click, by pointer or keyboard, and the pointer
// goes through it; new content makes it take clicks again.
TEST(SmartAlertBannerTest, LeavingBannerTakesNoClickUntilNewContent)
{
    // One counter is shared by all three callbacks, so any click that gets through shows as a
    // nonzero count.
    int runs = 0;
    SmartAlertBanner::Content content;
    content.title = QStringLiteral("High CPU detected");
    content.message = QStringLiteral("cc1plus has used 95% CPU.");
    content.detailTitle = QStringLiteral("View");
    content.onStop = [&] { ++runs; };
    content.onView = [&] { ++runs; };
    content.onDismiss = [&] { ++runs; };

    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* column = new QVBoxLayout(&window);
    auto* banner = new SmartAlertBanner(content, &window);
    column->addWidget(banner);
    window.resize(380, 80);
    window.show();
    // Processing events lets the layout give the banner its geometry before button positions are
    // mapped to the window.
    QCoreApplication::processEvents();
    const char* names[] = { "smartAlertBanner.stop", "smartAlertBanner.detail", "smartAlertBanner.dismiss" };

    banner->leave();
    EXPECT_TRUE(banner->isLeaving());
    for (const char* name : names) {
        auto* button = banner->findChild<PillButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        // The mouse click and click() are both tried, so neither the pointer path nor the
        // programmatic path may reach a callback.
        button->click();
        // What lies under the pointer is no longer the button.
        const QPoint at = button->mapTo(&window, button->rect().center());
        QWidget* under = window.childAt(at);
        // If childAt finds neither the button nor a descendant of it, the pointer passes through
        // the leaving banner.
        EXPECT_TRUE(under != button && !(under && button->isAncestorOf(under))) << name;
    }
    EXPECT_EQ(runs, 0);

    banner->setContent(content);
    EXPECT_FALSE(banner->isLeaving());
    for (const char* name : names) {
        auto* button = banner->findChild<PillButton*>(QString::fromLatin1(name));
        QTest::mouseClick(button, Qt::LeftButton);
        const QPoint at = button->mapTo(&window, button->rect().center());
        QWidget* under = window.childAt(at);
        EXPECT_TRUE(under == button || button->isAncestorOf(under)) << name;
    }
    // After new content, each of the three clicks runs one callback: 3.
    EXPECT_EQ(runs, 3);
}

// The kept surface follows the banner's colour, the appearance and the size.
TEST(SmartAlertBannerTest, SurfaceFollowsColourAppearanceAndSize)
{
    SmartAlertBanner::Content content;
    content.title = QStringLiteral("Memory is tight");
    content.color = NamedColor::Red;
    SmartAlertBanner banner(content);
    banner.setAttribute(Qt::WA_DontShowOnScreen);
    banner.setPalette(AppAppearance::palette(false));
    banner.resize(320, 60);
    banner.show();

    // A pixel of the fill, away from texts and buttons, over white.
    const auto fillAt = [&](QPoint point) {
        // A fresh white image on each call keeps an earlier render from showing through.
        QImage image(banner.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // Passing only DrawWindowBackground, without DrawChildren, leaves out the texts and
        // buttons, so just the fill is sampled.
        banner.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image.pixelColor(point);
    };
    const QColor red = fillAt(QPoint(160, 3));
    // The margin of 10 checks that red clearly dominates, not just a near-equal blend with the
    // white beneath.
    EXPECT_GT(red.red(), red.blue() + 10);

    content.color = NamedColor::Blue;
    banner.setContent(content);
    const QColor blue = fillAt(QPoint(160, 3));
    EXPECT_GT(blue.blue(), blue.red() + 10);

    banner.setPalette(AppAppearance::palette(true));
    // Switching to the dark palette must change the fill, not keep the blue of the light one.
    EXPECT_NE(fillAt(QPoint(160, 3)), blue);

    // Grown wider: the new right edge is filled, not left blank.
    banner.resize(400, 60);
    // x = 390 lies past the old width of 320 and inside the new width of 400.
    const QColor grown = fillAt(QPoint(390, 30));
    EXPECT_NE(grown, QColor(Qt::white));
}

// In a column, a message that wraps gets the height of its lines.
TEST(SmartAlertBannerTest, WrappedMessageGetsItsHeight)
{
    SmartAlertBanner::Content content;
    content.title = QStringLiteral("cc1plus is using a lot of CPU");
    content.message = QStringLiteral("It has kept 3 cores busy for the last two minutes. The fans may spin up.");
    // With all three actions set, the buttons take their share of the 372-wide row, so the message
    // wraps to two lines.
    content.onStop = [] {};
    content.detailTitle = QStringLiteral("Explain");
    content.onView = [] {};
    content.onDismiss = [] {};
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* banner = new SmartAlertBanner(content);
    layout->addWidget(banner);
    // The stretch takes the spare height, so the banner gets its height for width and not the
    // whole column.
    layout->addStretch();
    column.setAttribute(Qt::WA_DontShowOnScreen);
    column.resize(372, 200);
    column.show();

    auto* message = banner->findChild<ShrinkToFitLabel*>("smartAlertBanner.message");
    ASSERT_EQ(message->currentFit().lines.size(), 2);
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_EQ(banner->height(), banner->heightForWidth(banner->width()));
}
