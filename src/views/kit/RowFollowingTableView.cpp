#include "views/kit/RowFollowingTableView.h"

#include "views/kit/StandardAccessibility.h"

RowFollowingTableView::RowFollowingTableView(QWidget* parent) : QTableView(parent)
{
    StandardAccessibility::keepCellsWithTheirRows(this);
}

void RowFollowingTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Past QTableView's own notice, which numbers the row by its place.
    QAbstractItemView::currentChanged(current, previous);
    StandardAccessibility::sayItem(this, current);
}

void RowFollowingTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    StandardAccessibility::saySelectionChanged(this, selected, deselected);
}
