/*
 * Turns the system monitor's readings into what the overview's header and six live cards show.
 * read() takes one snapshot of the monitor into a CenterOverviewState. Every other function works
 * on that snapshot alone, mapping readings to colours, detail texts and symbol names through fixed
 * thresholds and priorities. liveMetricCards() combines the single rules into card models in a
 * fixed order: CPU, memory, network, disk, battery, thermal.
 */
#include "views/center/CenterOverviewPresenter.h"

#include "alerts/StatusSummaryEngine.h"
#include "common/NumberFormat.h"
#include "common/ProcessNameText.h"
#include "monitoring/SystemMonitor.h"
#include "platform/RunningSystem.h"

#include <cmath>

CenterOverviewState CenterOverviewState::read(const SystemMonitor& monitor)
{
    CenterOverviewState s;
    s.cpuUsage = monitor.cpuUsage.get();
    s.formattedCPU = monitor.formattedCPU();
    // The first entry of topCPU is taken as the busiest process; with none, topCPUName stays empty
    // and the CPU card reads "Live total load".
    if (!monitor.topCPU->isEmpty())
        s.topCPUName = monitor.topCPU->first().name;
    s.formattedMemoryPressure = monitor.formattedMemoryPressure();
    s.memoryPressurePercentage = monitor.memoryPressurePercentage.get();
    s.memoryPressureLevel = monitor.memoryPressureLevel.get();
    s.displayedMemoryPressureLevel = monitor.displayedMemoryPressureLevel();
    s.formattedUpload = monitor.formattedUpload();
    s.formattedDownload = monitor.formattedDownload();
    s.formattedDisk = monitor.formattedDisk();
    s.diskSmartStatus = monitor.diskSmartStatus.get();
    s.diskFree = monitor.diskFree.get();
    s.diskTotal = monitor.diskTotal.get();
    s.formattedBattery = monitor.formattedBattery();
    s.batteryPercentage = monitor.batteryPercentage.get();
    s.isBatteryCharging = monitor.isBatteryCharging.get();
    s.isBatteryPluggedIn = monitor.isBatteryPluggedIn.get();
    s.isLowPowerModeEnabled = monitor.isLowPowerModeEnabled.get();
    s.thermalState = monitor.thermalState.get();
    // The status sentence and the system name come from outside the monitor's own properties, from
    // the summary engine and the running system.
    s.statusSentence = StatusSummaryEngine::summarize(monitor);
    s.systemName = RunningSystem::name();
    return s;
}

