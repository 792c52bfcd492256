#pragma once

#include <QString>

// A text as a screen reader should get it: the invisible format characters
// that only steer line breaking or joining (the word joiner after a slash,
// zero-width spaces, soft hyphens, direction marks) are dropped. The zero-width
// joiner and non-joiner stay: they change how a script or an emoji reads.
//
//     label->setAccessibleName(accessibleText(shown));   // "RAM/\u2060Disk" -> "RAM/Disk"
QString accessibleText(const QString& text);

// A text for a button or menu item that shows it exactly: Qt reads an
// ampersand there as the mark of a keyboard mnemonic, so each is doubled.
//
//     menu->addAction(literalMnemonicText(QStringLiteral("Quit ") + processName));
QString literalMnemonicText(const QString& text);

// What a button or menu item shows for `text`: its mnemonic marks dropped,
// "&&" read as one ampersand. The inverse of literalMnemonicText().
QString shownMnemonicText(const QString& text);
