#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QHeaderView;
class QTableView;

// What assistive technologies get of a table whose rows move as it
// refreshes (rows re-sorted, others added and removed on each sample): each
// cell is one element that stays with its row, for as long as the row is
// listed. Qt's own table throws away every cell it made as soon as rows
// move, so a reader that was just told "the focus is on this cell" and then
// asks for its name finds nothing when a refresh came in between, and says
// nothing. Here a cell keeps answering with its row's texts, and the table
// hands out the same cell for that row afterwards.
//
// Children are numbered as Qt's tables number them (a corner, the column
// headers, then per row its header and its cells), so the events the view
// sends itself point at these cells. Made by StandardAccessibility for a
// table marked with StandardAccessibility::keepCellsWithTheirRows().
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
    // The child number of a model index (Qt's numbering; -1: none).
    int childIndexOf(const QModelIndex& index) const;

private:
    // Forgets the cells whose rows have gone and files the others under
    // their rows' numbers now.
    void refile();

    mutable QHash<int, QAccessible::Id> m_children;
};
