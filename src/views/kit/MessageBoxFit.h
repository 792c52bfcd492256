#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QMessageBox;

// Question and notice boxes sized to their texts. Left alone, a message box
// wraps its detail text at its longest word and ends up so narrow that the
// window manager cuts its title ("Co… nta"); fitted, its text column is as
// wide as its longest line, within a limit, and never narrower than its
// title needs in the window manager's frame.
//
//     auto* box = new QMessageBox(parent);
//     box->setText(title);
//     box->setInformativeText(message);
//     MessageBoxFit::apply(box);
//     box->open();
namespace MessageBoxFit {

// What a window manager's frame takes beside the title: the window's icon,
// its buttons and the paddings between them.
inline constexpr int kFrameAllowance = 140;

// The width of the text column: the longest line of the texts on one line,
// at least the window title with the frame beside it less what the box
// holds beside the column (`besideColumn`: margins, icon), at most `limit`.
int columnWidth(const QStringList& texts, const QFontMetrics& textMetrics, const QString& windowTitle,
                const QFontMetrics& titleMetrics, int besideColumn, int limit);

// Fits the box to its current texts, keeps it whole on its screen
// (DialogPlacement), and gives it the application's name as its window
// title when it has none. A word of its texts wider than the column (a long
// process name) is given places to break between its letters, so that it
// wraps inside the column instead of widening the box; readers never hear
// those places (AccessibleText).
void apply(QMessageBox* box);

} // namespace MessageBoxFit
