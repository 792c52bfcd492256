// A message shown in place of a page's content is heard: with the page's
// first keyboard stop, and told where it comes while the keyboard is
// elsewhere or changes while the page is shown: once, as it is when told,
// in the order of the screen.
#include "support/AccessibleEventLog.h"
#include "views/kit/AccessibleElement.h"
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
using testsupport::letReadersPresent;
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

namespace {

// A window with a sidebar button that keeps the keyboard and a stack of
// pages, each with its message and its own stop.
struct SectionsWindow {
    QWidget window;
    QPushButton* sidebar = nullptr;
    QStackedWidget* stack = nullptr;
    QLabel* overview = nullptr;

    SectionsWindow()
    {
        window.resize(300, 200);
        auto* column = new QVBoxLayout(&window);
        sidebar = new QPushButton(QStringLiteral("Sections"));
        column->addWidget(sidebar);
        stack = new QStackedWidget;
        column->addWidget(stack);
        overview = new QLabel(QStringLiteral("Overview"));
        stack->addWidget(overview);
    }
    // A page whose stop is a Refresh button.
    PageMessage* addPage(const QString& text, QWidget** page = nullptr)
    {
        auto* added = new QWidget;
        auto* refresh = new QPushButton(QStringLiteral("Refresh"), added);
        stack->addWidget(added);
        auto* reading = new PageMessage(added, refresh);
        if (!text.isEmpty())
            reading->setTexts({ text });
        if (page)
            *page = added;
        return reading;
    }
    bool open()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        sidebar->setFocus();
        return true;
    }
    QStringList told() { return shownAnnouncements(&window); }
    // Waits until `count` announcements were made; what came beyond them is
    // seen by the caller's comparison.
    bool waitForTold(qsizetype count) { return QTest::qWaitFor([&] { return told().size() >= count; }, 5000); }
};

// A pane readers present by its name, as a process's details are.
class NamedPane final : public QWidget, public AccessibleElement {
public:
    explicit NamedPane(const QString& name) : m_name(name) {}
    QAccessible::Role accessibleRole() const override { return QAccessible::Pane; }
    QString accessibleText() const override { return m_name; }
    bool accessibleCombinesChildren() const override { return false; }

private:
    QString m_name;
};

} // namespace

TEST(PageMessageTest, AMessageIsToldWhereItComesOrChangesWhileTheKeyboardIsElsewhere)
{
    SectionsWindow sections;
    QWidget* page = nullptr;
    PageMessage* reading = sections.addPage(QStringLiteral("No sessions recorded yet"), &page);
    ASSERT_TRUE(sections.open());

    AccessibleEventLog reader;
    // The page comes while the keyboard stays in the sidebar.
    sections.stack->setCurrentWidget(page);
    ASSERT_TRUE(sections.waitForTold(1));
    EXPECT_EQ(sections.told(), QStringList { QStringLiteral("No sessions recorded yet.") });

    // The same message again says nothing; a new one is told.
    reading->setTexts({ QStringLiteral("No sessions recorded yet") });
    reading->setTexts({ QStringLiteral("History is not being kept") });
    ASSERT_TRUE(sections.waitForTold(2));
    EXPECT_EQ(sections.told(),
              (QStringList { QStringLiteral("No sessions recorded yet."), QStringLiteral("History is not being kept.") }));

    // Hidden, the page says nothing; coming back, it says its message again.
    sections.stack->setCurrentWidget(sections.overview);
    reading->setTexts({ QStringLiteral("No sessions recorded yet") });
    sections.stack->setCurrentWidget(page);
    ASSERT_TRUE(sections.waitForTold(3));
    EXPECT_EQ(sections.told().mid(2), QStringList { QStringLiteral("No sessions recorded yet.") });

    // Hidden pages of a stack are not offered to readers.
    QAccessibleInterface* stackElement = QAccessible::queryAccessibleInterface(sections.stack);
    ASSERT_TRUE(stackElement);
    ASSERT_EQ(stackElement->childCount(), 1);
    EXPECT_EQ(stackElement->child(0)->object(), page);
    EXPECT_EQ(stackElement->indexOfChild(QAccessible::queryAccessibleInterface(page)), 0);
    EXPECT_EQ(stackElement->indexOfChild(QAccessible::queryAccessibleInterface(sections.overview)), -1);
}

