/*
 * Gives a QTableView an accessible table whose row numbers stay with the rows a reader has heard
 * of, not with their model positions. m_rows holds a persistent index for each number, and
 * m_numberOfModelRow maps model rows back to numbers. modelChange marks them moved; catchUp then
 * maps the surviving rows anew and numbers new ones after the last, and renumber makes the numbers
 * equal the positions again. The children form a grid of (rows + 1) × (columns + 1): the corner,
 * the column headers, then for each number its row header and cells. Each child is made on first
 * request by child, registered with QAccessible and filed by grid index in m_children. announce
 * decides, for each row told to a reader, whether the numbers may follow the positions again.
 */
#include "views/kit/RowFollowingTableAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <algorithm>

namespace {

// A null local rect stays null instead of turning into an empty rect at the widget's global
// position.
QRect globalRect(const QWidget* widget, const QRect& local)
{
    return local.isNull() ? QRect() : QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// What a cell and a header have in common: a read-only leaf of its table,
// with no object of its own.
class TableLeaf : public QAccessibleInterface {
public:
    // Held by QPointer: once the table is destroyed, m_table reads null and the leaves answer as
    // invalid.
    explicit TableLeaf(QTableView* table) : m_table(table) { }

    QObject* object() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_table); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    // Null when the table's interface is of another class, and callers then answer -1.
    RowFollowingTableAccessible* tableInterface() const
    {
        return dynamic_cast<RowFollowingTableAccessible*>(parent());
    }

    QPointer<QTableView> m_table;
};

// One cell, bound to its row through a persistent index: wherever the row
// moves, the cell reads that row; once the row has gone, the table forgets
// the cell.
class Cell final : public TableLeaf, public QAccessibleTableCellInterface {
public:
    // The persistent index follows its row through inserts, removals and moves, and becomes
    // invalid when the row is removed.
    Cell(QTableView* table, const QModelIndex& index) : TableLeaf(table), m_index(index) { }

    const QPersistentModelIndex& index() const { return m_index; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    // A cell of a model the table no longer shows is invalid even while its index lives.
    bool isValid() const override { return m_table && m_index.isValid() && m_index.model() == m_table->model(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // A cell scrolled out of the view is not shown, except on the row
        // the keyboard is on: a refresh may have moved that row away while a
        // reader reads it, and readers pass over cells that are not shown.
        const QItemSelectionModel* selection = m_table->selectionModel();
        // Any column of the current row counts, not only the current cell.
        const bool keyboardsRow = selection && selection->currentIndex().row() == m_index.row();
        const QRect shown(m_table->mapToGlobal(QPoint(0, 0)), m_table->size());
        if (!m_table->isVisible() || (!keyboardsRow && !shown.intersects(rect())))
            state.invisible = true;
        if (selection && selection->isSelected(m_index))
            state.selected = true;
        if (selection && selection->currentIndex() == m_index)
            state.focused = true;
        if (m_index.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        return state;
    }

    QRect rect() const override
    {
        return isValid() ? globalRect(m_table->viewport(), m_table->visualRect(m_index)) : QRect();
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // The accessible text role wins; an empty one falls back to what the cell displays.
            const QString read = m_index.data(Qt::AccessibleTextRole).toString();
            return read.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : read;
        }
        case QAccessible::Description: return m_index.data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }

    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return isValid() ? m_index.column() : -1; }
    // The number readers know the row by, not its model row.
    int rowIndex() const override
    {
        const RowFollowingTableAccessible* table = isValid() ? tableInterface() : nullptr;
        return table ? table->rowNumberOf(m_index.row()) : -1;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QAccessibleInterface* table = parent();
        // Column headers sit at 1 + column in the grid, right after the corner.
        QAccessibleInterface* header = table && isValid() ? table->child(1 + m_index.column()) : nullptr;
        return header ? QList<QAccessibleInterface*> { header } : QList<QAccessibleInterface*> {};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        if (!isValid() || m_table->verticalHeader()->isHidden())
            return {};
        QAccessibleInterface* table = parent();
        const int row = rowIndex();
        const int stride = m_index.model()->columnCount() + 1;
        // Row headers open each row of the grid: with 3 columns the stride is 4, and number 2's
        // header is child 12.
        QAccessibleInterface* header = table && row >= 0 ? table->child((row + 1) * stride) : nullptr;
        return header ? QList<QAccessibleInterface*> { header } : QList<QAccessibleInterface*> {};
    }
    bool isSelected() const override
    {
        return isValid() && m_table->selectionModel() && m_table->selectionModel()->isSelected(m_index);
    }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPersistentModelIndex m_index;
};

// A column's or a row's header (section -1 with no orientation: the
// corner above the row headers). A row's section is the number readers
// know the row by.
class HeaderCell final : public TableLeaf {
public:
    HeaderCell(QTableView* table, Qt::Orientation orientation, int section)
        : TableLeaf(table), m_orientation(orientation), m_section(section)
    {
    }

