#pragma once

#include <QString>

// What the system says of an error number, in the words every other message
// of the program uses ("No space left on device"), whatever the user's
// locale: the C library would give it in the locale's language and character
// set (on a Latin-1 German desktop, bytes that are no UTF-8 at all), inside
// an English sentence.
namespace SystemError {
QString text(int error);
}
