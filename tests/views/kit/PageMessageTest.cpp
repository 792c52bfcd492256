// A message shown in place of a page's content is heard: with the page's
// first keyboard stop, and at once where it comes while the keyboard is
// elsewhere or changes while the page is shown.
#include "support/AccessibleEventLog.h"
#include "views/kit/PageMessage.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::AccessibleEventLog;
using testsupport::heardOnArrival;
using testsupport::shownAnnouncements;

TEST(PageMessageTest, TextsReadAsSentencesInTheirOrder)
{
    const struct {
        QStringList texts;
        QString read;
    } cases[] = {
        { {}, {} },
        { { QStringLiteral("No sessions recorded yet"), QStringLiteral("Start a recording.") },
          QStringLiteral("No sessions recorded yet. Start a recording.") },
        { { QStringLiteral("0 sessions"), QString(), QStringLiteral("Nothing found?") },
          QStringLiteral("0 sessions. Nothing found?") },
        { { QStringLiteral("  RAM/\u2060Disk\n  history ") }, QStringLiteral("RAM/Disk history.") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageMessage::sentences(c.texts), c.read) << c.texts.join(QLatin1Char('|')).toStdString();
}

TEST(PageMessageTest, TheFirstStopSaysTheMessageAfterItsOwnDescription)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"));
    refresh->setAccessibleDescription(QStringLiteral("Reloads the list."));
    column->addWidget(refresh);
    auto* reading = new PageMessage(&page, refresh);

    reading->setTexts({ QStringLiteral("No sessions recorded yet"), QStringLiteral("Start a recording") });
    EXPECT_EQ(heardOnArrival(refresh),
              QStringLiteral("Refresh Reloads the list. No sessions recorded yet. Start a recording."));
    // Content again: the stop reads as it did.
    reading->setTexts({});
    EXPECT_EQ(heardOnArrival(refresh), QStringLiteral("Refresh Reloads the list."));

    // Another first stop takes the message; the old one has its own back.
    reading->setTexts({ QStringLiteral("Nothing found") });
    auto* search = new QPushButton(QStringLiteral("Search"));
    column->addWidget(search);
    reading->setFirstStop(search);
    EXPECT_EQ(heardOnArrival(search), QStringLiteral("Search Nothing found."));
    EXPECT_EQ(heardOnArrival(refresh), QStringLiteral("Refresh Reloads the list."));

    // A stop described by its tool tip alone keeps it before the message.
    auto* export_ = new QPushButton(QStringLiteral("Export"));
    export_->setToolTip(QStringLiteral("Export CSV (Ctrl+E)"));
    column->addWidget(export_);
    reading->setFirstStop(export_);
    EXPECT_EQ(heardOnArrival(export_), QStringLiteral("Export Export CSV (Ctrl+E) Nothing found."));
    reading->setTexts({});
    EXPECT_EQ(heardOnArrival(export_), QStringLiteral("Export Export CSV (Ctrl+E)"));
    // One that only repeats the name is left out.
    export_->setToolTip(QStringLiteral("Export"));
    reading->setTexts({ QStringLiteral("Nothing found") });
    EXPECT_EQ(heardOnArrival(export_), QStringLiteral("Export Nothing found."));
}

TEST(PageMessageTest, AMessageIsToldWhereItComesOrChangesWhileTheKeyboardIsElsewhere)
{
    QWidget window;
    window.resize(300, 200);
    auto* column = new QVBoxLayout(&window);
    auto* sidebar = new QPushButton(QStringLiteral("Sessions"));
    column->addWidget(sidebar);
    auto* stack = new QStackedWidget;
    column->addWidget(stack);
    auto* other = new QLabel(QStringLiteral("Overview"));
    stack->addWidget(other);
    auto* page = new QWidget;
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), page);
    stack->addWidget(page);
    auto* reading = new PageMessage(page, refresh);
    reading->setTexts({ QStringLiteral("No sessions recorded yet") });

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    sidebar->setFocus();

    AccessibleEventLog reader;
    // The page comes while the keyboard stays in the sidebar.
    stack->setCurrentWidget(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&window).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&window), QStringList { QStringLiteral("No sessions recorded yet.") });

    // The same message again says nothing; a new one is told.
    reading->setTexts({ QStringLiteral("No sessions recorded yet") });
    reading->setTexts({ QStringLiteral("History is not being kept") });
    EXPECT_EQ(shownAnnouncements(&window),
              (QStringList { QStringLiteral("No sessions recorded yet."), QStringLiteral("History is not being kept.") }));

    // Hidden, the page says nothing; coming back, it says its message again.
    stack->setCurrentWidget(other);
    reading->setTexts({ QStringLiteral("No sessions recorded yet") });
    EXPECT_EQ(shownAnnouncements(&window).size(), 2);
    stack->setCurrentWidget(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAnnouncements(&window).size() == 3; }, 5000))
        << shownAnnouncements(&window).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shownAnnouncements(&window).last(), QStringLiteral("No sessions recorded yet."));

    // Hidden pages of a stack are not offered to readers.
    QAccessibleInterface* stackElement = QAccessible::queryAccessibleInterface(stack);
    ASSERT_TRUE(stackElement);
    ASSERT_EQ(stackElement->childCount(), 1);
    EXPECT_EQ(stackElement->child(0)->object(), page);
    EXPECT_EQ(stackElement->indexOfChild(QAccessible::queryAccessibleInterface(page)), 0);
    EXPECT_EQ(stackElement->indexOfChild(QAccessible::queryAccessibleInterface(other)), -1);
}

