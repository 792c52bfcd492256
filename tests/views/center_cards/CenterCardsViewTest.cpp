// The overview's cards as widgets: what each state shows, where clicks go,
// rows that stand in rank order across refreshes, and the pictures.
#include "CenterCardsSamples.h"
#include "monitoring/MonitorHarness.h"
#include "settings/NetworkSpeedFormatter.h"
#include "support/AccessibleEventLog.h"
#include "support/ViewPictures.h"
#include "views/center/CenterChartCard.h"
#include "views/center/CenterLinkButton.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/overview/CenterActivitySection.h"
#include "views/center/overview/CenterCardsPresenter.h"
#include "views/center/overview/CenterIncidentRow.h"
#include "views/center/overview/CenterProcessPanel.h"
#include "views/center/overview/CenterProcessRow.h"
#include "views/center/overview/CenterRecentIncidentsCard.h"
#include "views/center/overview/CenterScoreRing.h"
#include "views/center/overview/CenterTopProcessesSection.h"
#include "views/center/overview/CenterWeeklyHealthCard.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/PageMessage.h"
#include "views/kit/SparklineView.h"
#include "common/ProcessNameText.h"
#include "support/LongNames.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using centercards::incident;
using centercards::process;
using centercards::report;

// The default width passed to place(), the width fixWidth gives every card in Pictures, and the
// width of the reading tests' window.
constexpr int kCardWidth = 560;

// Newest first: an active critical CPU incident, an interrupted memory one,
// a recovered thermal one, then two older ones.
std::vector<PerformanceIncident> fiveIncidents()
{
    // Newest first, as the store answers, so a card that keeps the first three shows ids 5, 4 and
    // 3. The first three cover the three statuses: active, monitoring ended and recovered.
    return {
        incident(5, IncidentKind::cpu, IncidentSeverity::critical, false, false),
        incident(4, IncidentKind::memory, IncidentSeverity::warning, true, false),
        incident(3, IncidentKind::thermal, IncidentSeverity::warning, true, true),
        incident(2, IncidentKind::combined, IncidentSeverity::critical, true, true),
        incident(1, IncidentKind::cpu, IncidentSeverity::warning, true, true),
    };
}

template <typename T = QWidget>
T* child(const QWidget* parent, const char* name)
{
    // Looks a descendant up by object name and type. A miss is recorded as a non-fatal failure
    // naming the object, and the nullptr still goes back to the caller.
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

bool shown(const QWidget* parent, const char* name)
{
    // A missing widget counts as not shown and records no failure. isVisibleTo(parent) judges
    // visibility relative to the card, so it does not depend on whether the card's own window is
    // on screen.
    const QWidget* widget = parent->findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(parent);
}

QString text(const QWidget* parent, const char* name)
{
    const QLabel* label = child<QLabel>(parent, name);
    // An empty string when the label is missing; the failure has already been recorded by child.
    return label ? label->text() : QString();
}

// Close to a colour as drawn on the light window colour (its own alpha
// blended in).
bool sameColour(const QColor& pixel, const QColor& colour)
{
    // The wanted colour is blended over the light ControlBackground by its own alpha, and the
    // pixel counts as a match when the summed channel difference is under 40. For an opaque colour
    // the blend is the colour itself; at alpha 0.5, a channel of 200 over 100 blends to 150.
    const QColor window = ViewTheme::color(NamedColor::ControlBackground, false);
    const auto blend = [&colour](int c, int w) { return int(c * colour.alphaF() + w * (1 - colour.alphaF())); };
    return std::abs(pixel.red() - blend(colour.red(), window.red()))
        + std::abs(pixel.green() - blend(colour.green(), window.green()))
        + std::abs(pixel.blue() - blend(colour.blue(), window.blue())) < 40;
}

// Whether any pixel inside the rectangle is drawn in the colour.
bool drawsColour(const QImage& image, const QRect& rect, NamedColor colour)
{
    const QColor wanted = ViewTheme::color(colour, false);
    // The rectangle is read in the image's pixel coordinates with every edge included, and the
    // scan stops at the first matching pixel.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (sameColour(image.pixelColor(x, y), wanted))
                return true;
    return false;
}

void clickAt(QWidget* widget, QPoint where)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, where);
    // Events are processed after the click so that whatever the click starts has run before a spy
    // is counted.
    QCoreApplication::processEvents();
}

// Shown offscreen at a card's width, laid out.
template <typename W>
void place(W& widget, int width = kCardWidth)
{
    // WA_DontShowOnScreen lets the widget be shown and laid out without a window appearing. The
    // height comes from heightForWidth when that answers with a positive value, otherwise from the
    // size hint.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(width, widget.heightForWidth(width) > 0 ? widget.heightForWidth(width) : widget.sizeHint().height());
    widget.show();
    QCoreApplication::processEvents();
}

} // namespace

TEST(CenterWeeklyHealthCard, ShowsLoadingThenTheScoreWithItsTexts)
{
    // Before any report, the card shows the loading state, with no ring and no link.
    CenterWeeklyHealthCard card;
    place(card);
    const auto* header = child<CenterSectionHeader>(&card, "centerHealth.header");
    EXPECT_EQ(header->title(), QStringLiteral("Weekly Health"));
    EXPECT_EQ(header->subtitle(), QStringLiteral("Building a trustworthy baseline"));
    EXPECT_TRUE(shown(&card, "centerHealth.loading"));
    EXPECT_FALSE(shown(&card, "centerHealth.ring"));
    EXPECT_FALSE(shown(&card, "centerHealth.openReport"));

    // 12 samples is under 30, so the subtitle still speaks of the baseline and the detail of
    // needing history, yet the ring, headline and link already show.
    card.setReport(report(12, 0.02, 91, QStringLiteral("Your computer had a calm week")));
    EXPECT_EQ(header->subtitle(), QStringLiteral("Building a trustworthy baseline"));
    EXPECT_FALSE(shown(&card, "centerHealth.loading"));
    EXPECT_TRUE(shown(&card, "centerHealth.ring"));
    EXPECT_EQ(child<CenterScoreRing>(&card, "centerHealth.ring")->score(), 91);
    EXPECT_EQ(text(&card, "centerHealth.headline"), QStringLiteral("Your computer had a calm week"));
    EXPECT_TRUE(text(&card, "centerHealth.detail").startsWith(QStringLiteral("Corvanta needs a few minutes")));
    EXPECT_TRUE(shown(&card, "centerHealth.openReport"));

    // With 4032 samples the texts switch to stored history, and a score of 58 draws the ring in
    // orange.
    card.setReport(report(4032, 6.96, 58, QStringLiteral("Memory pressure ran high")));
    EXPECT_EQ(header->subtitle(), QStringLiteral("Based on locally stored history"));
    EXPECT_EQ(text(&card, "centerHealth.detail"), QStringLiteral("4032 samples across 7.0 days"));
    EXPECT_EQ(child<CenterScoreRing>(&card, "centerHealth.ring")->bandColor(), NamedColor::Orange);

    // Ring beside the texts; the link under the detail line.
    QWidget* ring = child(&card, "centerHealth.ring");
    QWidget* headline = child(&card, "centerHealth.headline");
    QWidget* detail = child(&card, "centerHealth.detail");
    QWidget* open = child(&card, "centerHealth.openReport");
    // Maps each widget's origin into card coordinates so that widgets in different layouts can be
    // compared.
    const auto at = [&card](QWidget* w) { return w->mapTo(&card, QPoint(0, 0)); };
    EXPECT_LT(at(ring).x() + ring->width(), at(headline).x());
    EXPECT_LT(at(headline).y(), at(detail).y());
    EXPECT_LT(at(detail).y(), at(open).y());
    // The ring has a fixed size of 78 by 78.
    EXPECT_EQ(ring->size(), QSize(78, 78));
}

