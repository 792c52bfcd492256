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
// key press made) with the rest. A hidden widget keeps its text quietly;
// readers read it as the widget shows.
//
// install() puts this in the way of every notice of the program, Qt's own
// and the program's, while an assistive technology is connected (Qt passes
// none on otherwise). Install it once, after the application object.
namespace AccessibleNotices {
void install();
// Whether the notice is to go on to readers; what goes on is remembered as
// what they were told.
bool admit(QAccessibleEvent& event);
}