    bool isCorner() const { return m_section < 0; }
    Qt::Orientation orientation() const { return m_orientation; }
    int section() const { return m_section; }

    bool isValid() const override { return m_table; }
    QAccessible::Role role() const override
    {
        if (isCorner())
            return QAccessible::Pane;
        return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QHeaderView* header = headerView();
        // The corner is always invisible; a header is invisible while its header view is hidden.
        if (!header || header->isHidden() || isCorner())
            state.invisible = true;
        return state;
    }
    QRect rect() const override
    {
        const QHeaderView* header = headerView();
        const int section = modelSection();
        if (!header || header->isHidden() || isCorner() || section < 0)
            return {};
        const int position = header->sectionViewportPosition(section);
        const int size = header->sectionSize(section);
        // Horizontal sections run along x at the header's full height and vertical ones along y at
        // its full width, in the header viewport's coordinates, which are then turned global.
        const QRect local = m_orientation == Qt::Horizontal ? QRect(position, 0, size, header->height())
                                                            : QRect(0, position, header->width(), size);
        return globalRect(header->viewport(), local);
    }
    QString text(QAccessible::Text t) const override
    {
        const int section = modelSection();
        if (t != QAccessible::Name || !m_table || !m_table->model() || isCorner() || section < 0)
            return {};
        return m_table->model()->headerData(section, m_orientation).toString();
    }

private:
    // A vertical section is a row number and is looked up through modelIndex: number 2, whose row
    // now sits at model row 5, gives 5, and text() reads header 5. A number whose row has gone
    // gives -1.
    int modelSection() const
    {
        if (m_orientation == Qt::Horizontal)
            return m_section;
        const RowFollowingTableAccessible* table = tableInterface();
        return table ? table->modelIndex(m_section, 0).row() : -1;
    }

    QHeaderView* headerView() const
    {
        if (!m_table)
            return nullptr;
        return m_orientation == Qt::Horizontal ? m_table->horizontalHeader() : m_table->verticalHeader();
    }

    Qt::Orientation m_orientation;
    int m_section;
};

// The rows or the columns of whole selected rows or columns.
QList<int> numbers(const QModelIndexList& indexes, int (QModelIndex::*number)() const)
{
    // The member pointer picks the row or the column of each index, kept in the selection model's
    // order.
    QList<int> found;
    found.reserve(indexes.size());
    for (const QModelIndex& index : indexes)
        found.append((index.*number)());
    return found;
}

} // namespace


RowFollowingTableAccessible::RowFollowingTableAccessible(QTableView* table) : QAccessibleWidget(table, QAccessible::Table)
{
}

// Each filed child interface is deleted along with the table's interface.
RowFollowingTableAccessible::~RowFollowingTableAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

QTableView* RowFollowingTableAccessible::table() const
{
    return static_cast<QTableView*>(widget());
}

void* RowFollowingTableAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Numbers become model positions, number n for model row n; refile then moves the children already
// made to their new grid places.
void RowFollowingTableAccessible::renumber() const
{
    m_rows.clear();
    m_numberOfModelRow.clear();
    m_numbered = true;
    m_moved = false;
    // Without a model the table has no rows, but it still counts as numbered.
    if (const QAbstractItemModel* model = table()->model()) {
        const int rows = model->rowCount(table()->rootIndex());
        m_rows.reserve(rows);
        m_numberOfModelRow.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            m_rows.append(QPersistentModelIndex(model->index(row, 0, table()->rootIndex())));
            m_numberOfModelRow.insert(row, row);
        }
    }
    refile();
}

