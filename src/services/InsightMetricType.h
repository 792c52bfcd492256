#pragma once

#include <QString>
#include <optional>

// What an AI explanation is about. Each case carries its own values; the
// accessors of the values a case does not carry give empty texts or none.
class InsightMetricType {
public:
    enum class Kind {
        processCPU,
        processRAM,
        processIdentity,
        systemMemoryPressure,
        systemThermal,
        systemBattery,
        systemDiagnosis,
    };

    static InsightMetricType processCPU(QString name);
    static InsightMetricType processRAM(QString name);
    static InsightMetricType processIdentity(QString name);
    static InsightMetricType systemMemoryPressure(QString state);
    static InsightMetricType systemThermal(QString state);
    static InsightMetricType systemBattery(QString health, std::optional<int> percentage,
                                           std::optional<int> cycles, std::optional<int> healthPercent);
    static InsightMetricType systemDiagnosis();

    Kind kind() const { return m_kind; }

    // The process name of processCPU, processRAM and processIdentity.
    const QString& name() const { return m_text; }
    // The caller's wording of the state of systemMemoryPressure and systemThermal.
    const QString& state() const { return m_text; }
    // The caller's wording of the battery's health (systemBattery).
    const QString& health() const { return m_text; }
    std::optional<int> percentage() const { return m_percentage; }
    std::optional<int> cycles() const { return m_cycles; }
    std::optional<int> healthPercent() const { return m_healthPercent; }

    // Sent as the request's "request_type".
    QString rawValue() const;
    // Sent as the request's "target" and part of the client's cache key.
    QString targetName() const;
    // processIdentity with the same name for processCPU and processRAM; none otherwise.
    std::optional<InsightMetricType> identityCounterpart() const;

    friend bool operator==(const InsightMetricType&, const InsightMetricType&) = default;

private:
    InsightMetricType(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
    std::optional<int> m_percentage;
    std::optional<int> m_cycles;
    std::optional<int> m_healthPercent;
};
