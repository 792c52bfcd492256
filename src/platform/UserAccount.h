#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The signed-in user's account, from the password database.
namespace UserAccount {

// The login name of the user this program runs as; empty when unknown.
QString currentLoginName();
// The first comma-separated field of the account's comment (GECOS) field;
// the login name when that is empty.
QString currentFullName();
// The login name of an account by its user id, never shortened; none when
// the password database has no such account.
std::optional<QString> loginName(std::uint32_t uid);
// The same rule applied to one GECOS text and login name.
QString fullNameFromGecos(const QString& gecos, const QString& login);

} // namespace UserAccount
