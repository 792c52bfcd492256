#include "platform/linux/LinuxStatusItem.h"
#include "platform/linux/StatusItemWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(LinuxStatusItemTest, SitsAtTheTopRightAndKeepsItsRightEdge)
{
    LinuxStatusItem item;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect bounds = screen->geometry();
    item.setLength(120.4);
    QRectF rect = item.screenRect();
    EXPECT_EQ(rect.top(), bounds.top());
    EXPECT_EQ(rect.height(), item.thickness());
    EXPECT_EQ(rect.width(), 121);
    const double right = rect.right();
    EXPECT_GT(right, bounds.right() - 20);
    item.setLength(300);
    rect = item.screenRect();
    EXPECT_EQ(rect.width(), 300);
    EXPECT_EQ(rect.right(), right);
}

TEST(LinuxStatusItemTest, ReportsClicksAndHover)
{
    LinuxStatusItem item;
    item.setLength(100);
    QSignalSpy clicks(&item, &StatusItem::clicked);
    QSignalSpy entered(&item, &StatusItem::hoverEntered);
    QSignalSpy exited(&item, &StatusItem::hoverExited);
    StatusItemWindow* window = item.window();

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(window, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(exited.count(), 1);

    auto release = [&](Qt::MouseButton button, QPointF at) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), button, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    release(Qt::LeftButton, QPointF(10, 10));
    release(Qt::RightButton, QPointF(10, 10));
    release(Qt::MiddleButton, QPointF(10, 10));
    // Released after dragging off the item: no click.
    release(Qt::LeftButton, QPointF(10, 200));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).value<StatusItem::Click>(), StatusItem::Click::left);
    EXPECT_EQ(clicks.at(1).at(0).value<StatusItem::Click>(), StatusItem::Click::right);
}

TEST(LinuxStatusItemTest, FadeEndsOnceFromTheEventLoop)
{
    LinuxStatusItem item;
    int finished = 0;
    item.animateAlpha(0.0, 0.02, StatusItem::Timing::easeIn, [&] { ++finished; });
    EXPECT_EQ(finished, 0);
    QElapsedTimer timer;
    timer.start();
    while (finished == 0 && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(item.alpha(), 0.0);

    // A fade cut short by setting the alpha still reports its end.
    item.animateAlpha(1.0, 10.0, StatusItem::Timing::easeOut, [&] { ++finished; });
    item.setAlpha(0.5);
    EXPECT_EQ(finished, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(item.alpha(), 0.5);
}

} // namespace

namespace {

TEST(LinuxStatusItemTest, ShowsEachNewTitleAndChromeWithinTheTurnOfTheEventLoop)
{
    LinuxStatusItem item;
    StatusItemWindow* window = item.window();
    const auto titleOf = [](QColor color) {
        QImage image(40, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    };
    const auto shown = [&] {
        // The pixel in the middle of the title, and one of the chrome at the left end.
        const QImage grab = window->screen()->grabWindow(window->winId()).toImage();
        return std::pair(grab.pixelColor(grab.width() / 2, grab.height() / 2).rgb(),
                         grab.pixelColor(3, grab.height() / 2).rgb());
    };
    StatusItem::Chrome chrome;
    chrome.background = Qt::white;
    chrome.cornerRadius = 4;
    item.setChrome(chrome);
    item.setTitle(titleOf(Qt::red), QStringLiteral("a"), 40);
    item.setLength(60);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isExposed());
    EXPECT_EQ(shown(), std::pair(QColor(Qt::red).rgb(), QColor(Qt::white).rgb()));

    // A new title and chrome at the same width: no resize, no expose.
    item.setTitle(titleOf(Qt::blue), QStringLiteral("b"), 40);
    chrome.background = Qt::green;
    item.setChrome(chrome);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), std::pair(QColor(Qt::blue).rgb(), QColor(Qt::green).rgb()));

    // Back to a width drawn before.
    item.setLength(90);
    QCoreApplication::processEvents();
    item.setLength(60);
    item.setTitle(titleOf(Qt::red), QStringLiteral("a"), 40);
    chrome.background = Qt::white;
    item.setChrome(chrome);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), std::pair(QColor(Qt::red).rgb(), QColor(Qt::white).rgb()));
}

} // namespace
