/*
 * Looks up password-database entries with getpwuid_r, growing its buffer on demand. The
 * current-user lookups fall back to empty names when that fails, loginName returns none, and a
 * full name is the GECOS field's first comma-separated part.
 */
#include "platform/UserAccount.h"

#include <cerrno>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace UserAccount {

namespace {

struct Entry {
    QString login;
    QString gecos;
};

std::optional<Entry> entryOf(uid_t uid)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it sets no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A buffer too small for the entry is grown; any other error means none.
    int error = 0;
    // The buffer doubles up to 1 MiB (16384, 32768, … 1048576); an ERANGE at that size still
    // counts as no entry.
    while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < (std::size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found)
        return std::nullopt;
    return Entry { QString::fromLocal8Bit(found->pw_name),
                   QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "") };
}

Entry currentEntry()
{
    return entryOf(getuid()).value_or(Entry {});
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

std::optional<QString> loginName(std::uint32_t uid)
{
    if (const auto entry = entryOf(static_cast<uid_t>(uid)))
        return entry->login;
    return std::nullopt;
}

QString fullNameFromGecos(const QString& gecos, const QString& login)
{
    // For "Build Robot,Lab 2,," this gives "Build Robot"; an empty or all-space first field gives
    // the login instead.
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    return name.isEmpty() ? login : name;
}

} // namespace UserAccount
