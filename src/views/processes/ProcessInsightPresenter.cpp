/*
 * Derives the insight page's display values from a process and the machine: the tile colour and
 * initials, the badges with the widest texts they must reserve room for, and the
 * system-information cells. currentMachineFacts gathers hardware, system and screen facts;
 * systemInformation combines them with the monitor's latest memory, disk and battery values and
 * adds optional cells only when their value is present.
 */
#include "views/processes/ProcessInsightPresenter.h"

#include "common/ByteCountFormatter.h"
#include "common/NumberFormat.h"
#include "common/ProcessNameText.h"
#include "monitoring/SystemInfo.h"
#include "monitoring/SystemMonitor.h"
#include "platform/RunningSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ProcessInsightPresenter {

NamedColor tileColor(const ProcessDetail& process)
{
    // Uses the same strict test as insightFor: Blue when the CPU share exceeds the memory share,
    // Purple on a tie or otherwise.
    return process.ramUsage < process.cpuUsage ? NamedColor::Blue : NamedColor::Purple;
}

QString initials(const QString& name)
{
    // Two characters as a reader counts them (a base letter and its marks
    // are one), of the name as it is shown.
    const QString shown = ProcessNameText::oneLine(name);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown);
    qsizetype end = 0;
    // Takes at most two boundaries, so a one-grapheme name keeps only that grapheme and an empty
    // name leaves end at 0, giving an empty string; an "e" followed by a combining accent counts
    // as one grapheme, ending at 2.
    for (int i = 0; i < 2; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return shown.left(end).toUpper();
}

NamedColor shareColor(double percent)
{
    // The thresholds are strict: 50.0 is Orange, 50.1 Red, and 20.0 Secondary.
    if (percent > 50)
        return NamedColor::Red;
    if (percent > 20)
        return NamedColor::Orange;
    return NamedColor::Secondary;
}

QString widestShare(int logicalCores)
{
    // Reserves the digits of the highest share the core count allows, at least three: 8 cores give
    // 800, so "999.9%"; 16 give 1600, so "9999.9%"; zero or negative counts are treated as one.
    const int digits = std::max(3, int(QString::number(std::max(1, logicalCores) * 100LL).size()));
    return QString(digits, QLatin1Char('9')) + QStringLiteral(".9%");
}

QList<Badge> badges(const ProcessDetail& process, const std::optional<QString>& owner,
                    const std::optional<QString>& uptime, int logicalCores)
{
    const QString share = widestShare(logicalCores);
    const QString middlingName = QStringLiteral("Nnnnnnnnnnn");
    // Each badge holds an icon, its text, a colour, an accessible label and the sample texts it
    // sizes itself by; owner and uptime also pass whether their value has arrived.
    return {
        { QStringLiteral("number.square"), QStringLiteral("PID: ") + QString::number(process.id), NamedColor::Secondary,
          QStringLiteral("Process Identifier"), { QStringLiteral("PID: 9999999") } },
        { QStringLiteral("cpu"), QStringLiteral("CPU: ") + process.cpuUsageString(), shareColor(process.cpuUsage),
          QStringLiteral("Current CPU usage"), { QStringLiteral("CPU: ") + share } },
        { QStringLiteral("memorychip"), QStringLiteral("RAM: ") + process.ramUsageString(),
          shareColor(process.ramUsage), QStringLiteral("Current RAM footprint"), { QStringLiteral("RAM: 100.0%") } },
        // Until the query answers, the room of a middling name; then the
        // owner's own, which does not change again (a page narrower than it
        // cuts it).
        { QStringLiteral("person.crop.circle"), owner.value_or(QString()), NamedColor::Secondary,
          QStringLiteral("Process Owner"), owner ? QStringList { middlingName, *owner } : QStringList { middlingName },
          owner.has_value() },
        // The tool's longest form for under 100 days.
        { QStringLiteral("clock"), uptime.value_or(QString()), NamedColor::Secondary, QStringLiteral("Elapsed uptime"),
          { QStringLiteral("99-23:59:59") }, uptime.has_value() },
    };
}

MachineFacts currentMachineFacts()
{
    const SystemInfo& info = SystemInfo::shared();
    MachineFacts facts;
    facts.machineModel = info.machineModel;
    facts.chipName = info.chipName;
    facts.physicalCores = info.physicalCores;
    facts.systemName = RunningSystem::name();
    facts.systemVersion = RunningSystem::version();
    // Without a primary screen, facts.screen stays empty and systemInformation leaves out the
    // Display cell.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        facts.screen = screen->geometry().size();
    return facts;
}

QList<InfoCell> systemInformation(const SystemMonitor& monitor, const MachineFacts& facts)
{
    // Memory divides bytes by 2^30 and shows no decimals: 17179869184 bytes gives "16 GB".
    QList<InfoCell> cells {
        { QStringLiteral("laptopcomputer"), QStringLiteral("Machine"), facts.machineModel },
        { QStringLiteral("cpu"), QStringLiteral("Processor"), facts.chipName },
        { QStringLiteral("memorychip"), QStringLiteral("Memory"),
          NumberFormat::fixed(monitor.ramTotal.get() / 1073741824.0, 0) + QStringLiteral(" GB") },
        { QStringLiteral("cpu"), QStringLiteral("Cores"), NumberFormat::counted(facts.physicalCores, u"Core", u"Cores") },
        { QStringLiteral("desktopcomputer"), facts.systemName, facts.systemVersion },
    };
    if (facts.screen)
        cells.append({ QStringLiteral("display"), QStringLiteral("Display"),
                       QString::number(facts.screen->width()) + QLatin1Char('x') + QString::number(facts.screen->height()) });
    cells.append({ QStringLiteral("internaldrive"), QStringLiteral("Disk Free"),
                   ByteCountFormatter::string(ByteCountFormatter::clampedByteCount(monitor.diskFree.get()),
                                              ByteCountFormatter::CountStyle::File) });
    // Each battery cell is added only when the monitor has that value, so percentage, cycles and
    // health can appear independently of one another.
    if (const auto battery = monitor.batteryPercentage.get())
        cells.append({ monitor.isBatteryCharging.get() ? QStringLiteral("battery.100.bolt") : QStringLiteral("battery.100"),
                       QStringLiteral("Battery"), QString::number(*battery) + QLatin1Char('%') });
    if (const auto cycles = monitor.batteryCycleCount.get())
        cells.append({ QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Battery Cycles"),
                       QString::number(*cycles) });
    if (const auto health = monitor.batteryHealth.get())
        cells.append({ QStringLiteral("heart.fill"), QStringLiteral("Health"), QString::number(*health) + QLatin1Char('%') });
    return cells;
}

} // namespace ProcessInsightPresenter