// Whether the ring's pixel at (x, y) is the band colour itself rather than
// its faint track.
bool arcAt(const QImage& image, int x, int y, NamedColor band)
{
    return sameColour(image.pixelColor(x, y), ViewTheme::color(band, false));
}

TEST(CenterWeeklyHealthCard, TheArcRunsClockwiseFromTheTop)
{
    CenterScoreRing ring;
    // Points on the ring's centre line: top, right, bottom, left.
    const int mid = CenterScoreRing::kSide / 2, edge = 5, far = CenterScoreRing::kSide - 5;
    ring.setScore(50);
    QImage half = testsupport::renderWidget(&ring, false);
    EXPECT_TRUE(arcAt(half, mid, edge, NamedColor::Orange));
    EXPECT_TRUE(arcAt(half, far, mid, NamedColor::Orange));
    EXPECT_FALSE(arcAt(half, edge, mid, NamedColor::Orange));
    ring.setScore(25);
    QImage quarter = testsupport::renderWidget(&ring, false);
    EXPECT_TRUE(arcAt(quarter, 63, 15, NamedColor::Red));
    EXPECT_FALSE(arcAt(quarter, mid, far, NamedColor::Red));
    ring.setScore(100);
    QImage full = testsupport::renderWidget(&ring, false);
    for (QPoint p : { QPoint(mid, edge), QPoint(far, mid), QPoint(mid, far), QPoint(edge, mid) })
        EXPECT_TRUE(arcAt(full, p.x(), p.y(), NamedColor::Green)) << p.x() << "," << p.y();
    // The ring's accessible name is the bare score.
    EXPECT_EQ(ring.accessibleName(), QStringLiteral("100"));
}

TEST(CenterWeeklyHealthCard, OpenFullReportAsksForTheReport)
{
    CenterWeeklyHealthCard card;
    card.setReport(report(400, 2.5, 77, QStringLiteral("A steady week")));
    place(card);
    // Exactly one openFullReportRequested for one click on the link's centre.
    QSignalSpy opened(&card, &CenterWeeklyHealthCard::openFullReportRequested);
    auto* link = child<CenterLinkButton>(&card, "centerHealth.openReport");
    clickAt(link, link->rect().center());
    EXPECT_EQ(opened.count(), 1);
}

TEST(CenterRecentIncidentsCard, UntilTheStoreAnswersItShowsLoadingAndNoCount)
{
    CenterRecentIncidentsCard card;
    place(card);
    EXPECT_TRUE(shown(&card, "centerIncidents.loading"));
    EXPECT_FALSE(shown(&card, "centerIncidents.empty"));
    EXPECT_FALSE(shown(&card, "centerIncidents.rows"));
    // The header has no subtitle until the incidents arrive, while the link stays visible
    // throughout.
    EXPECT_TRUE(child<CenterSectionHeader>(&card, "centerIncidents.header")->subtitle().isEmpty());
    EXPECT_TRUE(shown(&card, "centerIncidents.viewAll"));

    // The answer replaces the loading look, also when it is empty.
    card.setIncidents({});
    EXPECT_FALSE(shown(&card, "centerIncidents.loading"));
    EXPECT_TRUE(shown(&card, "centerIncidents.empty"));
    card.setIncidents(fiveIncidents());
    EXPECT_FALSE(shown(&card, "centerIncidents.loading"));
    // visibleRows holds the rows currently shown: three of the five.
    EXPECT_EQ(card.visibleRows().size(), 3);
}

TEST(CenterRecentIncidentsCard, EmptyListShowsTheCalmStateAndTheLink)
{
    CenterRecentIncidentsCard card;
    card.setIncidents({});
    place(card);
    EXPECT_EQ(child<CenterSectionHeader>(&card, "centerIncidents.header")->subtitle(),
              QStringLiteral("No recorded slowdowns"));
    EXPECT_TRUE(shown(&card, "centerIncidents.empty"));
    EXPECT_EQ(text(&card, "centerIncidents.emptyText"), QStringLiteral("Nothing needs your attention."));
    // The calm state's symbol is green and at least 76 pixels tall, and no rows show.
    EXPECT_EQ(child<SymbolView>(&card, "centerIncidents.emptySymbol")->color(), ViewColor(NamedColor::Green));
    EXPECT_TRUE(card.visibleRows().isEmpty());
    EXPECT_TRUE(shown(&card, "centerIncidents.viewAll"));
    EXPECT_GE(child(&card, "centerIncidents.empty")->height(), 76);
}