void RowFollowingTableAccessible::catchUp() const
{
    // Nothing to do while numbered and unmoved, which keeps catchUp cheap in every query that
    // calls it.
    if (m_numbered && !m_moved)
        return;
    const QAbstractItemModel* model = table()->model();
    // True while at least one numbered row survives in the model the table now shows.
    const bool anyListed = std::any_of(m_rows.cbegin(), m_rows.cend(), [model](const QPersistentModelIndex& row) {
        return row.isValid() && row.model() == model;
    });
    // Nothing numbered, or every numbered row gone (the model was reset or
    // replaced): numbered afresh.
    if (!m_numbered || !anyListed || !model) {
        renumber();
        return;
    }
    m_moved = false;
    m_numberOfModelRow.clear();
    // A row that has gone leaves its number in m_rows with no entry in the map, so that number
    // reads empty.
    for (int number = 0; number < m_rows.size(); ++number) {
        if (m_rows[number].isValid())
            m_numberOfModelRow.insert(m_rows[number].row(), number);
    }
    // Model rows without a number get the next ones. Take A, B and C numbered 0, 1 and 2; then B
    // is removed and D inserted first. A keeps 0 at model row 1, C keeps 2 at model row 2, D gets
    // number 3, and number 1 is left empty.
    const int rows = model->rowCount(table()->rootIndex());
    for (int row = 0; row < rows; ++row) {
        if (m_numberOfModelRow.contains(row))
            continue;
        m_numberOfModelRow.insert(row, static_cast<int>(m_rows.size()));
        m_rows.append(QPersistentModelIndex(model->index(row, 0, table()->rootIndex())));
    }
    // The cells of rows that have gone answer nothing more.
    for (auto it = m_children.begin(); it != m_children.end();) {
        QAccessibleInterface* child = QAccessible::accessibleInterface(it.value());
        const auto* cell = dynamic_cast<const Cell*>(child);
        if (!child || (cell && !cell->isValid())) {
            if (child)
                QAccessible::deleteAccessibleInterface(it.value());
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
}

int RowFollowingTableAccessible::rowNumberOf(int modelRow) const
{
    catchUp();
    // -1 for a model row that has no number.
    return m_numberOfModelRow.value(modelRow, -1);
}

QModelIndex RowFollowingTableAccessible::modelIndex(int row, int column) const
{
    catchUp();
    const QAbstractItemModel* model = table()->model();
    // An empty index for a number out of range, or for one whose row has gone.
    if (!model || row < 0 || row >= m_rows.size() || !m_rows[row].isValid())
        return {};
    return model->index(m_rows[row].row(), column, table()->rootIndex());
}

int RowFollowingTableAccessible::columnCount() const
{
    return table()->model() ? table()->model()->columnCount(table()->rootIndex()) : 0;
}

int RowFollowingTableAccessible::rowCount() const
{
    catchUp();
    // Counts empty numbers as well, so it can exceed the model's row count until the next
    // renumber.
    return static_cast<int>(m_rows.size());
}

int RowFollowingTableAccessible::childIndexOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != table()->model())
        return -1;
    const int row = rowNumberOf(index.row());
    // With 3 columns, number 2 at column 1 is child (2 + 1) × 4 + 1 + 1 = 14.
    return row < 0 ? -1 : (row + 1) * (columnCount() + 1) + index.column() + 1;
}

