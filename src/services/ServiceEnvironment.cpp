/*
 * Gathers program and system facts for service requests: the application version with a fallback,
 * the system's name with its kernel release, and the physical memory size, which is read once.
 */
#include "services/ServiceEnvironment.h"

#include "platform/MemoryStatisticsSource.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace ServiceEnvironment {

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("unknown") : version;
}

QString osVersionText()
{
    return QSysInfo::prettyProductName() + QLatin1String(", kernel ") + QSysInfo::kernelVersion();
}

double physicalMemoryBytes()
{
    // The static is set on the first call only, so the memory statistics source is made and read
    // once per run.
    static const double bytes = static_cast<double>(MemoryStatisticsSource::createDefault()->read().physicalMemory);
    return bytes;
}

} // namespace ServiceEnvironment