// What a card shows in place of its figures or rows is heard with its link,
// the card's keyboard stop, and told as it comes or changes while the
// keyboard is elsewhere; with its figures or rows, the link reads alone.
TEST(CenterCardsReading, ACardsMessageGoesWithItsLinkAndIsToldAsItComes)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // A button outside the cards holds the focus, so the cards' messages have to be announced
    // rather than heard on arrival.
    auto* elsewhere = new QPushButton(QStringLiteral("Overview"));
    column->addWidget(elsewhere);
    auto* health = new CenterWeeklyHealthCard;
    column->addWidget(health);
    auto* incidents = new CenterRecentIncidentsCard;
    column->addWidget(incidents);
    window.resize(kCardWidth, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    // Created before the states change, so the events the cards send from here on are caught.
    testsupport::AccessibleEventLog reader;
    QWidget* openReport = child(health, "centerHealth.openReport");
    QWidget* viewAll = child(incidents, "centerIncidents.viewAll");
    // "subtitle" reads the health header's subtitle; any other name reads the label of that name.
    const auto healthText = [health](const char* name) {
        if (std::string(name) == "subtitle")
            return child<CenterSectionHeader>(health, "centerHealth.header")->subtitle();
        return text(health, name);
    };

    // Loading: nothing stands in yet.
    EXPECT_EQ(testsupport::heardOnArrival(viewAll), QStringLiteral("View all incidents"));

    // Too little history, kept or not: the subtitle and the line.
    const HistoryKeeping full { HistoryKeeping::Obstacle::diskFull, QStringLiteral("database or disk is full") };
    QStringList told;
    // Each too-little-history report adds one announcement to told. Comparing the whole list each
    // time also shows that no earlier announcement was repeated or dropped.
    for (const HistoryKeeping& keeping : { HistoryKeeping {}, full }) {
        health->setReport(report(12, 0.02, 91, QStringLiteral("Your computer had a calm week")), keeping);
        const QString message = healthText("subtitle") + QStringLiteral(". ") + healthText("centerHealth.detail");
        const QString opening = keeping.isKept() ? QStringLiteral("Building a trustworthy baseline. Corvanta")
                                                 : QStringLiteral("History is not being kept. The disk is full.");
        EXPECT_TRUE(message.startsWith(opening)) << message.toStdString();
        // On arrival the link reads its text followed by the message, which is the subtitle and
        // the detail joined by ". ".
        EXPECT_EQ(testsupport::heardOnArrival(openReport), QStringLiteral("Open full report ") + message);
        told << message;
        // Announcements arrive after a delay, so the test waits until the count catches up before
        // comparing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::shownAnnouncements(&window).size() >= told.size(); }));
        EXPECT_EQ(testsupport::shownAnnouncements(&window), told);
    }
    // A score on enough history: the link alone, and nothing more is told.
    health->setReport(report(4032, 6.96, 58, QStringLiteral("Memory pressure ran high")));
    EXPECT_EQ(testsupport::heardOnArrival(openReport), QStringLiteral("Open full report"));

    incidents->setIncidents({});
    const QString calm = QStringLiteral("No recorded slowdowns. Nothing needs your attention.");
    // The incidents' message is the header's subtitle followed by the calm text.
    EXPECT_EQ(testsupport::heardOnArrival(viewAll), QStringLiteral("View all incidents ") + calm);
    told << calm;
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::shownAnnouncements(&window).size() >= told.size(); }));
    EXPECT_EQ(testsupport::shownAnnouncements(&window), told);
    incidents->setIncidents(fiveIncidents());
    // With rows the link reads alone, and the unchanged list shows that rows appearing announce
    // nothing.
    EXPECT_EQ(testsupport::heardOnArrival(viewAll), QStringLiteral("View all incidents"));
    EXPECT_EQ(testsupport::shownAnnouncements(&window), told);
}

// Side by side as the overview shows them, the cards' messages are told
// together in the order of the screen, the weekly card's first, even where
// the incidents come before the week's report.
TEST(CenterCardsReading, TheCardsMessagesAreToldInTheOrderOfTheScreen)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* elsewhere = new QPushButton(QStringLiteral("Overview"));
    row->addWidget(elsewhere);
    auto* health = new CenterWeeklyHealthCard;
    row->addWidget(health);
    auto* incidents = new CenterRecentIncidentsCard;
    row->addWidget(incidents);
    // Wide enough for the button and both cards side by side.
    window.resize(2 * kCardWidth + 200, 400);
    testsupport::AccessibleEventLog reader;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();

    // The incidents come first; their card waits for the weekly one, still
    // loading.
    incidents->setIncidents({});
    // Waits through the message's rest and still times; the incidents card's message is still held
    // back because the weekly card is loading.
    testsupport::letReadersPresent(PageMessage::kRestMs + PageMessage::kStillMs);
    EXPECT_TRUE(testsupport::shownAnnouncements(&window).isEmpty());
    health->setReport(report(12, 0.02, 91, QStringLiteral("Your computer had a calm week")));
    // Once the report comes, both messages are told as one announcement, the weekly card's first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testsupport::shownAnnouncements(&window).isEmpty(); }, 5000));
    const QStringList told = testsupport::shownAnnouncements(&window);
    // Joined with '|' so that any extra announcements show up in the failure output.
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Building a trustworthy baseline.")));
    EXPECT_TRUE(told.first().endsWith(QStringLiteral(" No recorded slowdowns. Nothing needs your attention.")));
}

TEST(CenterRecentIncidentsCard, FiveIncidentsShowTheThreeNewestAndEveryClickLeadsToIncidents)
{
    CenterRecentIncidentsCard card;
    card.setIncidents(fiveIncidents());
    place(card);
    // The subtitle counts all five incidents while three rows show, top to bottom from the newest.
    EXPECT_EQ(child<CenterSectionHeader>(&card, "centerIncidents.header")->subtitle(),
              QStringLiteral("5 visible records"));
    EXPECT_FALSE(shown(&card, "centerIncidents.empty"));
    const QList<CenterIncidentRow*> rows = card.visibleRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->row().id, 5);
    EXPECT_EQ(rows[2]->row().id, 3);
    EXPECT_LT(rows[0]->y(), rows[1]->y());
    // Severity colours the symbol; the status word has its own colour.
    const auto symbol = [](CenterIncidentRow* row) { return row->findChild<SymbolView*>("centerIncidents.rowSymbol"); };
    const auto status = [](CenterIncidentRow* row) { return row->findChild<TintedLabel*>("centerIncidents.rowStatus"); };
    // The critical incident's symbol is red, while its "Active" status is orange.
    EXPECT_EQ(symbol(rows[0])->color(), ViewColor(NamedColor::Red));
    EXPECT_EQ(status(rows[0])->text(), QStringLiteral("Active"));
    EXPECT_EQ(status(rows[0])->color(), ViewColor(NamedColor::Orange));
    // As drawn: the row's texts keep their colours inside the button.
    const QImage drawn = testsupport::renderWidget(rows[0], false);
    // The status label's rectangle, in the row's coordinates, must hold at least one orange pixel
    // in the rendered row.
    EXPECT_TRUE(drawsColour(drawn, status(rows[0])->geometry(), NamedColor::Orange));
    EXPECT_EQ(symbol(rows[1])->color(), ViewColor(NamedColor::Orange));
    EXPECT_EQ(status(rows[1])->text(), QStringLiteral("Monitoring ended"));
    EXPECT_EQ(status(rows[1])->color(), ViewColor(NamedColor::Secondary));
    EXPECT_EQ(status(rows[2])->text(), QStringLiteral("Recovered"));
    EXPECT_EQ(rows[0]->accessibleName(), QStringLiteral("CPU load, active"));

    // A click in the middle of row 1, one near the left edge of row 2 and one on the link each
    // emit the signal, three in all.
    QSignalSpy requested(&card, &CenterRecentIncidentsCard::showIncidentsRequested);
    // The empty middle of a row counts, as do its texts.
    clickAt(rows[1], QPoint(rows[1]->width() / 2, rows[1]->height() / 2));
    clickAt(rows[2], QPoint(12, rows[2]->height() / 2));
    auto* viewAll = child<CenterLinkButton>(&card, "centerIncidents.viewAll");
    clickAt(viewAll, viewAll->rect().center());
    EXPECT_EQ(requested.count(), 3);

    // A new list replaces the rows: the subtitle turns singular and the one row shown is id 3.
    card.setIncidents({ fiveIncidents()[2] });
    EXPECT_EQ(child<CenterSectionHeader>(&card, "centerIncidents.header")->subtitle(),
              QStringLiteral("1 visible record"));
    ASSERT_EQ(card.visibleRows().size(), 1);
    EXPECT_EQ(card.visibleRows()[0]->row().id, 3);
}