int RowFollowingTableAccessible::announce(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != table()->model())
        return -1;
    catchUp();
    // Numbered by the places now, the row keeps the told number exactly
    // where it is the told row: then the numbers follow the places again.
    // Otherwise the numbers stay as the reader knows them, and this row's
    // differs from the told one's exactly where it is another row.
    const bool toldRow = m_toldRow.isValid() && m_toldRow.row() == index.row();
    // Renumbering is skipped in two cases: the told row is told again at a model row other than
    // its number, and keeps that number; or another row now sits at the told number's model row,
    // and keeps its own number. Say the told row X was number 4. X at model row 6 keeps 4, and Y
    // at model row 4 keeps its old number. Z at model row 7, or X back at row 4, renumbers.
    if ((index.row() == m_toldNumber) == toldRow)
        renumber();
    // Column 0 stands for the whole row, so a later cell of that row in any column matches.
    m_toldRow = index.siblingAtColumn(0);
    m_toldNumber = rowNumberOf(index.row());
    return childIndexOf(index);
}

int RowFollowingTableAccessible::childCount() const
{
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface* RowFollowingTableAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // An interface already made for this grid place is handed out again.
    if (const auto known = m_children.constFind(index); known != m_children.cend()) {
        if (QAccessibleInterface* child = QAccessible::accessibleInterface(*known))
            return child;
    }
    const int stride = columnCount() + 1;
    // With 3 columns the stride is 4: index 9 is number 1, column 0; index 2 is the header of
    // column 1; index 8 is number 1's row header; index 0 is the corner, a horizontal header of
    // section -1.
    const int row = index / stride - 1;
    const int column = index % stride - 1;
    QAccessibleInterface* made = nullptr;
    if (row < 0) {
        made = new HeaderCell(table(), Qt::Horizontal, column);
    } else if (column < 0) {
        made = new HeaderCell(table(), Qt::Vertical, row);
    } else {
        const QModelIndex cell = modelIndex(row, column);
        // A row that has gone keeps its number empty.
        if (!cell.isValid())
            return nullptr;
        made = new Cell(table(), cell);
    }
    // Registered with QAccessible; the table files its id so that the same place answers with the
    // same interface.
    m_children.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int RowFollowingTableAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    // catchUp runs first, so a cell whose row has gone is dropped and answers -1.
    catchUp();
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return -1;
}

QAccessibleInterface* RowFollowingTableAccessible::childAt(int x, int y) const
{
    // A point outside every cell gives an invalid index, so -1 and no child.
    const QPoint local = table()->viewport()->mapFromGlobal(QPoint(x, y));
    return child(childIndexOf(table()->indexAt(local)));
}

QAccessibleInterface* RowFollowingTableAccessible::focusChild() const
{
    return child(childIndexOf(table()->currentIndex()));
}

// The row is a number; the column is a model column.
QAccessibleInterface* RowFollowingTableAccessible::cellAt(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    return child(childIndexOf(modelIndex(row, column)));
}

QString RowFollowingTableAccessible::columnDescription(int column) const
{
    return table()->model() ? table()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString RowFollowingTableAccessible::rowDescription(int row) const
{
    const QModelIndex index = modelIndex(row, 0);
    // The vertical header of the row's current model row, whatever its number.
    return index.isValid() ? table()->model()->headerData(index.row(), Qt::Vertical).toString() : QString();
}

int RowFollowingTableAccessible::selectedCellCount() const
{
    return static_cast<int>(selectedCells().size());
}

int RowFollowingTableAccessible::selectedColumnCount() const
{
    return static_cast<int>(selectedColumns().size());
}

int RowFollowingTableAccessible::selectedRowCount() const
{
    return static_cast<int>(selectedRows().size());
}

QList<QAccessibleInterface*> RowFollowingTableAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (!table()->selectionModel())
        return cells;
    // Cells of selected indexes whose rows have no number are left out.
    for (const QModelIndex& index : table()->selectionModel()->selectedIndexes())
        if (QAccessibleInterface* cell = child(childIndexOf(index)))
            cells.append(cell);
    return cells;
}

