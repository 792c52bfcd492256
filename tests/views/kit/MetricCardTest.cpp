/*
 * Tests MetricCard in four parts. rows turns the filled-in Content fields into an ordered list of
 * rows. smartBadge maps two flags to a badge. barFraction clamps an optional progress value into
 * [0, 1]. A live card shrinks a value too long for its width down to kValueMinimumScale, unless
 * valueLineLimit lets the value take another line.
 */
#include "views/kit/MetricCard.h"

#include <gtest/gtest.h>

#include <limits>

using Row = MetricCard::Row;

TEST(MetricCardTest, RowsFollowTheGivenArguments)
{
    MetricCard::Content content;
    content.icon = QStringLiteral("internaldrive");
    content.value = QStringLiteral("201 GB");
    content.label = QStringLiteral("Disk");
    // With only icon, value and label set, just the caption and value rows appear.
    EXPECT_EQ(MetricCard::rows(content), (QList<Row> { Row::caption, Row::value }));

    content.accent = QStringLiteral("76%");
    content.detail = QStringLiteral("2h 10m remaining");
    // A progress of 0 still adds a progress row: what counts is that the optional is set, not its
    // value.
    content.progress = 0;
    content.showSmartFailing = true;
    EXPECT_EQ(MetricCard::rows(content),
              (QList<Row> { Row::caption, Row::value, Row::accent, Row::smartBadge, Row::detail, Row::progress }));

    // The first argument true gives verified, even when the second is also true.
    EXPECT_EQ(MetricCard::smartBadge(true, true), MetricCard::SmartBadge::verified);
    EXPECT_EQ(MetricCard::smartBadge(false, true), MetricCard::SmartBadge::failing);
    EXPECT_EQ(MetricCard::smartBadge(false, false), MetricCard::SmartBadge::none);
}

TEST(MetricCardTest, BarFractionClamps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and a missing value both give 0; infinity clamps to 1.
    const std::pair<std::optional<double>, double> cases[] = {
        { std::nullopt, 0 }, { 0.0, 0 }, { -0.4, 0 }, { 0.35, 0.35 }, { 1.0, 1 }, { 2.5, 1 }, { nan, 0 },
        { std::numeric_limits<double>::infinity(), 1 },
    };
    for (const auto& [progress, fraction] : cases)
        EXPECT_DOUBLE_EQ(MetricCard::barFraction(progress), fraction);
}

TEST(MetricCardTest, LongValueShrinksToTwoThirdsBeforeItIsCut)
{
    MetricCard::Content content;
    content.icon = QStringLiteral("internaldrive");
    content.label = QStringLiteral("Disk");
    content.value = QStringLiteral("201 GB");
    MetricCard card(content);
    // A fixed width of 120 pixels is what makes the longer value overflow.
    card.resize(120, card.sizeHint().height());
    EXPECT_EQ(card.valueScale(), 1.0);
    content.value = QStringLiteral("1,201.55 GB of 2,000 GB");
    card.setContent(content);
    EXPECT_DOUBLE_EQ(card.valueScale(), MetricCard::kValueMinimumScale);

    // Two lines allowed: the card grows a line instead of shrinking as far.
    const int oneLine = card.sizeHint().height();
    // With a second line allowed, "Charging now" keeps full scale and the card grows taller
    // instead.
    content.valueLineLimit = 2;
    content.value = QStringLiteral("Charging now");
    card.setContent(content);
    EXPECT_EQ(card.valueScale(), 1.0);
    EXPECT_GT(card.sizeHint().height(), oneLine);
}
