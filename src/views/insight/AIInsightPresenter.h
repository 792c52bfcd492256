#pragma once

#include "common/NamedColor.h"
#include "monitoring/BluetoothDevice.h"
#include "monitoring/SystemInfo.h"
#include "services/AIQuota.h"
#include "services/SelectedInsight.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class SystemMonitor;

// The decisions of the AI insight window that need no widget: subject
// styles, header badges, the diagnose button's label, the severity badge,
// answer paragraphs and the one-line summary a whole-system diagnosis sends.
namespace AIInsightPresenter {

struct SubjectStyle {
    NamedColor color;
    QString symbol;
    QString title;
};
SubjectStyle subjectStyle(InsightMetricType::Kind kind);
// "Incident AI Explanation" for a historical snapshot, else the subject's title.
QString headerTitle(const SelectedInsight& insight);

struct Badge {
    QString symbol;
    QString text;
    NamedColor color;
    // Texts whose widest the badge keeps the width of, whatever its value
    // says: the widest forms of a live figure; none for a text that stays.
    QStringList room;
    bool operator==(const Badge&) const = default;
};
// The header's badges for the request and the monitor's current values; a
// process's CPU share reaches 100 % for each of the machine's `logicalCores`.
QList<Badge> headerBadges(const SelectedInsight& insight, const SystemMonitor& monitor,
                          int logicalCores = SystemInfo::shared().logicalCores);
// Only a live request about one process's CPU or memory offers "Manage Process".
bool showsManageProcess(const SelectedInsight& insight);

// "Diagnose now", or "Diagnose now (1 of N left)" once a limit of 1 or more is known.
QString diagnoseButtonLabel(const std::optional<AIQuota>& quota);
bool isAllowanceUsedUp(const std::optional<AIQuota>& quota);
// The identity panel's explanation of what a live diagnosis costs.
QString liveDiagnosisNote();

struct SeverityStyle {
    QString label; // upper case, as the badge shows it
    QString symbol;
    NamedColor color;
};
SeverityStyle severityStyle(const QString& severity);

// What readers hear of a failed request: "Analysis Unavailable. " and why.
QString errorAnnouncement(const QString& message);

// The note under an answer too long to show whole.
QString cutAnswerNote();

// What the whole-system diagnosis reads besides the monitor.
struct SystemContextFacts {
    QString cpuModel;
    double uptimeSeconds = 0;
    QList<BluetoothDevice> bluetoothDevices;
    QString systemName; // the running operating system's name
};
SystemContextFacts currentSystemContextFacts();
QString systemContext(const SystemMonitor& monitor, const SystemContextFacts& facts);

} // namespace AIInsightPresenter
