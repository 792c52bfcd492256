/*
 * Describes an error number with the C library's words in the plain C locale, or "error N" when
 * none come, and shapes such words into a sentence.
 */
#include "common/SystemError.h"

#include <clocale>
#include <cstring>
#include <locale.h>

QString SystemError::text(int error)
{
    // Made once per run; if it fails, every number takes the fallback.
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const char* words = plain ? ::strerror_l(error, plain) : nullptr;
    if (!words || !*words)
        return QStringLiteral("error %1").arg(error);
    return QString::fromUtf8(words);
}

QString SystemError::sentence(const QString& words)
{
    QString sentence = words.trimmed();
    if (sentence.isEmpty())
        return sentence;
    sentence[0] = sentence[0].toUpper();
    // A bracket or a quote that closes the words ends no sentence.
    static const QString ends = QStringLiteral(".!?\u2026");
    if (!ends.contains(sentence.back()))
        sentence += QLatin1Char('.');
    return sentence;
}
