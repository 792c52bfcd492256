#pragma once

// The accessible interfaces the program gives Qt's own widgets where Qt's
// defaults say too little:
// - a top-level window that is a plain widget (the popover, the standalone
//   windows) is a window named by its title, not a filler;
// - a PopUpPicker is a combo box named by its accessible name (its row or
//   its label), with its choice as its value, where Qt on Linux names it by
//   its choice;
// - a ContentButton is one push button named by its content.
//
// Interfaces are made only when an assistive technology asks for them: with
// none connected this costs nothing. Installing twice does nothing more.
namespace StandardAccessibility {
void install();
}
