#pragma once

#include <QString>

// What the system says of an error number, in the words every other message
// of the program uses ("No space left on device"), whatever the user's
// locale: the C library would give it in the locale's language and character
// set (on a Latin-1 German desktop, bytes that are no UTF-8 at all), inside
// an English sentence.
namespace SystemError {
QString text(int error);

// Such words (text()'s, or a library's description of a failure) as a
// sentence of their own after the one that says what failed: a capital
// first, and a full stop at the end unless they end a sentence already
// ("No space left on device" → "No space left on device.").
//
//     QStringLiteral("Could not save “%1”. ").arg(name) + SystemError::sentence(problem)
QString sentence(const QString& words);
}
