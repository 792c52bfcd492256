#pragma once

class QKeyEvent;

// Return and Enter press the focused button, link or tab in every window of
// the program, as Space does: Qt leaves Return to a dialog's default button
// and does nothing with it elsewhere. A dialog keeps its own rule (Return
// presses its default button). Installing twice does nothing more; the
// filter looks at key presses only.
namespace ButtonKeys {
void install();
// Whether the key presses a button: Return or Enter (on the keypad too), or
// Space where `spaceToo`, with no other modifier held.
bool presses(const QKeyEvent& key, bool spaceToo);
}
