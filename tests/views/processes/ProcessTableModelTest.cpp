/*
 * Checks that ProcessTableModel applies a new list of processes or process groups by moving,
 * removing and inserting rows rather than resetting, so that persistent indexes, the current index
 * and a selection stay with their process ids. A QAbstractItemModelTester in fatal mode checks the
 * model's signals during every change. The helpers build rows named "p<id>" whose CPU figure is
 * the id, and read the ids back through IdRole in row order. Further tests check that keeping the
 * same group order raises only dataChanged, even when a group's count label changes, and how names
 * are shown in cells and tool tips in both view modes.
 */
#include "monitoring/MonitorHarness.h"
#include "views/processes/ProcessTableModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTextDocument>
#include <gtest/gtest.h>

using monitortest::process;

namespace {

// Each id becomes one ProcessDetail named "p<id>" with a CPU figure equal to the id, in the given
// order. For example, {3, 1} gives p3 then p1, so distinct ids always give distinct names.
QList<ProcessDetail> rowsOf(const QList<qint64>& ids)
{
    QList<ProcessDetail> rows;
    for (qint64 id : ids)
        rows.append(process(id, QStringLiteral("p%1").arg(id).toUtf8().constData(), double(id), 1));
    return rows;
}

// Reads IdRole from column 0 of each row, top to bottom, so the model's order can be compared with
// an expected id list in one equality check.
QList<qint64> idsOf(const ProcessTableModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(ProcessTableModel::IdRole).toLongLong());
    return ids;
}

} // namespace