// Whether an incident's status stands beside its label or under it follows
// from the row's width alone: from a narrow card to a wide one, a row keeps
// its height and its status its line whichever status the incident has come
// to by the next load, so the rows of a card stand alike.
TEST(CenterIncidentRow, TheStatusKeepsItsLineWhicheverItIs)
{
    // Three status words of different lengths, each with its own colour.
    const CenterCardsPresenter::IncidentStatus statuses[] = {
        { QStringLiteral("Active"), NamedColor::Orange },
        { QStringLiteral("Monitoring ended"), NamedColor::Secondary },
        { QStringLiteral("Recovered"), NamedColor::Green },
    };
    // Id, symbol, symbol colour, label, start text, status and a defaulted last member; only the
    // status changes below.
    CenterCardsPresenter::IncidentRow model { 7, QStringLiteral("cpu"), NamedColor::Red, QStringLiteral("Sustained CPU load"),
                                              QStringLiteral("Today at 09:41"), statuses[0], {} };
    CenterIncidentRow row;
    row.setRow(model);
    place(row, 300);
    const QWidget* label = child<QWidget>(&row, "centerIncidents.rowLabel");
    const QWidget* status = child<QWidget>(&row, "centerIncidents.rowStatus");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(status, nullptr);
    // For each width from 140 to 560 in steps of 10, the first status records whether it stands
    // beside the label and how tall the row is, and the other two statuses must match it.
    for (int width = 140; width <= 560; width += 10) {
        SCOPED_TRACE(width);
        std::optional<std::pair<bool, int>> first;
        for (const auto& shown : statuses) {
            SCOPED_TRACE(shown.word.toStdString());
            model.status = shown;
            row.setRow(model);
            // Posted layout requests are sent once so the layout takes the new text, and again
            // after the resize so the geometry is current before it is measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            row.resize(width, row.heightForWidth(width));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const int labelBottom = label->mapTo(&row, QPoint(0, label->height())).y();
            // The status counts as beside the label when its top is above the label's bottom.
            const std::pair<bool, int> now { status->mapTo(&row, QPoint(0, 0)).y() < labelBottom, row.height() };
            if (!first)
                first = now;
            EXPECT_EQ(now, *first);
            // The status's right edge never passes the row's edge.
            EXPECT_LE(status->mapTo(&row, QPoint(status->width(), 0)).x(), row.width());
        }
    }
}

TEST(CenterRecentIncidentsCard, AFocusedRowShowsItsRingAndOpensOnReturnAndSpace)
{
    CenterRecentIncidentsCard card;
    card.setIncidents(fiveIncidents());
    place(card);
    CenterIncidentRow* row = card.visibleRows().value(0);
    ASSERT_TRUE(row);
    QSignalSpy requested(&card, &CenterRecentIncidentsCard::showIncidentsRequested);

    const QImage unfocused = testsupport::renderWidget(row, false);
    // The card's window is made active so that setFocus really gives the row focus.
    QApplication::setActiveWindow(card.window());
    row->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(row->hasFocus());
    const QImage focused = testsupport::renderWidget(row, false);
    // The ring runs along the row's edge, where nothing else is drawn.
    ASSERT_EQ(focused.size(), unfocused.size());
    // Row x positions are scaled by the device pixel ratio to read the image's top pixel line.
    const int dpr = int(focused.devicePixelRatio());
    int ringPixels = 0;
    for (int x = row->width() / 2 - 10; x < row->width() / 2 + 10; ++x)
        ringPixels += focused.pixel(x * dpr, 0) != unfocused.pixel(x * dpr, 0) ? 1 : 0;
    // All 20 pixels around the middle of the top line differ once focused, so the ring is drawn
    // along the whole edge there.
    EXPECT_EQ(ringPixels, 20);

    // Return, keypad Enter and Space each emit exactly once.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
        const int before = requested.count();
        QTest::keyClick(row, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(requested.count(), before + 1) << key;
    }
    // A modified Return is left to the window.
    QTest::keyClick(row, Qt::Key_Return, Qt::ControlModifier);
    // Still 3: the Control-modified Return added nothing.
    EXPECT_EQ(requested.count(), 3);
}

class CenterLiveSections : public ::testing::Test {
protected:
    CenterLiveSections()
    {
        QList<double> cpu;
        QList<SystemMonitor::NetworkSample> network;
        for (int i = 0; i < 42; ++i) {
            // 42 CPU samples in a sine between 10 and 60, and network samples whose download peaks
            // at 1000000.
            cpu << 35 + 25 * std::sin(i / 5.0);
            network << SystemMonitor::NetworkSample { 5e4 * (1 + std::sin(i / 4.0)), 6e5 + 4e5 * std::cos(i / 6.0) };
        }
        // One download burst of 2000000, which becomes the network chart's scale.
        network[30].down = 2'000'000;
        monitor.cpuUsage = 41.6;
        monitor.cpuHistory = cpu;
        monitor.networkHistory = network;
        monitor.uploadSpeed = 52'000;
        monitor.downloadSpeed = 1'250'000;
        // Six processes, so five leaders leave one out. The third name holds markup and an
        // ampersand and is long enough to be cut at the end of its row.
        setLeaders({ process(2101, QStringLiteral("firefox-esr"), 31.25, 9.5),
                     process(2202, QStringLiteral("cc1plus"), 24.8, 6.1),
                     process(2303, QStringLiteral("<b>x</b> & a name long enough to be cut at the end of the row"), 12.4, 3.2),
                     process(2404, QStringLiteral("Xorg"), 6.3, 1.5),
                     process(2505, QStringLiteral("pipewire"), 2.1, 0.4),
                     process(2606, QStringLiteral("thunderbird"), 1.5, 4.4) });
    }

