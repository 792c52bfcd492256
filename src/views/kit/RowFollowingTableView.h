#pragma once

#include <QTableView>

// A table whose rows move while it is shown (re-sorted, others added and
// removed on each sample), read as StandardAccessibility::
// keepCellsWithTheirRows() reads it: readers are told of its current cell
// and of its selection by the numbers they know its rows by, which a
// refresh leaves alone while they read (RowFollowingTableAccessible), not by
// the rows' places as Qt's table tells them.
class RowFollowingTableView : public QTableView {
public:
    explicit RowFollowingTableView(QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};
