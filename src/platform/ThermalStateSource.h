#pragma once

#include <QString>
#include <memory>

// The machine's thermal state: 0 nominal, 1 fair, 2 serious, 3 critical.
class ThermalStateSource {
public:
    virtual ~ThermalStateSource() = default;
    virtual int thermalState() = 0;

    static std::unique_ptr<ThermalStateSource> createDefault();
};

namespace ThermalStates {
inline constexpr int nominal = 0;
inline constexpr int fair = 1;
inline constexpr int serious = 2;
inline constexpr int critical = 3;

// "Nominal", "Fair", "Serious", "Critical"; "Unknown" for any other value.
QString text(int state);
} // namespace ThermalStates