    // Rebuilds both leader lists from one list of processes. The tests expect each to come out
    // ordered from the highest value of its metric.
    void setLeaders(const QList<ProcessDetail>& all)
    {
        monitor.topCPU = SystemMonitor::leaders(all, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(all, &ProcessDetail::ramUsage);
    }

    // Declared before monitor, so the harness is built before start() gives the reference that
    // monitor binds to.
    monitortest::MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
};

TEST_F(CenterLiveSections, ActivityChartsTakeTheHistoriesTheirScalesAndTheCurrentValues)
{
    CenterActivitySection section;
    section.refresh(monitor);
    place(section, 1100);
    EXPECT_EQ(child<CenterSectionHeader>(&section, "centerActivity.header")->title(), QStringLiteral("Live Activity"));
    // The charts take the monitor's histories as they are. CPU has a fixed scale of 100, and the
    // network scale is the burst's 2000000.
    EXPECT_EQ(section.cpuChart()->data(), monitor.cpuHistory.get());
    EXPECT_EQ(section.cpuChart()->maxScale(), 100.0);
    EXPECT_EQ(section.cpuChart()->color(), ViewColor(NamedColor::Blue));
    EXPECT_EQ(section.networkChart()->data(), monitor.networkHistory.get());
    EXPECT_EQ(section.networkChart()->maxScale(), 2'000'000.0);
    EXPECT_EQ(section.cpuCard()->trailing(), monitor.formattedCPU());
    // The network card's trailing text is networkTrailing applied to the monitor's formatted
    // rates.
    EXPECT_EQ(section.networkCard()->trailing(), QStringLiteral("\u2191 ") + monitor.formattedUpload()
                  + QStringLiteral("  \u2193 ") + monitor.formattedDownload());
    EXPECT_EQ(section.cpuCard()->trailingColor(), ViewColor(NamedColor::Blue));
    EXPECT_EQ(section.networkCard()->trailingColor(), ViewColor(NamedColor::Cyan));
    EXPECT_EQ(section.cpuChart()->accessibleName(), QStringLiteral("CPU activity chart"));
    EXPECT_EQ(section.networkChart()->accessibleName(), QStringLiteral("Network activity chart"));
    EXPECT_EQ(section.cpuChart()->height(), CenterChartCard::kChartHeight);
    // The CPU card stands left of the network card.
    EXPECT_LT(section.cpuCard()->x(), section.networkCard()->x());

    // The next publication moves the same charts on.
    monitor.networkHistory = QList<SystemMonitor::NetworkSample> {};
    // The same chart takes the empty history, and its scale falls back to 1.0.
    section.refresh(monitor);
    EXPECT_EQ(section.networkChart()->maxScale(), 1.0);
}

// The network rates change with every publication; where they stand follows
// from the card's width alone. From the narrowest pane to a wide one, the
// rates keep to their line (beside the title or under it) and the cards and
// the section their heights whether they read nothing, a busy link's rates
// or the long figures of a fixed unit; they keep within their card, cut
// where their room is narrower, their whole text in the tool tip and for
// readers.
TEST_F(CenterLiveSections, TheRatesKeepTheirLineAndTheCardsTheirHeightWhateverTheyRead)
{
    // Zero rates, a busy link in automatic units, and long figures in fixed units.
    const QStringList rates {
        CenterCardsPresenter::networkTrailing(NetworkSpeedFormatter::string(0, NetworkFormat::auto_),
                                              NetworkSpeedFormatter::string(0, NetworkFormat::auto_)),
        CenterCardsPresenter::networkTrailing(NetworkSpeedFormatter::string(52'340, NetworkFormat::auto_),
                                              NetworkSpeedFormatter::string(98'760'000, NetworkFormat::auto_)),
        CenterCardsPresenter::networkTrailing(NetworkSpeedFormatter::string(12'500'000, NetworkFormat::KBps),
                                              NetworkSpeedFormatter::string(118'000'000, NetworkFormat::kbps)),
    };
    CenterActivitySection section;
    section.refresh(monitor);
    place(section, 1100);
    CenterChartCard* card = section.networkCard();
    const QWidget* title = child<QWidget>(card, "centerChartCard.title");
    const QWidget* figure = child<QWidget>(card, "centerChartCard.trailing");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(figure, nullptr);
    // From the presenter's narrowest card column up to 1100, in steps of 15.
    for (int width = CenterCardsPresenter::kCardColumnMinimum; width <= 1100; width += 15) {
        SCOPED_TRACE(width);
        section.resize(width, section.heightForWidth(width));
        struct Placed {
            bool beside;
            int cardHeight;
            int sectionHeight;
        };
        std::optional<Placed> first;
        for (const QString& rate : rates) {
            SCOPED_TRACE(rate.toStdString());
            card->setTrailing(rate);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            section.resize(width, section.heightForWidth(width));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The rates count as beside the title when their top is above the title's bottom;
            // their card's and the section's heights are recorded with it.
            const Placed now { figure->y() < title->geometry().bottom(), card->height(), section.height() };
            if (!first)
                first = now;
            EXPECT_EQ(now.beside, first->beside);
            EXPECT_EQ(now.cardHeight, first->cardHeight);
            EXPECT_EQ(now.sectionHeight, first->sectionHeight);
            const QRect inCard(figure->mapTo(card, QPoint(0, 0)), figure->size());
            // The rates stay inside their card at every width.
            EXPECT_TRUE(card->rect().contains(inCard)) << testing::PrintToString(inCard) << " in " << card->width();
            // The tool tip and the accessible name hold the whole rate text even where it is cut.
            EXPECT_EQ(figure->toolTip(), rate);
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(figure));
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->text(QAccessible::Name), rate);
        }
    }
}

