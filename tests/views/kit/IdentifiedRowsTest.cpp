// Which row widget shows which row as a live list of identified rows
// changes: each keeps its row while it is listed, the keyboard's one first.
#include "views/kit/IdentifiedRows.h"

#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace identifiedrowstest {

TEST(IdentifiedRowsTest, EachWidgetKeepsItsRowAndTheKeyboardsKeepsItsPlaceWhereItsRowHasGone)
{
    const struct {
        const char* what;
        QList<qint64> shown;
        int keyboard;
        QList<qint64> ids;
        QList<int> widgetOfRow;
        QList<int> unused;
        bool replaced;
    } cases[] = {
        { "the same rows", { 1, 2, 3 }, 1, { 1, 2, 3 }, { 0, 1, 2 }, {}, false },
        { "reordered", { 1, 2, 3 }, -1, { 3, 1, 2 }, { 2, 0, 1 }, {}, false },
        { "the keyboard's row moves", { 1, 2, 3 }, 0, { 2, 3, 1 }, { 1, 2, 0 }, {}, false },
        { "a newcomer takes the widget of a row gone", { 1, 2, 3 }, -1, { 4, 1, 3 }, { 1, 0, 2 }, {}, false },
        { "more rows than widgets", { 1, 2 }, 1, { 3, 2, 1 }, { -1, 1, 0 }, {}, false },
        { "fewer rows", { 1, 2, 3 }, 2, { 3, 1 }, { 2, 0 }, { 1 }, false },
        // Its row gone, the keyboard's widget stays in its place with the
        // row there now, which the widget that showed it gives up.
        { "the keyboard's row goes", { 1, 2, 3 }, 0, { 2, 3, 4 }, { 0, 2, 1 }, {}, true },
        { "the keyboard's row goes, the list shrinks", { 1, 2, 3 }, 2, { 1, 4 }, { 0, 2 }, { 1 }, true },
        { "no rows", { 1, 2 }, 0, {}, {}, { 0, 1 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IdentifiedRows::Placement placed = IdentifiedRows::place(c.shown, c.keyboard, c.ids);
        EXPECT_EQ(placed.widgetOfRow, c.widgetOfRow);
        EXPECT_EQ(placed.unused, c.unused);
        EXPECT_EQ(placed.keyboardsRowReplaced, c.replaced);
    }
}

} // namespace identifiedrowstest
