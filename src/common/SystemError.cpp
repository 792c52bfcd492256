#include "common/SystemError.h"

#include <clocale>
#include <cstring>
#include <locale.h>

QString SystemError::text(int error)
{
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const char* words = plain ? ::strerror_l(error, plain) : nullptr;
    if (!words || !*words)
        return QStringLiteral("error %1").arg(error);
    return QString::fromUtf8(words);
}
