/*
 * Tests AdaptiveGridLayout in two ways. Its static arithmetic is checked first: how many columns
 * of a minimum width fit a width, and the share of the width each column gets, up to an optional
 * maximum. A real layout then places widgets row by row, and a fixed-width cell is placed by the
 * cell alignment.
 */
#include "views/kit/AdaptiveGridLayout.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

TEST(AdaptiveGridLayoutTest, ColumnCountFollowsTheRule)
{
    struct Case {
        qreal width, minimum, spacing;
        int columns;
    };
    // NaN, zero, negative and infinite widths must each yield one column, never zero or an
    // unbounded count.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // Columns of at least 185, 12 apart: 382 fits two, 579 three, 776 four.
        { 381, 185, 12, 1 }, { 382, 185, 12, 2 }, { 578, 185, 12, 2 }, { 579, 185, 12, 3 }, { 776, 185, 12, 4 },
        { 140, 140, 16, 1 }, { 0, 140, 16, 1 }, { -50, 140, 16, 1 }, { nan, 140, 16, 1 },
        { std::numeric_limits<double>::infinity(), 140, 16, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdaptiveGridLayout::columnCount(c.width, c.minimum, c.spacing), c.columns) << c.width;
}

TEST(AdaptiveGridLayoutTest, ColumnsShareTheWidthUpToTheMaximum)
{
    // Worked: (400 - 20) / 2 = 190; (700 - 3 × 16) / 4 = 163; (1000 - 16) / 2 = 492 is capped at
    // the 200 maximum; (10 - 2 × 16) / 3 is negative and comes out as 0.
    EXPECT_DOUBLE_EQ(AdaptiveGridLayout::columnWidth(400, 2, 20, std::nullopt), 190);
    EXPECT_DOUBLE_EQ(AdaptiveGridLayout::columnWidth(700, 4, 16, 200.0), 163);
    EXPECT_DOUBLE_EQ(AdaptiveGridLayout::columnWidth(1000, 2, 16, 200.0), 200);
    EXPECT_DOUBLE_EQ(AdaptiveGridLayout::columnWidth(10, 3, 16, std::nullopt), 0);
}

TEST(AdaptiveGridLayoutTest, PlacesItemsRowByRow)
{
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    // Columns at least 120 wide and 10 apart, with no maximum; the layout is installed on host.
    auto* grid = new AdaptiveGridLayout(120, 10, std::nullopt, &host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    std::vector<QWidget*> cells;
    for (int i = 0; i < 5; ++i) {
        auto* cell = new QWidget;
        cell->setFixedHeight(i == 1 ? 40 : 30);
        cell->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        grid->addWidget(cell);
        cells.push_back(cell);
    }
    host.resize(400, 200); // 3 columns of 126.67
    host.show();           // hidden widgets take no place
    grid->activate();
    ASSERT_EQ(host.width(), 400);
    // At 400 wide, three columns need 3 × 120 + 2 × 10 = 380 and four would need 510, so three
    // columns of (400 - 20) / 3 ≈ 126.67.
    EXPECT_EQ(grid->columns(), 3);
    EXPECT_EQ(cells[0]->geometry(), QRect(0, 0, 126, 30));
    // The second column starts at 126.67 + 10 ≈ 136.67, which lands on 137.
    EXPECT_EQ(cells[1]->geometry().topLeft(), QPoint(137, 0));
    EXPECT_EQ(cells[2]->geometry().x(), 274); // 126 wide, centred in 126.67
    // The second row starts under the tallest cell of the first.
    EXPECT_EQ(cells[3]->geometry().topLeft(), QPoint(0, 46));
    EXPECT_EQ(cells[4]->geometry().topLeft(), QPoint(137, 46));
    // The first row is as tall as its tallest cell, 40, then comes the vertical spacing of 6 and
    // the second row's 30.
    EXPECT_EQ(grid->heightForWidth(400), 40 + 6 + 30);
    EXPECT_EQ(grid->heightForWidth(100), 40 + 4 * (6 + 30)); // one column

    // A cell that keeps its own width is placed by the cell alignment.
    auto* fixed = new QWidget;
    fixed->setFixedSize(50, 20);
    auto* leading = new AdaptiveGridLayout(120, 10);
    QWidget other;
    other.setAttribute(Qt::WA_DontShowOnScreen);
    other.setLayout(leading);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->setCellAlignment(Qt::AlignHCenter);
    leading->addWidget(fixed);
    other.show();
    // The layout is given exactly 120 wide, so the 50-wide cell is centred at (120 - 50) / 2 = 35.
    leading->setGeometry(QRect(0, 0, 120, 20));
    EXPECT_EQ(fixed->geometry(), QRect(35, 0, 50, 20));
}
