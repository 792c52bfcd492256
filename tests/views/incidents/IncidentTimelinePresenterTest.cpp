/*
 * Tests the timeline's pure text and layout rules: snooze phrases and status, which content region
 * shows, the result count, and how a row presenter turns an incident group into a symbol, colour,
 * duration, badges and spoken text. It also checks that the delegate places those badges on the
 * title line and that the list model signals changes only for rows whose text changed. Every test
 * passes an explicit now, so durations and phrases come out as fixed numbers.
 */
#include "views/incidents/DisplayDates.h"
#include "views/incidents/IncidentListDelegate.h"
#include "views/incidents/IncidentListModel.h"
#include "views/incidents/IncidentListRowPresenter.h"
#include "views/incidents/IncidentTimelinePresenter.h"
#include "views/kit/ViewTheme.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

using namespace IncidentTimelinePresenter;

namespace {

// Fractional seconds round up to whole seconds before whole minutes are counted down: 59.2 becomes
// 60 and reads 1m, while 3599 reads 59m and 3659 reads 1h. Negative, negative-infinite and NaN
// values read as under a minute; infinity and 1e300 clamp to one phrase.
TEST(IncidentTimelinePresenter, SnoozePhraseRoundsUpAndNeverFailsOnOddValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double remaining;
        const char* phrase;
    } cases[] = {
        { 0, "for less than a minute" },       { 59, "for less than a minute" }, { 59.2, "for 1m" },
        { 60, "for 1m" },                      { 3599, "for 59m" },              { 3600, "for 1h" },
        { 3659, "for 1h" },                    { 3660, "for 1h 1m" },            { 14'400, "for 4h" },
        { 14'399.5, "for 4h" },                { -5, "for less than a minute" }, { -inf, "for less than a minute" },
        { std::nan(""), "for less than a minute" }, { inf, "for 2555555555555555h 33m" },
        { 1e300, "for 2555555555555555h 33m" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(snoozePhrase(c.remaining), QString::fromLatin1(c.phrase)) << c.remaining;
}

// A snooze end one hour after now gives the snoozed line. An end that has passed, a missing end or
// an invalid date falls back to the grouping note.
TEST(IncidentTimelinePresenter, SnoozeStatusLineFollowsTheViewsClock)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    const auto snoozed = snoozeStatus(true, now.addSecs(3600), now);
    EXPECT_TRUE(snoozed.snoozed);
    EXPECT_EQ(snoozed.text, "Alerts snoozed for 1h; incidents still record.");
    EXPECT_EQ(snoozed.symbol, "bell.slash.fill");
    const QString note = QStringLiteral("Similar recurrences are grouped; original records stay intact.");
    EXPECT_EQ(snoozeStatus(false, now.addSecs(-10), now).text, note); // an end that has passed
    EXPECT_EQ(snoozeStatus(true, std::nullopt, now).text, note);
    EXPECT_EQ(snoozeStatus(true, QDateTime(), now).text, note);
    EXPECT_EQ(alertControlsLabel(true), "Snoozed");
    EXPECT_EQ(alertControlsSymbol(false), "switch.2");
    EXPECT_EQ(filtersSymbol(true), "line.3.horizontal.decrease.circle.fill");
    EXPECT_EQ(filtersSymbol(false), "line.3.horizontal.decrease.circle");
}

// The order tested: not loaded means loading; no incidents at all means empty; any group means
// list and detail. With no groups, only dismissed matches give "dismissed", and only while
// dismissed ones are hidden; otherwise "no matches".
TEST(IncidentTimelinePresenter, ContentRegionRulesInOrder)
{
    const struct {
        bool loaded, incidentsEmpty, groupsEmpty, dismissedMatching, includeDismissed;
        ContentRegion region;
    } cases[] = {
        // Before the store answered, nothing explains an empty list.
        { false, true, true, false, false, ContentRegion::loading },
        { false, true, true, true, false, ContentRegion::loading },
        { true, true, true, false, false, ContentRegion::empty },
        { true, true, true, true, true, ContentRegion::empty },
        { true, false, false, true, false, ContentRegion::listAndDetail },
        { true, false, true, true, false, ContentRegion::dismissed },
        { true, false, true, true, true, ContentRegion::noMatches },
        { true, false, true, false, false, ContentRegion::noMatches },
    };
    for (const auto& c : cases)
        EXPECT_EQ(contentRegion(c.loaded, c.incidentsEmpty, c.groupsEmpty, c.dismissedMatching, c.includeDismissed),
                  c.region);
    // The singular is used only for 1. The flag overload gives an empty string when false.
    EXPECT_EQ(resultCountText(0), "0 results");
    EXPECT_EQ(resultCountText(1), "1 result");
    EXPECT_EQ(resultCountText(2), "2 results");
    EXPECT_EQ(resultCountText(true, 0), "0 results");
    EXPECT_EQ(resultCountText(false, 0), "");
    EXPECT_EQ(title(), "Why was my computer slow?");
}

TEST(IncidentListRowPresenter, BadgesAndSpokenFormFollowTheGroup)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    PerformanceIncident rep;
    rep.id = 9;
    rep.kind = IncidentKind::memory;
    rep.severity = IncidentSeverity::warning;
    rep.startedAt = now.addSecs(-600);
    // The end lies 59.6 seconds after the start (59 s plus 600 ms) and reads "1m 0s", so part
    // seconds round up here too.
    rep.endedAt = now.addSecs(-600 + 59);
    rep.endedAt = rep.endedAt->addMSecs(600);
    PerformanceIncident older = rep;
    older.id = 8;
    older.severity = IncidentSeverity::critical;

    // One ended incident without recovery start: no badges, spoken with the count 1.
    auto row = IncidentListRowPresenter::present({ rep, { rep } }, now);
    EXPECT_TRUE(row.badges.empty());
    EXPECT_EQ(row.symbol, "memorychip");
    EXPECT_EQ(row.symbolColor, NamedColor::Orange);
    EXPECT_EQ(row.durationText, "1m 0s");
    EXPECT_EQ(row.accessibleText, "Memory pressure, monitoring ended, Elevated, "
                                      + DisplayDates::numericDateTime(rep.startedAt)
                                      + ", duration 1m 0s, 1 similar incident");
    EXPECT_TRUE(DisplayDates::numericDateTime(rep.startedAt).startsWith("10/9/25"));

    // A critical member behind a warning representative, confirming recovery, dismissed.
    rep.endedAt.reset();
    rep.recoveryStartedAt = now.addSecs(-100);
    rep.dismissedAt = now;
    row = IncidentListRowPresenter::present({ rep, { rep, older } }, now);
    // The critical older member turns the symbol red although the representative is only a
    // warning.
    EXPECT_EQ(row.symbolColor, NamedColor::Red);
    // Badges come in the order: stage, count, dismissed.
    ASSERT_EQ(row.badges.size(), 3u);
    EXPECT_EQ(row.badges[0].text, "RECOVERING");
    EXPECT_EQ(row.badges[0].color, NamedColor::Green);
    EXPECT_EQ(row.badges[1].text, "2 similar");
    EXPECT_EQ(row.badges[1].color, NamedColor::Purple);
    EXPECT_EQ(row.badges[2].text, "DISMISSED");
    EXPECT_TRUE(row.accessibleText.startsWith("Memory pressure, confirming recovery, Critical, "));
    EXPECT_TRUE(row.accessibleText.endsWith(", duration 8m 20s, 2 similar incidents, dismissed"));

    // Active, not recovering: LIVE in red; a clock before the start reads 0s.
    rep.recoveryStartedAt.reset();
    row = IncidentListRowPresenter::present({ rep, { rep } }, now.addSecs(-3600));
    EXPECT_EQ(row.badges[0].text, "LIVE");
    EXPECT_EQ(row.badges[0].color, NamedColor::Red);
    EXPECT_EQ(row.durationText, "0s");
}

// The count badge appears only from two members on, while the spoken count always agrees in number
// with "incident".
TEST(IncidentListRowPresenter, TheSpokenCountAgreesWithItsWord)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    PerformanceIncident rep;
    rep.id = 9;
    rep.kind = IncidentKind::cpu;
    rep.startedAt = now.addSecs(-600);
    rep.endedAt = now.addSecs(-300);
    const struct {
        std::size_t members;
        const char* ending;
        const char* badge; // none for one incident
    } cases[] = {
        { 1, ", 1 similar incident", nullptr },
        { 2, ", 2 similar incidents", "2 similar" },
        { 21, ", 21 similar incidents", "21 similar" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        // The group holds c.members copies of the representative.
        const auto row = IncidentListRowPresenter::present({ rep, std::vector<PerformanceIncident>(c.members, rep) }, now);
        EXPECT_TRUE(row.accessibleText.endsWith(c.ending)) << row.accessibleText.toStdString();
        if (c.badge) {
            ASSERT_EQ(row.badges.size(), 1u);
            EXPECT_EQ(row.badges[0].text, c.badge);
        } else {
            EXPECT_TRUE(row.badges.empty());
        }
    }
}

TEST(IncidentListDelegate, EveryBadgeKeepsItsPlaceAndTheTitleGivesWay)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    PerformanceIncident rep;
    rep.id = 9;
    rep.kind = IncidentKind::combined;
    rep.startedAt = now.addSecs(-600);
    rep.recoveryStartedAt = now.addSecs(-100);
    rep.dismissedAt = now;
    PerformanceIncident older = rep;
    older.id = 8;
    // Twelve members give the widest count badge, "12 similar".
    std::vector<PerformanceIncident> members(12, older);
    members.front() = rep;
    const auto row = IncidentListRowPresenter::present({ rep, members }, now);
    ASSERT_EQ(row.badges.size(), 3u); // RECOVERING, 12 similar, DISMISSED

    // The title column of a wide list, of the narrowest (270 wide, less the
    // row's insets, the symbol and a scroll bar), and of far less.
    const QFont base = ViewTheme::font(13);
    // These metrics copy the title font (12 px demi-bold from the base font), so the test can
    // predict whether the full title fits beside the badges.
    const QFontMetricsF titleMetrics([&] {
        QFont f = base;
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        return f;
    }());
    // For each width the layout must keep all badges, each over 20 wide and placed after the title
    // and after each other. They must sit inside the column whenever their span fits, and the
    // title is cut whenever title plus badges overflow.
    for (const qreal width : { 400.0, 196.0, 60.0 }) {
        SCOPED_TRACE(width);
        const auto line = IncidentListDelegate::layoutTitleLine(row, base, 10, 10 + width, 4);
        ASSERT_EQ(line.badges.size(), 3u); // never dropped
        qreal x = line.titleRect.right();
        for (const QRectF& badge : line.badges) {
            EXPECT_GT(badge.width(), 20);
            EXPECT_GE(badge.left(), x); // after the title and each other, never on them
            x = badge.right();
        }
        const qreal badges = line.badges.back().right() - line.titleRect.right();
        if (badges <= width) {
            EXPECT_LE(x, 10 + width + 0.5); // all of them inside the column
        }
        if (titleMetrics.horizontalAdvance(row.title) + badges <= width)
            EXPECT_EQ(line.title, "Combined pressure");
        else
            EXPECT_NE(line.title, "Combined pressure"); // the title gives way
    }
    // The narrowest list holds all three badges of a group of a few.
    members.resize(3);
    const auto three = IncidentListRowPresenter::present({ rep, members }, now);
    const auto narrow = IncidentListDelegate::layoutTitleLine(three, base, 10, 206, 4);
    ASSERT_EQ(narrow.badges.size(), 3u);
    EXPECT_LE(narrow.badges.back().right(), 206.5);
}

} // namespace

