#pragma once

#include <QPersistentModelIndex>
#include <QTableView>

// A table whose rows move while it is shown (re-sorted, others added and
// removed on each sample), read as StandardAccessibility::
// keepCellsWithTheirRows() reads it: readers are told of its current cell
// and of its selection by the numbers they know its rows by, which a
// refresh leaves alone while they read (RowFollowingTableAccessible), not by
// the rows' places as Qt's table tells them.
//
// When the keyboard's row goes away, the keyboard goes on to the row next
// to it the way the keyboard was going: down after Down, Page Down and End,
// up after Up, Page Up and Home (the other way where there is no row that
// way). Nothing is selected on the way, and readers hear of that row once,
// when the refresh is over. (Qt's tables go to the row below whatever the
// way, which sends the keyboard back down each time a row above it comes
// and goes, and select it.)
class RowFollowingTableView : public QTableView {
public:
    explicit RowFollowingTableView(QWidget* parent = nullptr);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // Tells readers of the row the keyboard landed on, unless it has moved
    // on since.
    void tellLanding();

    // 1 while the keyboard goes down the rows, -1 while it goes up.
    int m_way = 1;
    bool m_landing = false;
    // The row the keyboard landed on, until readers have heard of it.
    QPersistentModelIndex m_landed;
    bool m_tellQueued = false;
};