TEST_F(CenterLiveSections, ProcessPanelsShowFiveLeadersAndAskForTheChosenOne)
{
    CenterTopProcessesSection section;
    section.refresh(monitor);
    place(section, 1100);
    QSignalSpy chosen(&section, &CenterTopProcessesSection::processChosen);
    QSignalSpy openAll(&section, &CenterTopProcessesSection::openAllProcessesRequested);

    const QList<CenterProcessRow*> cpuRows = section.cpuPanel()->visibleRows();
    ASSERT_EQ(cpuRows.size(), 5);
    EXPECT_EQ(cpuRows[0]->row().rank, QStringLiteral("1"));
    // 31.25 shows as "31.2%"; five rows out of six processes, ranked top to bottom.
    EXPECT_EQ(cpuRows[0]->row().value, QStringLiteral("31.2%"));
    EXPECT_EQ(cpuRows[4]->row().rank, QStringLiteral("5"));
    EXPECT_LT(cpuRows[0]->y(), cpuRows[4]->y());
    EXPECT_FALSE(shown(section.cpuPanel(), "centerProcesses.waiting"));
    const QList<CenterProcessRow*> memoryRows = section.memoryPanel()->visibleRows();
    ASSERT_EQ(memoryRows.size(), 5);
    EXPECT_EQ(memoryRows[1]->row().name, QStringLiteral("cc1plus"));

    // The third row by RAM (9.5, 6.1, then 4.4) is pid 2606, whose name is what the signal
    // carries.
    clickAt(memoryRows[2], QPoint(memoryRows[2]->width() / 2, memoryRows[2]->height() / 2));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("thunderbird"));
    EXPECT_EQ(openAll.count(), 0);

    // Each panel's link asks once for all processes, and neither chooses a process.
    for (CenterProcessPanel* panel : { section.cpuPanel(), section.memoryPanel() }) {
        auto* link = panel->findChild<CenterLinkButton*>(QStringLiteral("centerProcesses.openAll"));
        ASSERT_TRUE(link);
        clickAt(link, link->rect().center());
    }
    EXPECT_EQ(openAll.count(), 2);
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(CenterLiveSections, ProcessNamesGetOneRoomInBothPanelsWhateverTheirShares)
{
    // A share of many cores, a full one and small ones: the names of both
    // panels keep one room, the same while the shares change.
    setLeaders({ process(2101, QStringLiteral("a-build-process-with-a-long-name"), 100.0, 0.4),
                 process(2202, QStringLiteral("cc1plus"), 250.0, 6.1),
                 process(2303, QStringLiteral("Xorg"), 3.0, 12.5),
                 process(2404, QStringLiteral("pipewire"), 0.2, 1.5) });
    CenterTopProcessesSection section;
    section.refresh(monitor);
    place(section, 700);
    QList<CenterProcessRow*> rows = section.cpuPanel()->visibleRows() + section.memoryPanel()->visibleRows();
    ASSERT_EQ(rows.size(), 8);
    ASSERT_EQ(section.cpuPanel()->width(), section.memoryPanel()->width());
    // Rows are repainted synchronously before their name room is read, as they are again below
    // before nameIsCut.
    for (CenterProcessRow* row : rows)
        row->repaint();
    for (const CenterProcessRow* row : rows)
        EXPECT_EQ(row->nameRoom(), rows[0]->nameRoom()) << row->row().value.toStdString();
}

// Leaders named at length, with spaces or as one word, keep the panels to
// the section's width, narrow or wide; a name cut in its row is whole in the
// tool tip that shows as the pointer rests on it, and for readers; a name
// shown whole has no tip.
TEST_F(CenterLiveSections, LongProcessNamesKeepToTheirRowsAndAreWholeInTheToolTip)
{
    // Two 250-character names, one with spaces and one a single word, plus a short one.
    const QString spaced = testsupport::repeatedTo(QStringLiteral("build worker "), 250);
    const QString oneWord(250, QLatin1Char('P'));
    setLeaders({ process(2101, oneWord, 60.0, 9.5), process(2202, spaced, 40.0, 8.1),
                 process(2303, QStringLiteral("cc1plus"), 20.0, 3.2) });
    for (const int width : { 520, 1100 }) {
        SCOPED_TRACE(width);
        CenterTopProcessesSection section;
        section.refresh(monitor);
        place(section, width);
        // The section's minimum width fits within even the narrow width.
        EXPECT_LE(section.minimumSizeHint().width(), width);
        for (CenterProcessPanel* panel : { section.cpuPanel(), section.memoryPanel() }) {
            EXPECT_LE(panel->mapTo(&section, QPoint(panel->width(), 0)).x(), width);
            for (CenterProcessRow* row : panel->visibleRows()) {
                row->repaint();
                const QString name = row->row().name;
                SCOPED_TRACE(name.left(12).toStdString());
                EXPECT_TRUE(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name).contains(name));
                // At both widths, a name is cut exactly when it is longer than 100 characters.
                EXPECT_EQ(row->nameIsCut(), name.size() > 100);
                const QPoint at(row->width() / 2, row->height() / 2);
                QHelpEvent help(QEvent::ToolTip, at, row->mapToGlobal(at));
                QApplication::sendEvent(row, &help);
                // A row that shows no tip leaves the question to what holds it.
                EXPECT_EQ(help.isAccepted(), row->nameIsCut());
                if (row->nameIsCut()) {
                    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
                    // The tip's HTML is turned back into plain text and passed through forReaders,
                    // which must give the whole name.
                    EXPECT_EQ(ProcessNameText::forReaders(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText()), name);
                }
            }
        }
    }
    // Hidden so the tip does not remain for later tests.
    QToolTip::hideText();
}

