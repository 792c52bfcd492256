#pragma once

#include "services/InsightContextMode.h"
#include "services/InsightMetricType.h"

#include <QString>
#include <QUuid>
#include <optional>

// A request for an AI insight, handed by a screen to the AI insight window
// and the process insight pane. Every construction draws a fresh identifier,
// so two separately built requests are never equal; a copy equals its
// original.
class SelectedInsight {
public:
    SelectedInsight(InsightMetricType type, std::optional<QString> usageString, InsightContextMode contextMode,
                    std::optional<QString> displayString);

    const QUuid& id() const { return m_id; }
    const InsightMetricType& type() const { return m_type; }
    // Sent as the request's usage text for every subject but systemDiagnosis.
    const std::optional<QString>& usageString() const { return m_usageString; }
    InsightContextMode contextMode() const { return m_contextMode; }
    // The header badge of a historical snapshot.
    const std::optional<QString>& displayString() const { return m_displayString; }

    friend bool operator==(const SelectedInsight&, const SelectedInsight&) = default;

private:
    QUuid m_id;
    InsightMetricType m_type;
    std::optional<QString> m_usageString;
    InsightContextMode m_contextMode;
    std::optional<QString> m_displayString;
};
