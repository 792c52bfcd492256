#pragma once

#include <QList>
#include <QtGlobal>

class QBoxLayout;
class QWidget;

// A short live list shown as one widget per row (the leading processes),
// its rows identified by a number (a process's id) rather than by their
// places. As the list changes, a widget keeps its row wherever that row
// moves, for as long as the row is listed: the keyboard stays with the
// process it is on, and a press opens the process a reader last heard of.
// The keyboard's widget whose row has left the list keeps its place and
// takes the row now there; readers are told of it (tellReplaced()), since
// they take a changed name for nothing to say.
//
//     const IdentifiedRows::Placement placed = IdentifiedRows::place(shownIds, keyboard, ids);
//     // widget placed.widgetOfRow[i] (or a spare one where -1) shows row i
//     IdentifiedRows::order(layout, widgetsInRowOrder);
//     if (placed.keyboardsRowReplaced)
//         IdentifiedRows::tellReplaced(keyboardsWidget);
namespace IdentifiedRows {

struct Placement {
    // For each row to show: the index among the widgets shown so far of the
    // one that shows it now, or -1 where one that showed nothing takes it.
    QList<int> widgetOfRow;
    // The widgets shown so far that show nothing now, in their order.
    QList<int> unused;
    // The keyboard's widget shows another row than before.
    bool keyboardsRowReplaced = false;
};

// `shown`: the ids of the rows the widgets show now, in order; `keyboard`:
// the index of the widget the keyboard is on (-1: none); `ids`: the rows to
// show, in order.
Placement place(const QList<qint64>& shown, int keyboard, const QList<qint64>& ids);

// The index among `widgets` of the one the keyboard is on in its window,
// whether or not the window is active (-1: none).
int keyboardsWidget(const QList<QWidget*>& widgets);

// Puts `widgets` into `layout` in this order, as its first items, and
// orders them among their parent's children alike: readers walk a parent's
// children in that order.
void order(QBoxLayout* layout, const QList<QWidget*>& widgets);

// Tells readers what the keyboard's row shows now, where it has the keyboard.
void tellReplaced(QWidget* row);

// The keyboard's row, ordered into another place (order()) and not yet laid
// out there: where it is shown whole in the scroll area around it, it stays
// so in its new place (the area scrolls once the rows are laid out). A row
// scrolled out of view is left there.
void keepShown(QWidget* row);

} // namespace IdentifiedRows