TEST(IncidentListModel, RowsKeepTheirTextsUnlessTheirGroupChangesOrTheirDurationRuns)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    PerformanceIncident ended;
    ended.id = 1;
    ended.kind = IncidentKind::cpu;
    ended.startedAt = now.addSecs(-3600);
    ended.endedAt = now.addSecs(-3000);
    PerformanceIncident live = ended;
    live.id = 2;
    live.startedAt = now.addSecs(-600);
    live.endedAt.reset();
    // The live group comes first. Both read "10m 0s" at now: the live one ran 600 s to now, and
    // the ended one ran from 3600 to 3000 s before now.
    std::vector<IncidentHistoryGroup> groups { { live, { live } }, { ended, { ended } } };

    IncidentListModel model;
    model.setGroups(groups, now);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.presentation(0).durationText, "10m 0s");
    EXPECT_EQ(model.presentation(1).durationText, "10m 0s");

    // A minute on: only the live row is told to change, and reads on.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setGroups(groups, now.addSecs(60));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 0);
    EXPECT_EQ(model.presentation(0).durationText, "11m 0s");
    EXPECT_EQ(model.presentation(1).durationText, "10m 0s");

    // The same again changes nothing; a changed group is worked out afresh.
    changed.clear();
    // Identical groups and the same now emit no signal at all.
    model.setGroups(groups, now.addSecs(60));
    EXPECT_TRUE(changed.isEmpty());
    // The representative and its one member are both dismissed. The ended group shows neither a
    // stage nor a count badge, so DISMISSED is its only badge.
    groups[1].representative.dismissedAt = now;
    groups[1].incidents.front().dismissedAt = now;
    model.setGroups(groups, now.addSecs(60));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(model.presentation(1).badges.size(), 1u);
    EXPECT_EQ(model.presentation(1).badges.front().text, "DISMISSED");
}
