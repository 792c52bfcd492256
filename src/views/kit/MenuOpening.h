#pragma once

class QMenu;

// A menu that opens from the keyboard, or while an assistive technology is
// connected, starts on its current item: the chosen entry of a group of
// choices, else the first entry that can be chosen. The item is highlighted
// as the arrow keys highlight it, and readers say it as the menu appears;
// Qt's menu tells them nothing until an item is highlighted, so a menu
// opened from the keyboard was silent. A menu the pointer opens starts with
// nothing highlighted, as menus do. The menu's submenus follow the same rule.
//
//     MenuOpening::startOnCurrentItem(menu);   // once, after the menu is built
namespace MenuOpening {
void startOnCurrentItem(QMenu* menu);
// The menu's next opening is the pointer's although no button is held (a
// menu shown when a button is released).
void nextOpeningByPointer(QMenu* menu);
}