TEST_F(CenterLiveSections, RowsMoveWithTheirProcessesAndStandInRankOrderForTabAndReaders)
{
    CenterTopProcessesSection section;
    section.refresh(monitor);
    place(section, 1100);
    CenterProcessPanel* panel = section.memoryPanel();
    auto* openAll = panel->findChild<CenterLinkButton*>(QStringLiteral("centerProcesses.openAll"));
    ASSERT_EQ(panel->visibleRows().size(), 5);
    // The total count of row widgets; rows are reused across refreshes, never recreated.
    const qsizetype widgets = panel->findChildren<CenterProcessRow*>().size();
    const auto refresh = [&](const QList<ProcessDetail>& leaders) {
        setLeaders(leaders);
        section.refresh(monitor);
        // Laid out anew.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };

    // What Tab visits from the first row on, and what a reader finds under
    // the panel's rows, in order.
    const auto tabWalk = [&] {
        QStringList names;
        // Follows the focus chain from the first row and keeps tab-focusable visible widgets until
        // six are found: five ranks and the link.
        for (QWidget* at = panel->visibleRows().first(); names.size() < 6; at = at->nextInFocusChain()) {
            if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(&section))
                names << (at == openAll ? QStringLiteral("link") : static_cast<CenterProcessRow*>(at)->row().rank);
        }
        return names;
    };
    const auto readOrder = [&] {
        QStringList names;
        // The accessible children of the rows' parent, keeping the first word of each visible
        // one's name, such as "1.".
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(panel->visibleRows().first()->parentWidget());
        for (int i = 0; list && i < list->childCount(); ++i)
            if (!list->child(i)->state().invisible)
                names << list->child(i)->text(QAccessible::Name).section(QLatin1Char(' '), 0, 0);
        return names;
    };
    const QStringList tabOrder { "1", "2", "3", "4", "5", "link" };
    const QStringList read { "1.", "2.", "3.", "4.", "5." };

    // The ranking changes under a keyboard resting on thunderbird, third,
    // and a newcomer comes in: the keyboard stays on thunderbird wherever
    // it ranks, and every row stays reachable in rank order.
    QList<CenterProcessRow*> ranks = panel->visibleRows();
    // By RAM the third is pid 2606 at 4.4.
    CenterProcessRow* keyboard = ranks[2];
    ASSERT_EQ(keyboard->row().pid, 2606);
    keyboard->setFocus(Qt::TabFocusReason);
    // In the first round pid 2606 leads with 14.4; in the second a newcomer at 22.0 comes in and
    // pid 2606 falls to fifth at 0.05.
    const struct {
        QList<ProcessDetail> leaders;
        int rank; // thunderbird's
    } rounds[] = {
        { { process(2606, QStringLiteral("thunderbird"), 1.5, 14.4), process(2101, QStringLiteral("firefox-esr"), 31.25, 9.5),
            process(2505, QStringLiteral("pipewire"), 2.1, 8.4), process(2202, QStringLiteral("cc1plus"), 24.8, 6.1),
            process(2404, QStringLiteral("Xorg"), 6.3, 1.5) },
          1 },
        { { process(2707, QStringLiteral("rustc"), 20.0, 22.0), process(2404, QStringLiteral("Xorg"), 6.3, 11.5),
            process(2101, QStringLiteral("firefox-esr"), 31.25, 3.5), process(2202, QStringLiteral("cc1plus"), 24.8, 0.1),
            process(2606, QStringLiteral("thunderbird"), 1.5, 0.05) },
          5 },
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.leaders.first().name.toStdString());
        refresh(round.leaders);
        ranks = panel->visibleRows();
        ASSERT_EQ(ranks.size(), 5);
        // No rows are added or dropped; ranks, names and heights follow the monitor's RAM leaders.
        EXPECT_EQ(panel->findChildren<CenterProcessRow*>().size(), widgets);
        for (qsizetype i = 0; i < ranks.size(); ++i) {
            EXPECT_EQ(ranks[i]->row().rank, QString::number(i + 1));
            EXPECT_EQ(ranks[i]->row().name, monitor.topRAM.get()[i].name);
            if (i > 0) {
                EXPECT_LT(ranks[i - 1]->y(), ranks[i]->y());
            }
        }
        // Focus stays on the same widget, which now shows pid 2606 at its new rank.
        EXPECT_EQ(section.focusWidget(), keyboard);
        EXPECT_EQ(keyboard->row().pid, 2606);
        EXPECT_EQ(ranks[round.rank - 1], keyboard);
        EXPECT_EQ(tabWalk(), tabOrder);
        EXPECT_EQ(readOrder(), read);
        // Tab or Backtab reaches the neighbouring rank, and the reverse key comes back to the
        // keyboard's row.
        if (round.rank < 5) {
            QTest::keyClick(keyboard, Qt::Key_Tab);
            EXPECT_EQ(section.focusWidget(), ranks[round.rank]);
            QTest::keyClick(ranks[round.rank], Qt::Key_Backtab);
        } else {
            QTest::keyClick(keyboard, Qt::Key_Backtab);
            EXPECT_EQ(section.focusWidget(), ranks[round.rank - 2]);
            QTest::keyClick(ranks[round.rank - 2], Qt::Key_Tab);
        }
        EXPECT_EQ(section.focusWidget(), keyboard);
    }

    // A click chooses the process its row shows. A press whose row moves
    // from under the pointer with its process, or whose process is
    // replaced, before it is let go, chooses nothing.
    QSignalSpy chosen(&section, &CenterTopProcessesSection::processChosen);
    clickAt(ranks[0], ranks[0]->rect().center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("rustc"));
    // After the second round, the second row is pid 2404 at 11.5; the refresh back to the first
    // round moves that widget to fifth.
    CenterProcessRow* pressed = ranks[1]; // Xorg, fourth in the first round
    const QPoint pointer = pressed->mapToGlobal(pressed->rect().center());
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
    refresh(rounds[0].leaders);
    ASSERT_EQ(pressed->row().pid, 2404);
    ASSERT_NE(panel->visibleRows()[1], pressed);
    QTest::mouseMove(pressed, pressed->mapFromGlobal(pointer) + QPoint(1, 0));
    // The release lands at the press's screen point, now over another row, and chooses nothing.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(pointer));
    EXPECT_EQ(chosen.count(), 1);
    ranks = panel->visibleRows();
    // The second row of the first round is the process at 9.5 RAM.
    clickAt(ranks[1], ranks[1]->rect().center());
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[1][0].toString(), QStringLiteral("firefox-esr"));
    // Also when the pointer left the row, the process was replaced, and the
    // pointer came back before letting go.
    QTest::mousePress(ranks[2], Qt::LeftButton, {}, ranks[2]->rect().center());
    QTest::mouseMove(ranks[2], QPoint(ranks[2]->width() / 2, -40));
    refresh(rounds[1].leaders);
    ASSERT_NE(ranks[2]->row().pid, 2505);
    QTest::mouseMove(ranks[2], ranks[2]->rect().center());
    QTest::mouseRelease(ranks[2], Qt::LeftButton, {}, ranks[2]->rect().center());
    EXPECT_EQ(chosen.count(), 2);

    // No leaders: the waiting text, and the rows stay for later.
    refresh({});
    EXPECT_TRUE(panel->visibleRows().isEmpty());
    EXPECT_TRUE(shown(panel, "centerProcesses.waiting"));
    EXPECT_EQ(text(panel, "centerProcesses.waiting"), QStringLiteral("Waiting for process samples\u2026"));
    EXPECT_EQ(panel->findChildren<CenterProcessRow*>().size(), widgets);
}

