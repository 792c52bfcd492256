/*
 * Turns the selected insight, the live monitor readings and the AI quota into the pieces the
 * insight view shows: header title and styling, header badges, button labels, severity styling,
 * fixed notes, and a one-line system context text. Each badge carries its current text plus a list
 * of the widest texts it could show, and empty entries are removed from that list.
 * currentSystemContextFacts collects facts from shared sources that systemContext then appends
 * after the monitor readings.
 */
#include "views/insight/AIInsightPresenter.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "monitoring/BluetoothMonitor.h"
#include "monitoring/SystemInfo.h"
#include "monitoring/SystemMonitor.h"
#include "platform/RunningSystem.h"
#include "platform/ThermalStateSource.h"
#include "views/processes/ProcessInsightPresenter.h"

#include <algorithm>
#include <cmath>

namespace AIInsightPresenter {

namespace {

// Returns the first process with exactly this name, or null when none matches; the pointer refers
// into `processes` and is valid only while that list is.
const ProcessDetail* firstNamed(const QList<ProcessDetail>& processes, const QString& name)
{
    const auto found = std::find_if(processes.begin(), processes.end(),
                                    [&name](const ProcessDetail& process) { return process.name == name; });
    return found == processes.end() ? nullptr : &*found;
}

// printf "%.0f" of a whole-number figure.
QString whole(double value)
{
    return NumberFormat::fixed(value, 0);
}

} // namespace

SubjectStyle subjectStyle(InsightMetricType::Kind kind)
{
    using Kind = InsightMetricType::Kind;
    switch (kind) {
    case Kind::processCPU: return { NamedColor::Blue, QStringLiteral("cpu"), QStringLiteral("Top CPU") };
    case Kind::processRAM: return { NamedColor::Purple, QStringLiteral("memorychip"), QStringLiteral("Top RAM") };
    case Kind::processIdentity: return { NamedColor::Purple, QStringLiteral("info.circle"), QStringLiteral("Process") };
    case Kind::systemMemoryPressure:
        return { NamedColor::Orange, QStringLiteral("speedometer"), QStringLiteral("Memory Pressure") };
    case Kind::systemThermal: return { NamedColor::Red, QStringLiteral("thermometer.sun"), QStringLiteral("Thermal State") };
    case Kind::systemBattery: return { NamedColor::Green, QStringLiteral("battery.100"), QStringLiteral("Battery Health") };
    case Kind::systemDiagnosis:
        return { NamedColor::Purple, QStringLiteral("wand.and.stars"), QStringLiteral("System Diagnosis") };
    }
    // Reached only for a value outside the listed kinds: purple, with no symbol and no title.
    return { NamedColor::Purple, QString(), QString() };
}

QString headerTitle(const SelectedInsight& insight)
{
    // A historical snapshot gets this fixed title whatever its kind.
    if (insight.contextMode() == InsightContextMode::historicalSnapshot)
        return QStringLiteral("Incident AI Explanation");
    return subjectStyle(insight.type().kind()).title;
}

QList<Badge> headerBadges(const SelectedInsight& insight, const SystemMonitor& monitor, int logicalCores)
{
    using Kind = InsightMetricType::Kind;
    const InsightMetricType& type = insight.type();
    // A system diagnosis shows CPU, RAM and, when known, battery badges in place of the single
    // value badge built below.
    if (type.kind() == Kind::systemDiagnosis) {
        QList<Badge> badges;
        const double cpu = monitor.cpuUsage.get();
        // Red above 50 while the text is rounded, so 50.4 shows "50%" in red and 50.0 stays
        // secondary.
        badges.append({ QStringLiteral("cpu"), QStringLiteral("CPU: ") + whole(cpu) + QLatin1Char('%'),
                        cpu > 50 ? NamedColor::Red : NamedColor::Secondary, { QStringLiteral("CPU: 100%") } });
        // The memory in use as a share or as an amount: up to "100%", or
        // three figures and a decimal of megabytes or gigabytes.
        QStringList ram { QStringLiteral("RAM: 100%") };
        // An amount of 999.4 in each binary unit stands for the widest megabyte and gigabyte texts
        // formatBytes can give.
        for (const double unit : { 1048576.0, 1073741824.0 })
            ram.append(QStringLiteral("RAM: ") + SystemMonitor::formatBytes(999.4 * unit));
        badges.append({ QStringLiteral("memorychip"), QStringLiteral("RAM: ") + monitor.formattedRAM(),
                        NamedColor::Secondary, ram });
        if (const auto battery = monitor.batteryPercentage.get())
            badges.append({ QStringLiteral("battery.100"), QStringLiteral("BAT: ") + QString::number(*battery) + QLatin1Char('%'),
                            NamedColor::Secondary, { QStringLiteral("BAT: 100%") } });
        return badges;
    }

    std::optional<QString> value;
    QStringList room;
    if (insight.contextMode() == InsightContextMode::historicalSnapshot) {
        // A snapshot prefers its display string and falls back to the usage string; if both are
        // absent, no badge is shown.
        value = insight.displayString() ? insight.displayString() : insight.usageString();
    } else {
        switch (type.kind()) {
        case Kind::processCPU:
            if (const ProcessDetail* process = firstNamed(monitor.allProcesses.get(), type.name()))
                value = process->cpuUsageString();
            else
                value = insight.usageString();
            // The request's own text stands in while the process is not
            // listed: the room holds either.
            room = { ProcessInsightPresenter::widestShare(logicalCores), insight.usageString().value_or(QString()) };
            break;
        case Kind::processRAM:
            if (const ProcessDetail* process = firstNamed(monitor.allProcesses.get(), type.name()))
                value = process->ramUsageString();
            else
                value = insight.usageString();
            room = { QStringLiteral("100.0%"), insight.usageString().value_or(QString()) };
            break;
        case Kind::processIdentity: value = insight.usageString(); break;
        case Kind::systemMemoryPressure: {
            // The same builder formats the live value and, at "100", every level's text for the
            // room list, so the badge keeps one width across levels.
            const auto text = [](MemoryPressureLevel level, const QString& percent) {
                return RunningSystem::name() + QStringLiteral(": ") + MemoryPressureLevels::label(level)
                    + QStringLiteral(" \u00B7 estimate: ") + percent + QLatin1Char('%');
            };
            value = text(monitor.memoryPressureLevel.get(), whole(monitor.memoryPressurePercentage.get()));
            for (const MemoryPressureLevel level : MemoryPressureLevels::allCases)
                room.append(text(level, QStringLiteral("100")));
            break;
        }
        case Kind::systemThermal:
            value = monitor.thermalState.get();
            for (int state = ThermalStates::nominal; state <= ThermalStates::critical + 1; ++state)
                room.append(ThermalStates::text(state));
            break;
        case Kind::systemBattery:
            // A percentage stored in the type takes precedence over the request's usage text.
            if (type.percentage())
                value = QString::number(*type.percentage()) + QLatin1Char('%');
            else
                value = insight.usageString();
            break;
        // Handled before the switch; this case exists only so the switch lists every kind.
        case Kind::systemDiagnosis: break;
        }
    }
    if (!value)
        return {};
    // Absent usage strings became empty entries above; they are removed so they add no width.
    room.removeAll(QString());
    return { Badge { QStringLiteral("waveform.path.ecg"), *value, NamedColor::Secondary, room } };
}

bool showsManageProcess(const SelectedInsight& insight)
{
    const auto kind = insight.type().kind();
    // Process management is offered only for live CPU or RAM insights, never for snapshots or
    // system kinds.
    return insight.contextMode() == InsightContextMode::live
        && (kind == InsightMetricType::Kind::processCPU || kind == InsightMetricType::Kind::processRAM);
}

QString diagnoseButtonLabel(const std::optional<AIQuota>& quota)
{
    // With no quota, or a limit below one, the label carries no count; otherwise remaining 3 gives
    // "Diagnose now (1 of 3 left)".
    if (!quota || quota->limit < 1)
        return QStringLiteral("Diagnose now");
    return QStringLiteral("Diagnose now (1 of ") + QString::number(quota->remaining) + QStringLiteral(" left)");
}

bool isAllowanceUsedUp(const std::optional<AIQuota>& quota)
{
    // No quota means nothing is used up.
    return quota && quota->isExhausted();
}

QString errorAnnouncement(const QString& message)
{
    return QStringLiteral("Analysis Unavailable. ") + message;
}

QString liveDiagnosisNote()
{
    return QStringLiteral("A live diagnosis reads this ") + RunningSystem::machineNoun()
        + QStringLiteral("'s current state, so unlike the description above it cannot be reused. "
                         "That is the part that spends one explanation.");
}

SeverityStyle severityStyle(const QString& severity)
{
    // Compared case-insensitively; any other text, empty included, counts as nominal.
    const QString lower = severity.toLower();
    if (lower == QLatin1String("critical"))
        return { QStringLiteral("CRITICAL"), QStringLiteral("exclamationmark.triangle.fill"), NamedColor::Red };
    if (lower == QLatin1String("warning"))
        return { QStringLiteral("WARNING"), QStringLiteral("exclamationmark.circle.fill"), NamedColor::Orange };
    if (lower == QLatin1String("notice"))
        return { QStringLiteral("NOTICE"), QStringLiteral("info.circle.fill"), NamedColor::Blue };
    return { QStringLiteral("NOMINAL"), QStringLiteral("checkmark.circle.fill"), NamedColor::Green };
}

QString cutAnswerNote()
{
    return QStringLiteral("This answer is too long to show in full. Only its beginning is shown.");
}

SystemContextFacts currentSystemContextFacts()
{
    SystemContextFacts facts;
    // Gathered from shared sources in one place, so systemContext can also be given facts from
    // elsewhere.
    facts.cpuModel = SystemInfo::shared().cpuModel;
    facts.uptimeSeconds = Clock::shared().uptime();
    facts.bluetoothDevices = BluetoothMonitor::shared().connectedDevices.get();
    facts.systemName = RunningSystem::name();
    return facts;
}

QString systemContext(const SystemMonitor& monitor, const SystemContextFacts& facts)
{
    const auto percent1 = [](double value) { return NumberFormat::fixed(value, 1) + QLatin1Char('%'); };
    const double ramTotal = monitor.ramTotal.get();
    QString line = QStringLiteral("CPU: ") + percent1(monitor.cpuUsage.get());
    // For example, a total of 16 GiB with 4 GiB free gives "75.0%"; the max keeps a zero total
    // from dividing by zero.
    line += QStringLiteral(" | RAM: ") + percent1((ramTotal - monitor.ramFree.get()) / std::max(ramTotal, 1.0) * 100.0);
    line += QStringLiteral(" | ") + facts.systemName + QStringLiteral(" memory pressure: ")
        + MemoryPressureLevels::label(monitor.memoryPressureLevel.get());
    line += QStringLiteral(" | counter estimate: ") + whole(monitor.memoryPressurePercentage.get()) + QLatin1Char('%');
    // Only the first entry of each top list is named, and the part is left out while the list is
    // empty.
    if (!monitor.topCPU->isEmpty())
        line += QStringLiteral(" | Top CPU: ") + monitor.topCPU->first().name + QLatin1Char(' ')
            + monitor.topCPU->first().cpuUsageString();
    if (!monitor.topRAM->isEmpty())
        line += QStringLiteral(" | Top RAM: ") + monitor.topRAM->first().name + QLatin1Char(' ')
            + monitor.topRAM->first().ramUsageString();
    line += QStringLiteral(" | Thermal: ") + monitor.thermalState.get();
    const auto battery = monitor.batteryPercentage.get();
    // Health and cycle count follow only when the monitor has them; an unknown battery shows
    // "N/A".
    line += QStringLiteral(" | Battery: ") + (battery ? QString::number(*battery) + QLatin1Char('%') : QStringLiteral("N/A"));
    if (const auto health = monitor.batteryHealth.get())
        line += QStringLiteral(" (Health: ") + QString::number(*health) + QStringLiteral("%)");
    if (const auto cycles = monitor.batteryCycleCount.get())
        line += QStringLiteral(" (Cycles: ") + QString::number(*cycles) + QLatin1Char(')');
    const double diskTotal = monitor.diskTotal.get();
    // A zero total reports 0% used in place of dividing by zero.
    const double diskUsed = diskTotal > 0 ? (diskTotal - monitor.diskFree.get()) / diskTotal * 100.0 : 0.0;
    line += QStringLiteral(" | Disk: ") + whole(diskUsed) + QStringLiteral("% used");
    line += QStringLiteral(" | Network: \u2191") + monitor.formattedUpload() + QStringLiteral(" \u2193")
        + monitor.formattedDownload();
    line += QStringLiteral(" | Model: ") + facts.cpuModel;
    line += QStringLiteral(" | Uptime: ")
        + (facts.uptimeSeconds > 0 ? whole(facts.uptimeSeconds / 3600.0) + QLatin1Char('h') : QStringLiteral("unknown"));
    if (!facts.bluetoothDevices.isEmpty()) {
        line += QStringLiteral(" | Bluetooth devices: ") + QString::number(facts.bluetoothDevices.size());
        std::optional<std::int64_t> lowest;
        for (const BluetoothDevice& device : facts.bluetoothDevices) {
            // Devices with a negative level report no battery and are skipped but still counted;
            // when none reports one, the lowest-battery part is left out.
            if (device.batteryLevel >= 0 && (!lowest || device.batteryLevel < *lowest))
                lowest = device.batteryLevel;
        }
        if (lowest)
            line += QStringLiteral(" (lowest battery: ") + QString::number(*lowest) + QStringLiteral("%)");
    }
    return line;
}

} // namespace AIInsightPresenter
