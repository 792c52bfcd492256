#pragma once

#include <QString>
#include <memory>
#include <optional>

// Capacities of the start-up volume in bytes; a value the system does not
// give is none.
struct VolumeCapacities {
    std::optional<double> availableForImportantUsage;
    std::optional<double> available;
    std::optional<double> total;
};

struct VolumeCapacityReading {
    bool ok = false;
    QString error; // the failure's description when not ok
    VolumeCapacities capacities;
};

class VolumeCapacitySource {
public:
    virtual ~VolumeCapacitySource() = default;
    virtual VolumeCapacityReading readStartupVolume() = 0;

    static std::unique_ptr<VolumeCapacitySource> createDefault();
};
