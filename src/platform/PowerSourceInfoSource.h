#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

// One power source's description; a value the system does not give is none.
struct PowerSourceDescription {
    std::optional<qint64> currentCapacity;
    std::optional<qint64> maxCapacity;
    std::optional<bool> isCharging;
    std::optional<qint64> timeToFullCharge; // minutes
    std::optional<qint64> timeToEmpty;      // minutes
    std::optional<QString> powerSourceState; // acPower or batteryPower
};

// What the battery's controller reports about its wear.
struct BatteryControllerInfo {
    std::optional<qint64> cycleCount;
    std::optional<qint64> rawMaxCapacity;
    std::optional<qint64> designCapacity;
};

class PowerSourceInfoSource {
public:
    static inline const QString acPower = QStringLiteral("AC Power");
    static inline const QString batteryPower = QStringLiteral("Battery Power");

    virtual ~PowerSourceInfoSource() = default;

    // The power sources in the system's order; none when they cannot be listed.
    virtual std::optional<std::vector<PowerSourceDescription>> powerSources() = 0;
    // The first battery controller; none when the machine has none.
    virtual std::optional<BatteryControllerInfo> batteryController() = 0;

    static std::unique_ptr<PowerSourceInfoSource> createDefault();
};
