#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>

class QHeaderView;
class QTableView;

// What assistive technologies get of a table whose rows move as it
// refreshes (rows re-sorted, others added and removed on each sample): each
// cell is one element that stays with its row, for as long as the row is
// listed, and a row keeps the number readers know it by while they read it.
//
// A reader told that the keyboard is on a cell asks for the cell's row
// number, then for each cell of that row by number, and compares the number
// with the one of the row it read before: the same number, it takes it for
// the same row and reads the cell alone. Numbered by their places, rows that
// a sample moved between two of those questions would answer for another
// process, and the next row down could take the number of the row just
// read. So readers number rows as they were when last told where the
// keyboard is: a refresh leaves those numbers alone (a row that is new is
// numbered after the others, a row that has gone leaves its number empty),
// and the numbers become the rows' places again as readers are told of the
// keyboard's next row, unless that would give that row the number the
// reader heard last for another one (or another number to the same row).
// While the table does not have the keyboard, the numbers follow the rows'
// places at once.
//
// Children are numbered as Qt's tables number them (a corner, the column
// headers, then per row its header and its cells), by the readers' row
// numbers. Made by StandardAccessibility for a table marked with
// StandardAccessibility::keepCellsWithTheirRows(); the view tells readers
// of its cells through announce() and childIndexOf().
class RowFollowingTableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit RowFollowingTableAccessible(QTableView* table);
    ~RowFollowingTableAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* child(int index) const override;

    QAccessibleInterface* cellAt(int row, int column) const override;
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    QTableView* table() const;
    // The number readers know the model's row by (-1: none).
    int rowNumberOf(int modelRow) const;
    // The model's index at readers' row and column (invalid: the row has gone).
    QModelIndex modelIndex(int row, int column) const;
    // The child number of a model index (-1: none).
    int childIndexOf(const QModelIndex& index) const;
    // Readers are about to be told that the keyboard is on `index`: the
    // rows are numbered by their places now where that keeps the numbers
    // readers compare apart. Answers the child number to tell them.
    int announce(const QModelIndex& index);

private:
    // Numbers the rows by their places now.
    void renumber() const;
    // Numbers the rows that came since, and forgets the cells of rows that
    // have gone.
    void catchUp() const;
    // Files the cells and headers under their child numbers now, and
    // forgets those of rows that have gone.
    void refile() const;

    // The rows in readers' order: the first cell of each row; invalid where
    // the row has gone.
    mutable QList<QPersistentModelIndex> m_rows;
    mutable QHash<int, int> m_numberOfModelRow;
    mutable bool m_numbered = false;
    mutable bool m_moved = true;
    // The row readers were last told the keyboard is on, and its number.
    QPersistentModelIndex m_toldRow;
    int m_toldNumber = -1;
    mutable QHash<int, QAccessible::Id> m_children;
};
