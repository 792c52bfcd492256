/*
 * Names the operating system from an OsRelease record that is read once, on first use, and kept
 * for the process.
 */
#include "platform/RunningSystem.h"

#include "platform/linux/OsRelease.h"

#include <QSysInfo>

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
    // Without a version identifier the name stands alone, with no trailing space.
    return r.versionId.isEmpty() ? r.name : r.name + QLatin1Char(' ') + r.versionId;
}

QString version()
{
    const QString text = release().versionText();
    // An empty version text falls back to the kernel's release.
    return text.isEmpty() ? QSysInfo::kernelVersion() : text;
}

QString machineNoun()
{
    return QStringLiteral("computer");
}

} // namespace RunningSystem