// A message is told as it is when it is told: one that was replaced before
// its time came (the wait, then a failure) is never told, and one that went
// and came back is told again.
TEST(PageMessageTest, OnlyTheMessageAsItIsWhenToldIsToldAndOnce)
{
    SectionsWindow sections;
    QWidget* page = nullptr;
    PageMessage* reading = sections.addPage(QStringLiteral("Analyzing process behavior..."), &page);
    ASSERT_TRUE(sections.open());

    AccessibleEventLog reader;
    sections.stack->setCurrentWidget(page);
    reading->setTexts({ QStringLiteral("Couldn't fetch explanation."), QStringLiteral("Invalid server endpoint") });
    ASSERT_TRUE(sections.waitForTold(1));
    const QString failed = QStringLiteral("Couldn't fetch explanation. Invalid server endpoint.");
    EXPECT_EQ(sections.told(), QStringList { failed });

    // Changes that come quickly one after the other: the last is told.
    reading->setTexts({ QStringLiteral("Analyzing process behavior...") });
    reading->setTexts({});
    reading->setTexts({ QStringLiteral("Couldn't fetch explanation."), QStringLiteral("Invalid server endpoint") });
    ASSERT_TRUE(sections.waitForTold(2));
    EXPECT_EQ(sections.told(), (QStringList { failed, failed }));
    // The content came meanwhile: nothing is told of it.
    reading->setTexts({ QStringLiteral("Analyzing process behavior...") });
    reading->setTexts({});
    reading->setTexts({ QStringLiteral("Nothing found") });
    ASSERT_TRUE(sections.waitForTold(3));
    EXPECT_EQ(sections.told(), (QStringList { failed, failed, QStringLiteral("Nothing found.") }));
}

// Passing through a sidebar's sections tells nothing of those merely
// passed: a page's message is told once the keyboard rests on its section,
// and only while that page is still the one shown.
TEST(PageMessageTest, ASectionMerelyPassedTellsNothing)
{
    SectionsWindow sections;
    QWidget* incidents = nullptr;
    QWidget* history = nullptr;
    QWidget* sessions = nullptr;
    PageMessage* incidentsReading = sections.addPage({}, &incidents);
    sections.addPage(QStringLiteral("Not enough historical data"), &history);
    sections.addPage(QStringLiteral("No sessions recorded yet"), &sessions);
    ASSERT_TRUE(sections.open());

    AccessibleEventLog reader;
    // Down, Down: Incidents comes, its load answers, and History follows.
    sections.stack->setCurrentWidget(incidents);
    incidentsReading->setTexts({ QStringLiteral("No sustained slowdowns recorded") });
    QCoreApplication::processEvents();
    sections.stack->setCurrentWidget(history);
    ASSERT_TRUE(sections.waitForTold(1));
    EXPECT_EQ(sections.told(), QStringList { QStringLiteral("Not enough historical data.") });

    // Passing through one with its message ready, to one without.
    sections.stack->setCurrentWidget(sessions);
    QCoreApplication::processEvents();
    sections.stack->setCurrentWidget(sections.overview);
    sections.stack->setCurrentWidget(incidents);
    ASSERT_TRUE(sections.waitForTold(2));
    EXPECT_EQ(sections.told().mid(1), QStringList { QStringLiteral("No sustained slowdowns recorded.") });
}

