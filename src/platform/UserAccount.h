#pragma once

#include <QString>

// The signed-in user's account, from the password database.
namespace UserAccount {

// The login name of the user this program runs as; empty when unknown.
QString currentLoginName();
// The first comma-separated field of the account's comment (GECOS) field;
// the login name when that is empty.
QString currentFullName();
// The same rule applied to one GECOS text and login name.
QString fullNameFromGecos(const QString& gecos, const QString& login);

} // namespace UserAccount
