/*
 * Builds the subjects of an AI explanation through one factory per kind, each keeping its single
 * text in one shared field. It maps a subject to the request type name and to the target text that
 * requests send. identityCounterpart turns a CPU or RAM subject into the identity subject of the
 * same process.
 */
#include "services/InsightMetricType.h"

InsightMetricType InsightMetricType::processCPU(QString name)
{
    return {Kind::processCPU, std::move(name)};
}

InsightMetricType InsightMetricType::processRAM(QString name)
{
    return {Kind::processRAM, std::move(name)};
}

InsightMetricType InsightMetricType::processIdentity(QString name)
{
    return {Kind::processIdentity, std::move(name)};
}

InsightMetricType InsightMetricType::systemMemoryPressure(QString state)
{
    return {Kind::systemMemoryPressure, std::move(state)};
}

InsightMetricType InsightMetricType::systemThermal(QString state)
{
    return {Kind::systemThermal, std::move(state)};
}

InsightMetricType InsightMetricType::systemBattery(QString health, std::optional<int> percentage,
                                                   std::optional<int> cycles, std::optional<int> healthPercent)
{
    // Only the battery case sets the three optional numbers; every other factory leaves them
    // empty, and they take part in equality.
    InsightMetricType value(Kind::systemBattery, std::move(health));
    value.m_percentage = percentage;
    value.m_cycles = cycles;
    value.m_healthPercent = healthPercent;
    return value;
}

InsightMetricType InsightMetricType::systemDiagnosis()
{
    return {Kind::systemDiagnosis, QString()};
}

QString InsightMetricType::rawValue() const
{
    switch (m_kind) {
    case Kind::processCPU:
        return QStringLiteral("cpu");
    case Kind::processRAM:
        return QStringLiteral("ram");
    case Kind::processIdentity:
        return QStringLiteral("process.identity");
    case Kind::systemMemoryPressure:
        return QStringLiteral("memory_pressure");
    case Kind::systemThermal:
        return QStringLiteral("thermal_state");
    case Kind::systemBattery:
        return QStringLiteral("battery_health");
    case Kind::systemDiagnosis:
        return QStringLiteral("system.diagnose");
    }
    // Reached only for a Kind value outside the enumerators, and answers an empty text.
    return {};
}

QString InsightMetricType::targetName() const
{
    // The diagnosis subject carries an empty text, so a fixed target names it, and two diagnoses
    // give the same target.
    if (m_kind == Kind::systemDiagnosis)
        return QStringLiteral("System Snapshot");
    return m_text;
}

std::optional<InsightMetricType> InsightMetricType::identityCounterpart() const
{
    // The name carries over, so processCPU("worker") and processRAM("worker") both give
    // processIdentity("worker").
    if (m_kind == Kind::processCPU || m_kind == Kind::processRAM)
        return processIdentity(m_text);
    return std::nullopt;
}
