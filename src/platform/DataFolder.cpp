/*
 * Builds the data and configuration folder paths from the XDG variables, falling back below the
 * home folder, and creates a missing folder so that only its owner can enter it.
 */
#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>

namespace DataFolder {

namespace {

QString fromEnvironment(const char* name, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    // An empty or relative value counts as unset: XDG_DATA_HOME=data gives the home folder plus
    // /.local/share.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

QString ensureFolder(const QString& folder)
{
    QDir dir;
    if (!dir.exists(folder)) {
        dir.mkpath(folder);
        // Only the last folder gets these permissions, and only when it was missing; parents made
        // by mkpath and folders that already exist keep theirs.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

} // namespace

QString xdgConfigHome()
{
    return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString xdgDataHome()
{
    return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString path()
{
    return ensureFolder(xdgDataHome() + QLatin1Char('/') + QLatin1String(kBundleIdentifier));
}

QString configPath()
{
    return ensureFolder(xdgConfigHome() + QLatin1Char('/') + QLatin1String(kBundleIdentifier));
}

} // namespace DataFolder
