#pragma once

#include <QMargins>
#include <QRect>

#include <functional>

class QDialog;
class QWindow;

// Dialogs kept whole on the screen they open on. A dialog takes its size
// from its own hints (a file dialog asks for more than a small screen has),
// and Qt centres it on its window without ever shrinking it: its file name
// field and its buttons would lie past the screen's edge. Kept, a dialog
// still opens where Qt and the window manager put it, centred over its
// window; only a frame that would not lie whole on the screen's available
// area is moved onto it, then capped to it, as every window of the program
// is: once Qt has placed it for its showing, when it takes another size (a
// message box sizes itself as it is shown) and once the window manager has
// framed it, judged where the window manager shows it; never below the
// dialog's least size.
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

// The decorations the window manager gave a dialog's window; none: as the
// window reads them. A test stands in for a window manager with its own.
using DecorationsSource = std::function<QMargins(const QWindow& window)>;
void setDecorationsSource(DecorationsSource source);

} // namespace DialogPlacement
