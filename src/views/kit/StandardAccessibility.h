#pragma once

// The accessible interfaces the program gives Qt's own widgets where Qt's
// defaults say too little:
// - a top-level window that is a plain widget (the popover, the standalone
//   windows) is a window named by its title, not a filler;
// - a PopUpPicker is a combo box named by its accessible name (its row or
//   its label), with its choice as its value, where Qt on Linux names it by
//   its choice;
// - a ContentButton is one push button named by its content;
// - a button marked with setExpandedState shows or hides a part of its
//   window and says whether that part is shown;
// - a segment of a segmented picker is a radio button labelled by the
//   picker's accessible name.
//
// - a text field reads its whole text as one run (Qt's own interface
//   answers an empty run, and a reader reading run by run drops the last
//   character), and one that hides what is typed gives none of it away;
// - a stack of pages is a plain container, not a layered pane;
// - a table marked with keepCellsWithTheirRows keeps each cell with its row
//   while the rows move, and each row's number while readers read it
//   (RowFollowingTableAccessible); such a table tells readers of its items
//   through sayItem and saySelectionChanged (RowFollowingTableView).
//
// Readers are told that a widget's name, description or value changed only
// while it is shown and when the text is new to them (AccessibleNotices).
//
// And, in every window, a text field the focus comes to is told of as the
// focus before what it says of its caret and selection as it takes the focus
// in (reached by Tab, it selects its text), so that readers say it as it is
// reached, the first time too.
//
// Interfaces are made only when an assistive technology asks for them, and
// the focus is watched only while one is connected: with none connected
// this costs nothing. Install before the application object
// (an assistive technology may ask at once) and again after it, so that the
// program's interfaces come before those Qt installs with it; installing
// again does nothing more.
#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QItemSelection;
class QModelIndex;
class QTableView;
class QAccessibleEvent;

namespace StandardAccessibility {
void install();
// Whether an assistive technology is connected: what the program says to
// one of its own accord is said only then.
bool isReaderConnected();
// Tests: from now on one counts as connected (or not) whatever Qt says;
// Qt's offscreen platform never connects one.
void assumeReaderConnected(bool connected);
// Tells assistive technologies of what the program itself has to tell
// them (Qt tells them of the rest), while one is connected.
void notify(QAccessibleEvent& event);
// Tells readers once more that the focus is on the view's current item,
// once the events being handled now are done (so after the view's own
// arrival, which Qt reports later and which would be the last word), while
// one is connected and the view still has the keyboard. Nothing else of the
// view changes: it neither scrolls nor repaints.
void sayCurrentItem(QAbstractItemView* view);
// Tells readers now that the focus is on the view's item at `index`, while
// one is connected (a view tells it as its current item changes).
void sayItem(QAbstractItemView* view, const QModelIndex& index);
// Tells readers where the keyboard is in the active window: the widget that
// has it, and the item it holds it on (a list's current row). A reader that
// starts while the program runs presents the window and the widget with the
// keyboard, but looks no deeper than a list that has it.
void sayWhereTheKeyboardIs();
// Tells readers of the table's cells that were selected and unselected, as
// Qt's tables tell it, by the numbers readers know the cells by (a table
// marked with keepCellsWithTheirRows).
void saySelectionChanged(QTableView* table, const QItemSelection& selected, const QItemSelection& deselected);
// Tests: from now on each of the program's own notices also goes to
// `observer`, also while Qt has no reader to tell (none: no more).
void observeNotices(std::function<void(QAccessibleEvent&)> observer);
// Marks a table whose rows move while it is shown (re-sorted, others added
// and removed): a cell a reader was told of keeps reading its row, however
// the rows have moved since. Mark it before it is shown.
void keepCellsWithTheirRows(QTableView* table);
// Marks the button as showing or hiding a part of its window, now shown or
// hidden; readers hear "expanded" or "collapsed" with its name, and the
// change as it happens. Mark it first before it is shown.
void setExpandedState(QAbstractButton* button, bool expanded);
// Makes the button a segment of the segmented picker that is its parent:
// readers hear the picker's name with it ("Time Range, 24h, selected radio
// button"), also when Qt made its interface before.
void setSegmentOfPicker(QAbstractButton* segment);
}
