#pragma once

// Which sustained signals the incident engine may record: the CPU load, the
// memory pressure (the two together make the combined signal) and the thermal
// state. A plain value; the settings store fills it from its three switches.
struct IncidentRuleConfiguration {
    constexpr IncidentRuleConfiguration(bool cpuEnabled, bool memoryEnabled, bool thermalEnabled)
        : cpuEnabled(cpuEnabled), memoryEnabled(memoryEnabled), thermalEnabled(thermalEnabled)
    {
    }

    bool cpuEnabled;
    bool memoryEnabled;
    bool thermalEnabled;

    // All three switches on: the rules used when none are given.
    static const IncidentRuleConfiguration allEnabled;

    friend constexpr bool operator==(const IncidentRuleConfiguration&, const IncidentRuleConfiguration&) = default;
};