// A message the keyboard's arrival says is not told again: the arrival on
// the stop, as a window opens with the keyboard there, or in a named pane
// that holds the page (readers present it with the texts it shows), also
// where the message changes while readers still present the arrival. What
// comes once they have presented it is told.
TEST(PageMessageTest, AMessageTheKeyboardsArrivalSaysIsNotToldAgain)
{
    AccessibleEventLog reader;
    {
        // A window that opens with the keyboard on the stop, its message there
        // before the window is active, or coming just after.
        for (const bool late : { false, true }) {
            QWidget window;
            window.resize(300, 200);
            auto* column = new QVBoxLayout(&window);
            auto* controls = new QPushButton(QStringLiteral("Alert controls"));
            column->addWidget(controls);
            auto* list = new QLabel(QStringLiteral("Incidents"));
            column->addWidget(list);
            auto* reading = new PageMessage(&window, controls);
            controls->setFocus();
            if (!late)
                reading->setTexts({ QStringLiteral("No sustained slowdowns recorded") });
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            if (late)
                reading->setTexts({ QStringLiteral("No sustained slowdowns recorded") });
            ASSERT_EQ(QApplication::focusWidget(), controls);
            EXPECT_EQ(heardOnArrival(controls), QStringLiteral("Alert controls No sustained slowdowns recorded."));
            // Presented, the window tells what changes: that alone.
            letReadersPresent(PageMessage::kWindowPresentingMs);
            reading->setTexts({ QStringLiteral("No incidents match these filters") });
            ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&window).isEmpty(); }, 5000));
            EXPECT_EQ(shownAnnouncements(&window), QStringList { QStringLiteral("No incidents match these filters.") })
                << (late ? "late" : "early");
        }
    }

    // A process's page: the keyboard goes from the table to the way back,
    // in the named pane that holds the page, which shows the wait; the
    // failure comes at once.
    QWidget window;
    window.resize(400, 300);
    auto* column = new QVBoxLayout(&window);
    auto* table = new QPushButton(QStringLiteral("Processes"));
    column->addWidget(table);
    auto* pane = new NamedPane(QStringLiteral("compiler, process details"));
    column->addWidget(pane);
    auto* paneColumn = new QVBoxLayout(pane);
    auto* back = new QPushButton(QStringLiteral("All Processes"));
    paneColumn->addWidget(back);
    auto* page = new QWidget;
    auto* details = new QPushButton(QStringLiteral("Process details"), page);
    paneColumn->addWidget(page);
    pane->hide();
    ASSERT_EQ(QAccessible::queryAccessibleInterface(pane)->role(), QAccessible::Pane);
    auto* reading = new PageMessage(page, details);
    reading->setTexts({ QStringLiteral("Analyzing process behavior...") });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    letReadersPresent(PageMessage::kWindowPresentingMs);

    pane->show();
    back->setFocus(Qt::OtherFocusReason);
    reading->setTexts({ QStringLiteral("Couldn't fetch explanation."), QStringLiteral("Allowance used") });
    // Once readers have presented it, what changes is told: that alone.
    letReadersPresent(PageMessage::kRestMs);
    reading->setTexts({ QStringLiteral("Analyzing process behavior...") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&window).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&window), QStringList { QStringLiteral("Analyzing process behavior...") });
}

TEST(PageMessageTest, APageThatTakesTheKeyboardAsItComesIsReadFromItsStopAlone)
{
    SectionsWindow sections;
    QWidget* page = nullptr;
    sections.addPage(QStringLiteral("Not enough history yet"), &page);
    auto* refresh = page->findChild<QPushButton*>();
    ASSERT_TRUE(sections.open());

    AccessibleEventLog reader;
    sections.stack->setCurrentWidget(page);
    refresh->setFocus();
    // A later message of another page tells when this one would have been
    // told: the stop is what read it.
    QWidget* other = nullptr;
    PageMessage* otherReading = sections.addPage({}, &other);
    letReadersPresent(PageMessage::kRestMs);
    sections.sidebar->setFocus();
    sections.stack->setCurrentWidget(other);
    otherReading->setTexts({ QStringLiteral("No sessions recorded yet") });
    ASSERT_TRUE(sections.waitForTold(1));
    EXPECT_EQ(sections.told(), QStringList { QStringLiteral("No sessions recorded yet.") });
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
    letReadersPresent(PageMessage::kRestMs);
    EXPECT_TRUE(shownAnnouncements(&window).isEmpty());

    // Active, it tells the message once, after the keyboard went where it goes.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&window).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&window), QStringList { QStringLiteral("History is not being kept.") });
}

