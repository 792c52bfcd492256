#pragma once

#include <functional>

class QObject;

// When a screen reader that has just connected listens for what the program
// tells it. A reader turns the desktop's accessibility on first and asks for
// the program's notices only once it has started up, seconds later on a
// busy machine: what is told in between reaches no one. The desktop's
// accessibility registry knows of the reader's listeners.
namespace ScreenReaderListeners {

// Calls `listening` on the main thread, unless `context` is gone by then,
// once readers listen for the program's notices: their listeners are known
// to the registry and have held still for a moment. Where the registry
// cannot be asked, after a short while.
void whenListening(QObject* context, std::function<void()> listening);

} // namespace ScreenReaderListeners
