#include "platform/RunningSystem.h"

#include "platform/linux/OsRelease.h"

namespace RunningSystem {

namespace {
const OsRelease& release()
{
    static const OsRelease value = OsRelease::read();
    return value;
}
} // namespace

QString name()
{
    return release().name;
}

QString nameAndVersion()
{
    const OsRelease& r = release();
    return r.versionId.isEmpty() ? r.name : r.name + QLatin1Char(' ') + r.versionId;
}

QString machineNoun()
{
    return QStringLiteral("computer");
}

} // namespace RunningSystem
