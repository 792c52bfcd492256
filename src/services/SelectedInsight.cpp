/*
 * Builds an insight request and draws a new random identifier at each construction, so two
 * requests built separately from the same contents still differ.
 */
#include "services/SelectedInsight.h"

SelectedInsight::SelectedInsight(InsightMetricType type, std::optional<QString> usageString,
                                 InsightContextMode contextMode, std::optional<QString> displayString)
    : m_id(QUuid::createUuid()),
      m_type(std::move(type)),
      m_usageString(std::move(usageString)),
      m_contextMode(contextMode),
      m_displayString(std::move(displayString))
{
}
