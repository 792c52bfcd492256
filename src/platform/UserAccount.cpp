#include "platform/UserAccount.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace UserAccount {

namespace {

struct Entry {
    QString login;
    QString gecos;
};

Entry currentEntry()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return { QString::fromLocal8Bit(found->pw_name), QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "") };
}

} // namespace

QString currentLoginName()
{
    return currentEntry().login;
}

QString currentFullName()
{
    const Entry entry = currentEntry();
    return fullNameFromGecos(entry.gecos, entry.login);
}

QString fullNameFromGecos(const QString& gecos, const QString& login)
{
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    return name.isEmpty() ? login : name;
}

} // namespace UserAccount
