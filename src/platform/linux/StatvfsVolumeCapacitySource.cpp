/*
 * Reads the capacities of the volume holding a path with statvfs, and turns a failed call into the
 * system's error message.
 */
#include "platform/linux/StatvfsVolumeCapacitySource.h"

#include <cerrno>
#include <sys/statvfs.h>
#include <system_error>

StatvfsVolumeCapacitySource::StatvfsVolumeCapacitySource(QString path)
    : m_path(std::move(path))
{
}

VolumeCapacityReading StatvfsVolumeCapacitySource::readStartupVolume()
{
    VolumeCapacityReading reading;
    struct statvfs info {};
    const QByteArray native = m_path.toLocal8Bit();
    int rc;
    // Retried while a signal interrupts the call; any other failure ends the reading.
    do {
        rc = ::statvfs(native.constData(), &info);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        reading.error = QString::fromStdString(std::generic_category().message(error));
        return reading;
    }
    reading.ok = true;
    // ok stays true, since the call worked, but no capacities are filled in.
    if (info.f_frsize == 0)
        return reading; // no block size: no capacities
    const double blockSize = static_cast<double>(info.f_frsize);
    // f_bavail counts the blocks free to unprivileged users, so available can be less than the
    // free space.
    reading.capacities.available = static_cast<double>(info.f_bavail) * blockSize;
    reading.capacities.total = static_cast<double>(info.f_blocks) * blockSize;
    return reading;
}

std::unique_ptr<VolumeCapacitySource> VolumeCapacitySource::createDefault()
{
    return std::make_unique<StatvfsVolumeCapacitySource>();
}
