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

// The words as a sentence after the one that says what failed: a full stop
// where none ends them, a capital first; words that end a sentence already
// keep their end.
TEST(SystemError, WordsBecomeASentenceOfTheirOwn)
{
    const std::pair<const char*, const char*> cases[] = {
        { "No space left on device", "No space left on device." },
        { "no space left on device", "No space left on device." },
        { "  Permission denied\n", "Permission denied." },
        { "Disk quota exceeded.", "Disk quota exceeded." },
        { "Is it there?", "Is it there?" },
        { "Could not write (error 28)", "Could not write (error 28)." },
        { "the name \u201Cx\u201D", "The name \u201Cx\u201D." },
        { "", "" },
    };
    for (const auto& [words, sentence] : cases)
        EXPECT_EQ(SystemError::sentence(QString::fromUtf8(words)), QString::fromUtf8(sentence)) << words;
    EXPECT_EQ(SystemError::sentence(SystemError::text(ENOSPC)), QStringLiteral("No space left on device."));
}
