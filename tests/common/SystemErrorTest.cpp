#include "common/SystemError.h"

#include <cerrno>
#include <clocale>
#include <gtest/gtest.h>

// The system's words for an error are the same whatever the locale, also one
// whose character set is not UTF-8 (where they came as bytes no UTF-8
// reading makes sense of).
TEST(SystemError, TheWordsAreTheSameInEveryLocale)
{
    const std::pair<int, const char*> errors[] = {
        { ENOSPC, "No space left on device" },
        { EFBIG, "File too large" },
        { EACCES, "Permission denied" },
    };
    for (const char* locale : { "C.UTF-8", "de_DE", "de_DE.ISO-8859-1", "de_DE.UTF-8" }) {
        SCOPED_TRACE(locale);
        if (!std::setlocale(LC_ALL, locale))
            continue;
        for (const auto& [error, words] : errors)
            EXPECT_EQ(SystemError::text(error), QString::fromLatin1(words));
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_FALSE(SystemError::text(99999).isEmpty());
}
