#pragma once

#include <functional>

class QObject;

// When a screen reader begins to listen for what the program tells it. A
// reader that starts while the program runs (one started with the session,
// a few seconds after it; one turned on by the user) asks for the program's
// notices only once it is up: what the program told before reached no one,
// and the reader presents no more than the window and the widget that has
// the keyboard. The desktop's accessibility registry knows of the readers'
// listeners.
namespace ScreenReaderListeners {

// Calls `arrived` on the main thread, while `context` lives, each time
// readers begin to listen: their listeners have come to the registry and
// held still for a moment. Once, soon, where one listens already as the
// watch begins, or where the registry cannot be asked.
void watch(QObject* context, std::function<void()> arrived);

} // namespace ScreenReaderListeners
