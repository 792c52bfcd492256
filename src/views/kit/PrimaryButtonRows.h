#pragma once

class QAbstractItemView;

// Rows that open, show or choose something when clicked take the primary
// button alone. Qt's item views select the row under any button that is
// pressed, so the middle button and a mouse's back and forward buttons
// would open the row under the pointer. Presses, releases and double clicks
// of the other buttons pass over the rows to the widgets around the view;
// the right button still asks for a context menu where the view has one
// (that request is an event of its own).
//
//     PrimaryButtonRows::apply(table);
namespace PrimaryButtonRows {
void apply(QAbstractItemView* view);
}
