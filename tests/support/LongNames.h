#pragma once

#include <QString>

namespace testsupport {

// `words` over and over, cut to `length` characters: a name as long as one
// anybody may give, with spaces to break at.
inline QString repeatedTo(const QString& words, int length)
{
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

} // namespace testsupport