TEST(PageMessageTest, APageThatTakesTheKeyboardAsItComesIsReadFromItsStopAlone)
{
    QWidget window;
    window.resize(300, 200);
    auto* column = new QVBoxLayout(&window);
    auto* stack = new QStackedWidget;
    column->addWidget(stack);
    auto* loading = new QLabel(QStringLiteral("Loading"));
    loading->setFocusPolicy(Qt::StrongFocus);
    stack->addWidget(loading);
    auto* page = new QWidget;
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), page);
    stack->addWidget(page);
    auto* reading = new PageMessage(page, refresh);
    reading->setTexts({ QStringLiteral("Not enough history yet") });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    loading->setFocus();

    AccessibleEventLog reader;
    stack->setCurrentWidget(page);
    refresh->setFocus();
    // One more trip through the event loop would have shown it by now; the
    // stop is what is read.
    bool told = false;
    QMetaObject::invokeMethod(&window, [&] { told = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 5000));
    EXPECT_TRUE(shownAnnouncements(&window).isEmpty());
    EXPECT_EQ(heardOnArrival(refresh), QStringLiteral("Refresh Not enough history yet."));
}

TEST(PageMessageTest, AWindowInTheBackgroundTellsItsMessageOnceItIsActive)
{
    QWidget window;
    window.resize(300, 200);
    auto* column = new QVBoxLayout(&window);
    auto* other = new QPushButton(QStringLiteral("Dashboard"));
    column->addWidget(other);
    auto* page = new QWidget;
    auto* stop = new QPushButton(QStringLiteral("Stop & Export"), page);
    column->addWidget(page);
    page->hide();
    auto* reading = new PageMessage(page, stop);
    window.show();
    QWidget front;
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));

    AccessibleEventLog reader;
    // The page comes and its message changes while the window is behind.
    page->show();
    reading->setTexts({ QStringLiteral("History is not being kept") });
    bool passed = false;
    QMetaObject::invokeMethod(&window, [&] { passed = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed; }, 5000));
    EXPECT_TRUE(shownAnnouncements(&window).isEmpty());

    // Active, it tells the message once, after the keyboard went where it goes.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&window).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&window), QStringList { QStringLiteral("History is not being kept.") });
}

TEST(PageMessageTest, MessagesThatComeWithTheirWindowAreToldInTheOrderOfTheScreen)
{
    QWidget window;
    window.resize(400, 300);
    auto* grid = new QGridLayout(&window);
    // The keyboard starts beside the cards.
    grid->addWidget(new QPushButton(QStringLiteral("Sections")), 0, 2);
    // Made right to left and bottom to top: told left to right, then below.
    const struct {
        int row, column;
        const char* text;
    } cards[] = { { 1, 0, "Below" }, { 0, 1, "Right" }, { 0, 0, "Left" } };
    for (const auto& card : cards) {
        auto* page = new QWidget;
        auto* link = new QPushButton(QStringLiteral("Open"), page);
        grid->addWidget(page, card.row, card.column);
        (new PageMessage(page, link))->setTexts({ QString::fromLatin1(card.text) });
    }
    AccessibleEventLog reader;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), QStringLiteral("Sections"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAnnouncements(&window).size() == 3; }, 5000));
    EXPECT_EQ(shownAnnouncements(&window),
              (QStringList { QStringLiteral("Left."), QStringLiteral("Right."), QStringLiteral("Below.") }));
}
