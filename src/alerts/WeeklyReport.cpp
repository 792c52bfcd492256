/*
 * Constructs report insights, each given a fresh random identifier from QUuid::createUuid.
 */
#include "alerts/WeeklyReport.h"

WeeklyReport::ReportInsight::ReportInsight(Severity severity, QString title, QString detail)
    : id(QUuid::createUuid()), severity(severity), title(std::move(title)), detail(std::move(detail))
{
}
