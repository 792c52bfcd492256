#pragma once

#include "platform/VolumeCapacitySource.h"

// Capacities of the volume holding a path ("/" by default) from statvfs:
// available = f_bavail × f_frsize, total = f_blocks × f_frsize. Linux keeps no
// separate figure for important usage.
class StatvfsVolumeCapacitySource final : public VolumeCapacitySource {
public:
    explicit StatvfsVolumeCapacitySource(QString path = QStringLiteral("/"));

    VolumeCapacityReading readStartupVolume() override;

private:
    QString m_path;
};