// Readers that connect while a page shows its message (the program started
// with its window, a reader started while it runs) are told it, and where the
// keyboard is.
TEST(PageMessageTest, AReaderThatConnectsIsToldWhatThePageShows)
{
    SectionsWindow sections;
    QWidget* page = nullptr;
    sections.addPage(QStringLiteral("No sessions recorded yet"), &page);
    sections.stack->setCurrentWidget(page);
    ASSERT_TRUE(sections.open());
    AccessibleEventLog reader;
    QAccessible::setActive(true);
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    ASSERT_TRUE(sections.waitForTold(1));
    EXPECT_EQ(sections.told(), QStringList { QStringLiteral("No sessions recorded yet.") });
    // Where the keyboard is, too: a reader that starts presents no more than
    // the window and the widget that has the keyboard.
    ASSERT_TRUE(reader.lastFocus());
    EXPECT_EQ(reader.lastFocus()->object, sections.sidebar);

    // A reader that begins to listen later (one started after another, or
    // again) hears it all the same: what was told before reached no one.
    reader.clear();
    QAccessible::setActive(false);
    QAccessible::setActive(true);
    ASSERT_TRUE(sections.waitForTold(2));
    EXPECT_EQ(sections.told().last(), QStringLiteral("No sessions recorded yet."));
    ASSERT_TRUE(reader.lastFocus());
    EXPECT_EQ(reader.lastFocus()->object, sections.sidebar);
}

// Messages of one window that are due together (the cards of a page as it
// comes) are told together, as one, in the order of the screen; one after a
// card that is still loading waits for it, and is told all the same when
// that card's load takes long.
TEST(PageMessageTest, MessagesOfOneWindowAreToldTogetherInTheOrderOfTheScreen)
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&window).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&window), QStringList { QStringLiteral("Left. Right. Below.") });
}

TEST(PageMessageTest, AMessageAfterACardStillLoadingWaitsForIt)
{
    // A title line above two cards: the left one loads, the right one has
    // its message at once.
    for (const bool leftAnswers : { true, false }) {
        QWidget window;
        window.resize(400, 300);
        auto* grid = new QGridLayout(&window);
        auto* keyboard = new QPushButton(QStringLiteral("Sections"));
        grid->addWidget(keyboard, 0, 2);
        const auto card = [&](int row, int column, const QString& text) {
            auto* page = new QWidget;
            auto* link = new QPushButton(QStringLiteral("Open"), page);
            grid->addWidget(page, row, column);
            auto* reading = new PageMessage(page, link);
            reading->setTexts({ text });
            return reading;
        };
        card(0, 0, QStringLiteral("Overview"));
        PageMessage* left = card(1, 0, {});
        left->setLoading(true);
        card(1, 1, QStringLiteral("No recorded slowdowns"));
        AccessibleEventLog reader;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        keyboard->setFocus();
        // The title is told when its time comes; the right card waits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&window).isEmpty(); }, 5000));
        EXPECT_EQ(shownAnnouncements(&window), QStringList { QStringLiteral("Overview.") });
        if (leftAnswers) {
            left->setTexts({ QStringLiteral("Building a trustworthy baseline") });
            left->setLoading(false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shownAnnouncements(&window).size() >= 2; }, 5000));
            EXPECT_EQ(shownAnnouncements(&window),
                      (QStringList { QStringLiteral("Overview."),
                                     QStringLiteral("Building a trustworthy baseline. No recorded slowdowns.") }));
        } else {
            // Its load does not answer: the right card is told all the same.
            ASSERT_TRUE(QTest::qWaitFor([&] { return shownAnnouncements(&window).size() >= 2; }, 10000));
            EXPECT_EQ(shownAnnouncements(&window),
                      (QStringList { QStringLiteral("Overview."), QStringLiteral("No recorded slowdowns.") }));
        }
    }
}