TEST(ProcessTableModelTest, NewRowsMoveRemoveAndInsertWithoutAResetSoIndexesFollowTheirRows)
{
    // before is the list set first and after is the list applied second. Both are id lists that
    // rowsOf turns into processes.
    struct Case {
        const char* what;
        QList<qint64> before;
        QList<qint64> after;
    };
    // The cases cover a pure reorder, removals, insertions, all of these at once, and an empty
    // list at either end.
    const Case cases[] = {
        { "re-sorted", { 1, 2, 3, 4, 5 }, { 5, 3, 1, 4, 2 } },
        { "one gone from the middle", { 1, 2, 3, 4, 5 }, { 1, 2, 4, 5 } },
        { "gone at both ends, order kept", { 1, 2, 3, 4, 5 }, { 2, 3, 4 } },
        { "new rows between", { 1, 2, 3 }, { 1, 7, 2, 8, 3 } },
        { "gone, new and re-sorted at once", { 1, 2, 3, 4, 5, 6 }, { 9, 6, 2, 8, 4 } },
        { "from nothing", {}, { 3, 1, 2 } },
        { "to nothing", { 3, 1, 2 }, {} },
        { "all replaced", { 1, 2 }, { 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh model, so no rows or signals carry over from the previous case.
        ProcessTableModel model(ProcessViewMode::individual);
        // Fatal mode stops the test at the first inconsistent signal, such as a move after which
        // the row counts no longer agree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setProcesses(rowsOf(c.before));
        ASSERT_EQ(idsOf(model), c.before);

        // Every row held by a persistent index, and a current row and a
        // selection as a table keeps them.
        QItemSelectionModel selection(&model);
        QList<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held.append(QPersistentModelIndex(model.index(row, 2)));
        if (!c.before.isEmpty()) {
            // The current row is row 1 modulo the row count: with five rows it is row 1, and with
            // one row it wraps to row 0. NoUpdate makes it current without selecting it, so with
            // two or more rows the current row and the selected last row differ.
            selection.setCurrentIndex(model.index(1 % model.rowCount(), 0), QItemSelectionModel::NoUpdate);
            selection.select(model.index(model.rowCount() - 1, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        // Applies the same arithmetic to the id list, so currentId is the id under the current
        // index. It is -1 when the list is empty, and no after list contains -1, so the later
        // checks are skipped.
        const qint64 currentId = c.before.isEmpty() ? -1 : c.before[1 % c.before.size()];
        const qint64 selectedId = c.before.isEmpty() ? -1 : c.before.last();

        // A reset would invalidate every persistent index at once, so this case expects zero
        // resets.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Every case changes the set or the order of rows, and setProcesses is expected to report
        // true for each of them.
        EXPECT_TRUE(model.setProcesses(rowsOf(c.after)));
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(idsOf(model), c.after);

        // held[i] was taken from row i, so c.before[i] is its id. In "re-sorted", id 1 was row 0
        // and must now be row 2, because after is {5, 3, 1, 4, 2}.
        for (qsizetype i = 0; i < held.size(); ++i) {
            const qint64 id = c.before[i];
            SCOPED_TRACE(id);
            if (c.after.contains(id)) {
                ASSERT_TRUE(held[i].isValid());
                EXPECT_EQ(held[i].row(), c.after.indexOf(id));
                EXPECT_EQ(held[i].column(), 2);
                EXPECT_EQ(held[i].data(ProcessTableModel::IdRole).toLongLong(), id);
            } else {
                // A row whose id is gone must be removed, not reused for another process, so its
                // persistent index becomes invalid.
                EXPECT_FALSE(held[i].isValid());
            }
        }
        // This is checked only when the id survives, so "to nothing" and "all replaced" skip it.
        if (c.after.contains(currentId)) {
            EXPECT_EQ(selection.currentIndex().data(ProcessTableModel::IdRole).toLongLong(), currentId);
        }
        if (c.after.contains(selectedId)) {
            const QModelIndexList selected = selection.selectedRows();
            // Exactly one row stays selected: the selection followed its row and picked up no
            // other.
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().data(ProcessTableModel::IdRole).toLongLong(), selectedId);
        }
    }
}

TEST(ProcessTableModelTest, SameRowsInTheSameOrderOnlyUpdateTheirCells)
{
    ProcessTableModel model(ProcessViewMode::combined);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<ProcessDetail> all = rowsOf({ 1, 2, 3 });
    // Id 4 with CPU 9 shares the name p1 with id 1, so grouping merges them.
    all.append(process(4, "p1", 9, 1)); // a second "p1": a group of two
    // Groups by name under the initial sort order with an empty third argument. The next check
    // relies on the two-member p1 group coming first.
    model.setGroups(ProcessListModel::groupedProcesses(all, ProcessListModel::initialSortOrder(), QString()));
    // rowOf finds a row by the group's label: the name, two spaces, the multiplication sign and
    // the member count.
    ASSERT_EQ(model.rowOf(QStringLiteral("p1  \u00D72")), 0);
    // Held so the test can show that the group row is never moved.
    const QPersistentModelIndex first(model.index(0, 0));
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    // all[1] is p2. Only its CPU figure changes, and the test expects no reorder from it.
    all[1].cpuUsage = 2.5;
    // A false return, with no layoutChanged and a single dataChanged, marks an update that kept
    // every row in place.
    EXPECT_FALSE(model.setGroups(ProcessListModel::groupedProcesses(all, ProcessListModel::initialSortOrder(), QString())));
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_EQ(cells.count(), 1);
    EXPECT_EQ(first.row(), 0);

    // A third "p1" changes the group's identity, which includes its count,
    // but it is the same row, followed by its members' name.
    all.append(process(5, "p1", 0.1, 1));
    // The third p1 has a low CPU figure. The group's label changes from ×2 to ×3, yet the row
    // stays at 0 and gets only a cell update.
    EXPECT_FALSE(model.setGroups(ProcessListModel::groupedProcesses(all, ProcessListModel::initialSortOrder(), QString())));
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_EQ(cells.count(), 2);
    EXPECT_EQ(first.row(), 0);
    // The old label is no longer found, and the new label sits on the same row.
    EXPECT_EQ(model.rowOf(QStringLiteral("p1  \u00D72")), -1);
    EXPECT_EQ(model.rowOf(QStringLiteral("p1  \u00D73")), 0);
    // In combined mode, IdRole gives the group label as a string rather than a numeric process id.
    EXPECT_EQ(first.data(ProcessTableModel::IdRole).toString(), QStringLiteral("p1  \u00D73"));
}

// A name is one cell on one line: line breaks and tabs are shown as
// symbols, bidirectional overrides are dropped, and the tool tip shows the
// whole name as written, never as markup.
TEST(ProcessTableModelTest, NamesShowOnOneLineWithTheirWholeTextInTheToolTip)
{
    // Each case holds the raw name, the expected display text, and the expected plain text of the
    // tool tip once parsed as HTML.
    const std::tuple<const char*, QString, QString> cases[] = {
        { "two\nlines", QStringLiteral("two\u21B5lines"), QStringLiteral("two\u21B5lines") },
        { "live\u202Etxt", QStringLiteral("livetxt"), QStringLiteral("livetxt") },
        { "<b>bold</b>", QStringLiteral("<b>bold</b>"), QStringLiteral("<b>bold</b>") },
        { "a&b", QStringLiteral("a&b"), QStringLiteral("a&b") },
    };
    // Both modes are checked, because individual rows and group rows are filled through different
    // setters.
    for (const ProcessViewMode mode : { ProcessViewMode::individual, ProcessViewMode::combined }) {
        for (const auto& [name, shown, tip] : cases) {
            ProcessTableModel model(mode);
            const QList<ProcessDetail> all { process(7, name, 5, 1) };
            if (mode == ProcessViewMode::individual)
                model.setProcesses(all);
            else
                model.setGroups(ProcessListModel::groupedProcesses(all, ProcessListModel::initialSortOrder(), QString()));
            // columnOf finds the name column, so the test does not depend on where that column
            // sits.
            const QModelIndex cell = model.index(0, model.columnOf(ProcessSortKey::name));
            EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), shown) << name;
            // The tool tip is parsed as HTML. If the name were inserted as markup, "<b>bold</b>"
            // would come back as "bold", so getting the raw text back shows the tip escapes it.
            QTextDocument document;
            document.setHtml(cell.data(Qt::ToolTipRole).toString());
            EXPECT_EQ(document.toPlainText(), tip) << name;
        }
    }
}