// In a pane scrolled to show the keyboard's row, the row stays in view as
// it moves with its process; a pane scrolled away from it stays where it is.
TEST_F(CenterLiveSections, TheKeyboardsRowStaysInViewAsItMovesWithItsProcess)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1100, 400);
    QScrollArea area(&window);
    area.setWidgetResizable(true);
    auto* section = new CenterTopProcessesSection;
    section->refresh(monitor);
    area.setWidget(section);
    area.setGeometry(0, 0, 1100, 400);
    window.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    CenterProcessPanel* panel = section->memoryPanel();
    QList<CenterProcessRow*> rows = panel->visibleRows();
    ASSERT_EQ(rows.size(), 5);
    // Room for the header and the first two rows of the section at its
    // least height, which it keeps in a pane lower than that.
    area.setGeometry(0, 0, 1100, 100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    area.setGeometry(0, 0, 1100, rows[1]->mapTo(section, QPoint(0, rows[1]->height())).y() + 8);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto whole = [&](const QWidget* row) {
        return area.viewport()->rect().contains(QRect(row->mapTo(area.viewport(), QPoint(0, 0)), row->size()));
    };
    ASSERT_TRUE(whole(rows[0]));
    ASSERT_FALSE(whole(rows[4]));
    // The first row, pid 2101, takes the focus while wholly in view.
    CenterProcessRow* keyboard = rows[0];
    ASSERT_EQ(keyboard->row().pid, 2101);
    keyboard->setFocus(Qt::TabFocusReason);
    // Done once what the refresh left to do later is done.
    const auto settled = [] {
        bool done = false;
        QMetaObject::invokeMethod(qApp, [&done] { done = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&done] { return done; });
    };

    // firefox-esr falls to the fifth place: the pane follows it.
    setLeaders({ process(2202, QStringLiteral("cc1plus"), 24.8, 6.1), process(2606, QStringLiteral("thunderbird"), 1.5, 4.4),
                 process(2303, QStringLiteral("<b>x</b>"), 12.4, 3.2), process(2404, QStringLiteral("Xorg"), 6.3, 1.5),
                 process(2101, QStringLiteral("firefox-esr"), 31.25, 1.0) });
    // With RAM 1.0, pid 2101 drops to fifth, and the pane scrolls down to keep its row whole.
    section->refresh(monitor);
    ASSERT_EQ(panel->visibleRows().last(), keyboard);
    // Waits until the layout has moved the keyboard's row below the second row.
    const auto laidOut = [&] { return QTest::qWaitFor([&] { return keyboard->y() > panel->visibleRows()[1]->y(); }); };
    ASSERT_TRUE(laidOut());
    EXPECT_TRUE(QTest::qWaitFor([&] { return whole(keyboard); }));
    EXPECT_GT(area.verticalScrollBar()->value(), 0);

    // Scrolled back to the top, away from it: it moves, and the pane stays.
    area.verticalScrollBar()->setValue(0);
    ASSERT_FALSE(whole(keyboard));
    setLeaders({ process(2202, QStringLiteral("cc1plus"), 24.8, 6.1), process(2606, QStringLiteral("thunderbird"), 1.5, 4.4),
                 process(2101, QStringLiteral("firefox-esr"), 31.25, 3.5), process(2303, QStringLiteral("<b>x</b>"), 12.4, 3.2),
                 process(2404, QStringLiteral("Xorg"), 6.3, 1.5) });
    section->refresh(monitor);
    ASSERT_EQ(panel->visibleRows()[2], keyboard);
    ASSERT_TRUE(laidOut());
    // Once queued work has run, the scroll position is still 0.
    ASSERT_TRUE(settled());
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
}

TEST_F(CenterLiveSections, Pictures)
{
    // An empty size passed to each sheet row together with the fixed card widths.
    const auto cardWidth = QSize();
    // Fixes each card at the card width and gives the list back for addRow.
    const auto fixWidth = [](QList<QWidget*> cards) {
        for (QWidget* card : cards)
            card->setFixedWidth(kCardWidth);
        return cards;
    };
    {
        testsupport::PictureSheet sheet;
        auto* loading = new CenterWeeklyHealthCard;
        auto* early = new CenterWeeklyHealthCard;
        // 12 samples with a score of 100: too little history, yet the ring already shows.
        early->setReport(report(12, 0.02, 100, QStringLiteral("Looking good so far")));
        auto* good = new CenterWeeklyHealthCard;
        good->setReport(report(4032, 6.96, 86, QStringLiteral("Your computer had a calm, healthy week")));
        auto* fair = new CenterWeeklyHealthCard;
        fair->setReport(report(2100, 4.2, 50, QStringLiteral("Memory pressure ran high on several afternoons, which slowed things down")));
        auto* poor = new CenterWeeklyHealthCard;
        poor->setReport(report(900, 2.0, 31, QStringLiteral("Heavy CPU load most days")));
        sheet.addRow(QStringLiteral("Before the first load; too little history (100)"), fixWidth({ loading, early }), cardWidth);
        sheet.addRow(QStringLiteral("86, 50"), fixWidth({ good, fair }), cardWidth);
        sheet.addRow(QStringLiteral("31"), fixWidth({ poor }), cardWidth);
        sheet.render(QStringLiteral("center-cards-weekly-health"));
    }
    {
        testsupport::PictureSheet sheet;
        auto* loading = new CenterRecentIncidentsCard;
        auto* none = new CenterRecentIncidentsCard;
        none->setIncidents({});
        auto* five = new CenterRecentIncidentsCard;
        five->setIncidents(fiveIncidents());
        sheet.addRow(QStringLiteral("Before the first load"), fixWidth({ loading }), cardWidth);
        sheet.addRow(QStringLiteral("None; five (three newest shown)"), fixWidth({ none, five }), cardWidth);
        sheet.render(QStringLiteral("center-cards-recent-incidents"));
    }
    {
        // The live sections at the column's width (1180 less the page's padding).
        testsupport::PictureSheet sheet;
        auto* activity = new CenterActivitySection;
        activity->refresh(monitor);
        activity->setFixedWidth(1132);
        sheet.addRow(QStringLiteral("42 samples, a download burst"), { activity });
        sheet.render(QStringLiteral("center-cards-activity"));
    }
    {
        testsupport::PictureSheet sheet;
        auto* processes = new CenterTopProcessesSection;
        processes->refresh(monitor);
        // A second monitor whose fields are never set, so its section shows the waiting state.
        monitortest::MonitorHarness idle;
        auto* waiting = new CenterTopProcessesSection;
        waiting->refresh(idle.start(false));
        for (QWidget* section : { processes, waiting })
            section->setFixedWidth(1132);
        sheet.addRow(QStringLiteral("Six processes sampled"), { processes });
        sheet.addRow(QStringLiteral("No process sample yet"), { waiting });
        sheet.render(QStringLiteral("center-cards-top-processes"));
    }
}
