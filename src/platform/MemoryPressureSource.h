#pragma once

#include <memory>
#include <optional>

// The kernel's memory-pressure events as a set of bits.
namespace MemoryPressureEvents {
inline constexpr int normal = 0x1;
inline constexpr int warning = 0x2;
inline constexpr int critical = 0x4;
} // namespace MemoryPressureEvents

class MemoryPressureSource {
public:
    virtual ~MemoryPressureSource() = default;

    // The event set that describes the pressure now; none when the system
    // reports no memory pressure at all.
    virtual std::optional<int> currentEvents() = 0;

    static std::unique_ptr<MemoryPressureSource> createDefault();
};
