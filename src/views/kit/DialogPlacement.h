#pragma once

#include <QRect>

#include <functional>

class QDialog;

// Dialogs kept whole on the screen they open on. A dialog takes its size
// from its own hints (a file dialog asks for more than a small screen has),
// and Qt centres it on its window without ever shrinking it: its file name
// field and its buttons would lie past the screen's edge. Kept, its frame is
// capped to the screen's available area and moved onto it, as every window
// of the program is, when it is shown, when it takes another size (a
// message box sizes itself as it is shown) and once the window manager has
// framed it; never below the dialog's least size.
//
//     auto* dialog = new QFileDialog(window, title);
//     DialogPlacement::keepOnScreen(dialog);
//     dialog->open();
namespace DialogPlacement {

// Keeps the dialog on the available area of the screen under its window's
// centre (its own screen when it has no window), or on the area `areaFor`
// gives for its window's frame once one is set.
void keepOnScreen(QDialog* dialog);

// Where the program keeps its windows (the shell's: below its status
// item); none: the screen's available area.
using AreaFor = std::function<QRect(const QRect& frame)>;
void setAreaFor(AreaFor areaFor);

} // namespace DialogPlacement
