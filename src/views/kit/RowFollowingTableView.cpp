/*
 * Moves the keyboard to a neighbouring row when its row is removed, and tells readers of the
 * current cell and the selection through StandardAccessibility. The way of the last vertical move
 * picks that neighbour. The move is made with m_landing set, so currentChanged leaves the notice
 * to one queued tellLanding call instead of speaking at once.
 */
#include "views/kit/RowFollowingTableView.h"

#include "views/kit/StandardAccessibility.h"

RowFollowingTableView::RowFollowingTableView(QWidget* parent) : QTableView(parent)
{
    StandardAccessibility::keepCellsWithTheirRows(this);
}

QModelIndex RowFollowingTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    switch (action) {
    case MoveUp:
    case MovePageUp:
    case MoveHome:
    case MovePrevious: m_way = -1; break;
    case MoveDown:
    case MovePageDown:
    case MoveEnd:
    case MoveNext: m_way = 1; break;
    case MoveLeft:
    // Left and Right keep m_way as it was, so the last vertical way still holds.
    case MoveRight: break;
    }
    return QTableView::moveCursor(action, modifiers);
}

void RowFollowingTableView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.parent() == parent && current.row() >= start && current.row() <= end
        && selectionModel()) {
        const int rows = model()->rowCount(parent);
        // The first shown row from `from` on, `step` at a time.
        const auto shown = [&](int from, int step) {
            for (int row = from; row >= 0 && row < rows; row += step) {
                if (!isRowHidden(row))
                    return row;
            }
            return -1;
        };
        // Example: rows 3–4 go after Up, so shown(2, -1) tries rows 2, 1 and 0 for one not hidden.
        // If none is found, shown(5, 1) looks below.
        int row = m_way < 0 ? shown(start - 1, -1) : shown(end + 1, 1);
        if (row < 0)
            row = m_way < 0 ? shown(end + 1, 1) : shown(start - 1, -1);
        if (row >= 0) {
            // The flag only spans setCurrentIndex, which reaches currentChanged before returning.
            m_landing = true;
            selectionModel()->setCurrentIndex(model()->index(row, current.column(), parent),
                                              QItemSelectionModel::NoUpdate);
            m_landing = false;
        }
    }
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void RowFollowingTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Past QTableView's own notice, which numbers the row by its place.
    QAbstractItemView::currentChanged(current, previous);
    if (!m_landing) {
        m_landed = QPersistentModelIndex();
        StandardAccessibility::sayItem(this, current);
        return;
    }
    // Landed while the rows change: readers hear of the row once they have
    // all taken their places, however many went on the way.
    m_landed = current;
    if (!m_tellQueued) {
        m_tellQueued = true;
        // Queued so readers hear of the row after the rest of the refresh. m_tellQueued keeps this
        // to one call however many landings come first.
        QMetaObject::invokeMethod(this, &RowFollowingTableView::tellLanding, Qt::QueuedConnection);
    }
}

void RowFollowingTableView::tellLanding()
{
    m_tellQueued = false;
    const QModelIndex landed = m_landed;
    m_landed = QPersistentModelIndex();
    // Spoken only if the keyboard is still on that row and the table is focused and shown. A
    // landed row removed since reads as invalid.
    if (landed.isValid() && landed == currentIndex() && hasFocus() && isVisible())
        StandardAccessibility::sayItem(this, landed);
}

void RowFollowingTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Skips QTableView's override, so readers hear of the selection only through
    // saySelectionChanged.
    QAbstractItemView::selectionChanged(selected, deselected);
    StandardAccessibility::saySelectionChanged(this, selected, deselected);
}
