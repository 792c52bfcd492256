#include "services/ServiceEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <unistd.h>

namespace ServiceEnvironment {

namespace {

QString readSmallText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(4096);
    // Device-tree strings end with a NUL.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes).trimmed();
}

QString joined(const QString& root, const char* relative)
{
    QString base = root;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + QLatin1String(relative);
}

} // namespace

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("unknown") : version;
}

QString osVersionText()
{
    return QSysInfo::prettyProductName() + QLatin1String(", kernel ") + QSysInfo::kernelVersion();
}

QString hardwareModel(const QString& root)
{
    for (const char* source : {"sys/class/dmi/id/product_name", "proc/device-tree/model", "sys/firmware/devicetree/base/model"}) {
        const QString text = readSmallText(joined(root, source));
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("unknown");
}

QString processorBrand(const QString& root)
{
    QFile file(joined(root, "proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        if (line.left(colon).trimmed() == "model name")
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return {};
}

double physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0.0;
    return static_cast<double>(pages) * static_cast<double>(pageSize);
}

} // namespace ServiceEnvironment