QList<int> RowFollowingTableAccessible::selectedColumns() const
{
    if (!table()->selectionModel())
        return {};
    return numbers(table()->selectionModel()->selectedColumns(0), &QModelIndex::column);
}

QList<int> RowFollowingTableAccessible::selectedRows() const
{
    QList<int> rows;
    if (!table()->selectionModel())
        return rows;
    // Selected rows are reported by number and sorted, since numbers need not follow model order.
    for (const QModelIndex& index : table()->selectionModel()->selectedRows(0)) {
        if (const int row = rowNumberOf(index.row()); row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool RowFollowingTableAccessible::isColumnSelected(int column) const
{
    return table()->selectionModel() && table()->selectionModel()->isColumnSelected(column, table()->rootIndex());
}

bool RowFollowingTableAccessible::isRowSelected(int row) const
{
    const QModelIndex index = modelIndex(row, 0);
    return index.isValid() && table()->selectionModel()
        && table()->selectionModel()->isRowSelected(index.row(), table()->rootIndex());
}

bool RowFollowingTableAccessible::selectRow(int row)
{
    QItemSelectionModel* selection = table()->selectionModel();
    if (!selection || table()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    const QModelIndex index = modelIndex(row, 0);
    if (!index.isValid())
        return false;
    // Single selection replaces what was selected; other modes add the row.
    const QItemSelectionModel::SelectionFlags how = table()->selectionMode() == QAbstractItemView::SingleSelection
        ? QItemSelectionModel::ClearAndSelect
        : QItemSelectionModel::Select;
    selection->select(index, how | QItemSelectionModel::Rows);
    return true;
}

bool RowFollowingTableAccessible::unselectRow(int row)
{
    QItemSelectionModel* selection = table()->selectionModel();
    const QModelIndex index = modelIndex(row, 0);
    // Returns false, with nothing changed, for a row that is not selected.
    if (!selection || !index.isValid() || !selection->isRowSelected(index.row(), table()->rootIndex()))
        return false;
    selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void RowFollowingTableAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // Qt tells of rows that moved as of a reset.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::DataChanged)
        return;
    // Any change but DataChanged marks the numbers for catchUp.
    m_moved = true;
    // A table without the keyboard is read by no one who compares its row
    // numbers: they become the places now.
    if (!table()->hasFocus()) {
        // The told row is forgotten too, so announce starts afresh.
        m_toldRow = QPersistentModelIndex();
        m_toldNumber = -1;
        renumber();
        return;
    }
    // With the keyboard in the table, the numbers stay as the reader knows them.
    catchUp();
}

// Files each child under its grid place after numbering: a cell by its row's number, the corner at
// 0, a column header at 1 + section while that column exists, and a row header at the start of its
// number's row while that number exists. Children with no place, of another class, or second for a
// place are deleted.
void RowFollowingTableAccessible::refile() const
{
    const int rows = static_cast<int>(m_rows.size());
    const int columns = columnCount();
    QHash<int, QAccessible::Id> filed;
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        QAccessibleInterface* child = QAccessible::accessibleInterface(it.value());
        int now = -1;
        if (const auto* cell = dynamic_cast<const Cell*>(child)) {
            if (cell->isValid()) {
                const int row = m_numberOfModelRow.value(cell->index().row(), -1);
                now = row < 0 ? -1 : (row + 1) * (columns + 1) + cell->index().column() + 1;
            }
        } else if (const auto* header = dynamic_cast<const HeaderCell*>(child)) {
            if (header->isCorner())
                now = 0;
            else if (header->orientation() == Qt::Horizontal && header->section() < columns)
                now = 1 + header->section();
            else if (header->orientation() == Qt::Vertical && header->section() < rows)
                now = (header->section() + 1) * (columns + 1);
        }
        if (now < 0 || filed.contains(now)) {
            if (child)
                QAccessible::deleteAccessibleInterface(it.value());
            continue;
        }
        filed.insert(now, it.value());
    }
    m_children = std::move(filed);
}
