/*
 * Turns a process's raw name bytes into the name it is listed under.
 */
#include "platform/ProcessSource.h"

QString ProcessSource::listedName(std::int64_t pid, std::string_view raw)
{
    // Bytes from the first zero onwards are dropped, so "bash\0\0" gives "bash".
    const auto zero = raw.find('\0');
    if (zero != std::string_view::npos)
        raw = raw.substr(0, zero);
    const QString name = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).trimmed();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("pid-") + QString::number(pid);
}
