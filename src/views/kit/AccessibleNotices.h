#pragma once

class QAccessibleEvent;

// Readers are told that a widget's name, description or value changed only
// when they can use it: the widget is shown, and the text reads differently
// from the last one they were told of. Qt 6.4 tells them of every call that
// sets such a text, the same text again too, and of widgets that are hidden
// or in a window not yet shown (a label filled on a page that is not the
// current one, a window's controls named as it is built). Each notice makes
// a reader come back with a round of questions, and a reader that falls
// behind throws away what is queued, the notice that mattered (the choice a
// key press made) with the rest. A hidden widget keeps its texts, states
// and items quietly; readers read them as the widget shows.
//
// Nor are readers told of each widget that shows or hides with its parent:
// Qt tells them of every one, and a page that comes and goes is hundreds of
// notices. They are told of the widget that was shown or hidden; what it
// holds they read as they come to it, and what it held went with it.
//
// A figure that follows the sampling (a view refreshed for a publication of
// the monitor, the status item's title), away from the keyboard, tells
// readers of a change of its name or description at most once in a while:
// one that comes within that time after the last one told is told once the
// time is over, with the text it has then, or as soon as the keyboard comes
// to it. At every cycle, its notices would keep a reader asking all day.
// What changes for a step of the user is told at once. Nor are readers told
// of a widget they cannot come to (inside an element that stands for what
// it holds).
//
// install() puts this in the way of every notice of the program, Qt's own
// and the program's, while an assistive technology is connected (Qt passes
// none on otherwise). Install it once, after the application object.
namespace AccessibleNotices {
// How long a figure away from the keyboard keeps its next change of name or
// description from readers, after they were told of one.
constexpr long long kFigureQuietMs = 30'000;

// While one lives, the program is following the sampling: the changes it
// makes are figures that change at every cycle.
class LiveRefresh {
public:
    LiveRefresh();
    ~LiveRefresh();
    LiveRefresh(const LiveRefresh&) = delete;
    LiveRefresh& operator=(const LiveRefresh&) = delete;
};

void install();
// Tests: what is held back is told now, as at the end of its quiet time.
void tellHeld();
// Whether the notice is to go on to readers; what goes on is remembered as
// what they were told.
bool admit(QAccessibleEvent& event);
}
