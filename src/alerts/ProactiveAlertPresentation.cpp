/*
 * Builds the banner text, notification body and AI-request context for one sustained CPU or memory
 * finding. The single factory picks one of two forms by the exact reason string, derives a subject
 * phrase and a noun from the process count, and clamps the usage figures before formatting them.
 * The AI context keeps the raw process name and records the interval as past, with a fixed
 * 60-second duration.
 */
#include "alerts/ProactiveAlertPresentation.h"

#include "common/NumberFormat.h"
#include "common/ProcessNameText.h"
#include "platform/RunningSystem.h"

#include <algorithm>
#include <cmath>

QString ProactiveAlertPresentation::formatPercent(double value)
{
    // The `value < 100` test also routes NaN to 100. Examples: 85.4 gives "85%", 84.5 gives "85%",
    // 99.6 gives "100%", and -3 gives "0%".
    const double whole = value < 100 ? std::round(std::max(value, 0.0)) : 100.0;
    return QString::number(static_cast<long long>(whole)) + QLatin1Char('%');
}

ProactiveAlertPresentation ProactiveAlertPresentation::performance(const QString& processName,
                                                                   std::int64_t processCount, const QString& reason,
                                                                   double systemCPU, double topProcessUsage)
{
    // The written count never drops below 1, but `several` and `noun` use the raw count, so 0 or a
    // negative count still reads as one "process".
    const QString count = QString::number(std::max<std::int64_t>(processCount, 1));
    const bool several = processCount > 1;
    // Shown in the banner and the notification: the name set off as one.
    const QString name = ProcessNameText::isolated(processName);
    // With processCount 3 the subject is "3 " + the isolated name + " processes"; with 1 it is the
    // isolated name alone.
    const QString subject = several ? count + QLatin1Char(' ') + name + QStringLiteral(" processes") : name;
    const QString noun = processCount < 2 ? QStringLiteral("process") : QStringLiteral("processes");
    // The system load is held to 0–100 %, while the leader's share is only kept from going
    // negative and may exceed 100.
    const double sys = std::clamp(systemCPU, 0.0, 100.0);
    const double top = std::max(topProcessUsage, 0.0);
    const QString closing = QStringLiteral(
        ". Process count is a count, not a percentage. Explain the detected interval in past tense and do not claim "
        "these values are current.");
    const QString middleDot = QStringLiteral(" \u00B7 ");

    ProactiveAlertPresentation presentation;
    presentation.destination = SmartAlertDestination::aiExplanation;
    SmartAlertAIContext context;
    context.processName = processName;
    context.reason = reason;

    // The comparison is exact and case-sensitive, so "cpu" or "RAM" both take the memory form.
    // Only this form uses `sys`.
    if (reason == QStringLiteral("CPU")) {
        presentation.title = QStringLiteral("High CPU detected");
        presentation.systemImage = QStringLiteral("cpu");
        presentation.message = QStringLiteral("System CPU reached ") + formatPercent(sys) + QStringLiteral(". ")
            + subject + QStringLiteral(" led the sustained load.");
        context.usageContext = QStringLiteral("Historical sustained-CPU incident snapshot. system_cpu_percent=")
            + NumberFormat::fixed(sys, 1) + QStringLiteral("; sustained_seconds=60; process_name=") + processName
            + QStringLiteral("; matching_process_count=") + count + QStringLiteral("; top_instance_cpu_percent=")
            + NumberFormat::fixed(top, 1) + closing;
        context.displaySummary = QStringLiteral("System CPU ") + formatPercent(sys) + middleDot + count
            + QStringLiteral(" matching ") + noun;
    } else {
        presentation.title = QStringLiteral("Critical memory pressure detected");
        presentation.systemImage = QStringLiteral("memorychip");
        // The memory form never reads `systemCPU`, and its verb agrees with the count.
        presentation.message = RunningSystem::name()
            + QStringLiteral(" reported critical memory pressure for one minute. ") + subject + QLatin1Char(' ')
            + (processCount < 2 ? QStringLiteral("was the largest contributor")
                                : QStringLiteral("were the largest contributors"))
            + QLatin1Char('.');
        context.usageContext
            = QStringLiteral("Historical memory-pressure incident snapshot. macos_memory_pressure=critical; "
                             "sustained_seconds=60; process_name=")
            + processName + QStringLiteral("; matching_process_count=") + count
            + QStringLiteral("; top_instance_memory_percent=") + NumberFormat::fixed(top, 1) + closing;
        context.displaySummary = RunningSystem::name() + QStringLiteral(" pressure Critical") + middleDot + count
            + QStringLiteral(" matching ") + noun;
    }
    presentation.aiContext = context;
    return presentation;
}