namespace CenterOverviewPresenter {

NamedColor overallStatusColor(const CenterOverviewState& s)
{
    // The checks run by severity, so any red condition wins over any orange one. Example: a
    // warning memory pressure with a Critical thermal state gives red.
    if (s.memoryPressureLevel == MemoryPressureLevel::critical)
        return NamedColor::Red;
    if (s.thermalState == QStringLiteral("Critical"))
        return NamedColor::Red;
    if (s.memoryPressureLevel == MemoryPressureLevel::warning)
        return NamedColor::Orange;
    if (s.thermalState == QStringLiteral("Serious"))
        return NamedColor::Orange;
    // A load of 85 only makes the overall status orange, while cpuColor makes the CPU card red at
    // the same load.
    if (s.cpuUsage >= 85)
        return NamedColor::Orange;
    return NamedColor::Green;
}

NamedColor cpuColor(double cpuUsage)
{
    // Example: 85 gives red, 70 gives orange, and 64.9 gives blue.
    if (cpuUsage >= 85)
        return NamedColor::Red;
    if (cpuUsage >= 65)
        return NamedColor::Orange;
    return NamedColor::Blue;
}

NamedColor diskColor(double diskFree, double diskTotal)
{
    // Also a total that is not a number: nothing is known.
    if (!(diskTotal > 0))
        return NamedColor::Secondary;
    // Example: 10 GB free of 100 GB is 0.10, which gives orange; 5 GB free is 0.05, which gives
    // red because the boundary is included.
    const double ratio = diskFree / diskTotal;
    if (ratio <= 0.05)
        return NamedColor::Red;
    if (ratio <= 0.12)
        return NamedColor::Orange;
    return NamedColor::Green;
}

QString memoryDetail(double memoryPressurePercentage)
{
    // A NaN or infinite estimate shows an em dash instead of a figure; a finite one is formatted
    // with no decimals.
    const QString figure = std::isfinite(memoryPressurePercentage)
        ? NumberFormat::fixed(memoryPressurePercentage, 0) + QLatin1Char('%')
        : QStringLiteral("\u2014");
    return QStringLiteral("Counter estimate ") + figure;
}

QString diskDetail(DiskMonitor::SMARTStatus status)
{
    if (status == DiskMonitor::SMARTStatus::verified)
        return QStringLiteral("S.M.A.R.T. verified");
    // Any status other than verified shows its raw value after the same prefix.
    return QStringLiteral("S.M.A.R.T. ") + DiskMonitor::rawValue(status);
}

BatteryLook batteryLook(const CenterOverviewState& s)
{
    BatteryLook look;
    // A machine without a battery runs on external power: it counts as
    // plugged in, never as running on battery.
    const bool onExternalPower = s.isBatteryPluggedIn || !s.batteryPercentage;
    // The detail follows a fixed priority: charging first, then external power, then Low Power
    // Mode, then plain battery.
    if (s.isBatteryCharging)
        look.detail = QStringLiteral("Charging");
    else if (onExternalPower)
        look.detail = QStringLiteral("Plugged in, not charging");
    else if (s.isLowPowerModeEnabled)
        look.detail = QStringLiteral("On battery \u00B7 Low Power Mode");
    else
        look.detail = QStringLiteral("Running on battery");

    // The symbol ignores external power, so a battery that is plugged in but not charging shows
    // the full symbol.
    if (s.isBatteryCharging)
        look.systemImage = QStringLiteral("battery.100percent.bolt");
    else if (s.isLowPowerModeEnabled)
        look.systemImage = QStringLiteral("battery.50");
    else
        look.systemImage = QStringLiteral("battery.100");

    // Low Power Mode outranks charging for the colour, although charging outranks it in the detail
    // and the symbol. Red needs a known level of 10 or less, so a machine with no battery gets
    // Primary.
    if (s.isLowPowerModeEnabled)
        look.color = NamedColor::Orange;
    else if (s.isBatteryCharging)
        look.color = NamedColor::Green;
    else if (s.batteryPercentage && *s.batteryPercentage <= 10)
        look.color = NamedColor::Red;
    else
        look.color = NamedColor::Primary;
    return look;
}

ThermalLook thermalLook(const QString& thermalState, const QString& systemName)
{
    // Only the four named states match, and they match exactly. Any other string reads as
    // unavailable and is still coloured green.
    if (thermalState == QStringLiteral("Critical"))
        return { systemName + QStringLiteral(" reports critical thermal pressure"), NamedColor::Red };
    if (thermalState == QStringLiteral("Serious"))
        return { QStringLiteral("Performance may be reduced"), NamedColor::Orange };
    if (thermalState == QStringLiteral("Fair"))
        return { QStringLiteral("System is running warmer"), NamedColor::Yellow };
    if (thermalState == QStringLiteral("Nominal"))
        return { QStringLiteral("Temperature state is normal"), NamedColor::Green };
    return { QStringLiteral("Thermal state is unavailable"), NamedColor::Green };
}

std::array<CenterMetricCardModel, 6> liveMetricCards(const CenterOverviewState& s)
{
    const BatteryLook battery = batteryLook(s);
    const ThermalLook thermal = thermalLook(s.thermalState, s.systemName);
    // The thermal card shows the raw state string as its value. Only the network card has a second
    // line: upload is the value and download is the second value.
    return { {
        { QStringLiteral("cpu"), QStringLiteral("CPU"), s.formattedCPU, std::nullopt,
          s.topCPUName ? QStringLiteral("Led by ") + ProcessNameText::isolated(*s.topCPUName)
                       : QStringLiteral("Live total load"),
          QStringLiteral("cpu"), cpuColor(s.cpuUsage) },
        { QStringLiteral("memory"), QStringLiteral("Memory Pressure"), s.formattedMemoryPressure, std::nullopt,
          memoryDetail(s.memoryPressurePercentage), QStringLiteral("memorychip"),
          MemoryPressureLevels::color(s.displayedMemoryPressureLevel) },
        { QStringLiteral("network"), QStringLiteral("Network"), QStringLiteral("\u2191 ") + s.formattedUpload,
          QStringLiteral("\u2193 ") + s.formattedDownload, QStringLiteral("Current transfer rate"),
          QStringLiteral("network"), NamedColor::Cyan },
        { QStringLiteral("disk"), QStringLiteral("Disk Free"), s.formattedDisk, std::nullopt,
          diskDetail(s.diskSmartStatus), QStringLiteral("internaldrive"), diskColor(s.diskFree, s.diskTotal) },
        { QStringLiteral("battery"), QStringLiteral("Battery"), s.formattedBattery, std::nullopt, battery.detail,
          battery.systemImage, battery.color },
        { QStringLiteral("thermal"), QStringLiteral("Thermal"), s.thermalState, std::nullopt, thermal.detail,
          QStringLiteral("thermometer.medium"), thermal.color },
    } };
}

QString title()
{
    return QStringLiteral("Corvanta Center");
}

QString subtitle(const QString& machineNoun)
{
    // The machine noun comes from the caller and is dropped into the middle of the sentence.
    return QStringLiteral("A clear view of what your ") + machineNoun + QStringLiteral(" is doing\u2014and why.");
}

QString refreshTitle()
{
    return QStringLiteral("Refresh");
}

QString refreshHelp()
{
    return QStringLiteral("Refresh incidents, sessions, and weekly health");
}

} // namespace CenterOverviewPresenter
