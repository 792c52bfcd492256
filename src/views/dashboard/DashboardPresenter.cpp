/*
 * Turns the fields of m into what each dashboard section draws: the list and order of sections,
 * the health verdict and its reason, and the models for gauges, cards and charts. It also builds
 * the Bluetooth items, process rows, the alert banner and the footer. Every method computes its
 * result from m on each call and stores nothing. Actions come back as DashboardDestination values
 * for DashboardNavigator::go to carry out. Checks that need the symbol catalog or the live process
 * table are handed in by the caller as callbacks.
 */
#include "views/dashboard/DashboardPresenter.h"

#include "common/NumberFormat.h"
#include "common/ProcessNameText.h"
#include "monitoring/ProcessControl.h"

#include <algorithm>
#include <cmath>

namespace {

// These are compared exactly against m.thermalState, so a state counts only when spelled with this
// capitalization.
const QString kCritical = QStringLiteral("Critical");
const QString kSerious = QStringLiteral("Serious");
const QString kFair = QStringLiteral("Fair");

// Whole percent for read-outs; "—" for a value that is not a number.
QString percentText(double value)
{
    // Infinite and NaN values both get the dash. Finite values, even negative ones or ones over
    // 100, are shown as they are.
    if (!std::isfinite(value))
        return QStringLiteral("\u2014");
    return NumberFormat::fixed(value, 0) + QLatin1Char('%');
}

double clamped(double value, double low, double high)
{
    // A non-finite value maps to the low end, because NaN would pass through std::clamp's
    // comparisons unchanged. A NaN CPU reading thus counts as 0.
    if (!std::isfinite(value))
        return low;
    return std::clamp(value, low, high);
}

QString capitalized(QString text)
{
    // Only the first character is raised, so "laptop" gives "Laptop". An empty text comes back
    // empty.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

// --- Layout ------------------------------------------------------------------

std::vector<DashboardSection> DashboardPresenter::sections() const
{
    // Sections are returned in drawing order. Example: a minimal style that is not detailed and
    // has no alert gives header, gauges, memoryPressure, recordingBar, footer.
    const bool minimal = m.style == DashboardStyle::minimal;
    const bool detailed = isDetailed();
    std::vector<DashboardSection> list { DashboardSection::header };
    // In every style, an alert banner takes the status strip's place while an alert message is
    // set.
    if (m.alertMessage)
        list.push_back(DashboardSection::alertBanner);
    else if (!minimal)
        list.push_back(DashboardSection::statusStrip);
    list.push_back(DashboardSection::gauges);
    list.push_back(DashboardSection::memoryPressure);
    if (detailed)
        list.push_back(DashboardSection::memoryBreakdown);
    if (!minimal)
        list.push_back(DashboardSection::metricCards);
    // The Bluetooth card needs the detailed view, the option on, and at least one device.
    if (detailed && showsBluetooth())
        list.push_back(DashboardSection::bluetooth);
    if (detailed) {
        list.push_back(DashboardSection::activityCharts);
        list.push_back(DashboardSection::processCards);
    }
    list.push_back(DashboardSection::recordingBar);
    list.push_back(DashboardSection::footer);
    if (detailed)
        list.push_back(DashboardSection::footnote);
    return list;
}

double DashboardPresenter::width() const
{
    return DashboardStyles::popoverWidth(m.style);
}

double DashboardPresenter::contentSpacing() const
{
    // Sections sit 7 apart in the detailed view and 9 apart otherwise.
    return isDetailed() ? 7 : 9;
}

bool DashboardPresenter::showsBluetooth() const
{
    return m.showBluetoothDevices && !m.bluetoothDevices.isEmpty();
}

int DashboardPresenter::topProcessLimit() const
{
    // Each process card lists one row fewer while the Bluetooth card is shown: 4 instead of 5.
    return showsBluetooth() ? 4 : 5;
}

// --- Header and status strip -------------------------------------------------

MemoryPressureLevel DashboardPresenter::effectivePressureLevel() const
{
    // The level reported by the system wins. The estimated level is used only while the system
    // reports none.
    return m.memoryPressureLevel == MemoryPressureLevel::unavailable ? m.estimatedMemoryPressureLevel
                                                                     : m.memoryPressureLevel;
}

double DashboardPresenter::diskUsedFraction() const
{
    // The negated test also turns a zero, negative or NaN total into 0 used. Otherwise 500 total
    // and 50 free give 0.9.
    if (!(m.diskTotal > 0))
        return 0;
    return (m.diskTotal - m.diskFree) / m.diskTotal;
}

DashboardHealth DashboardPresenter::overallHealth() const
{
    const MemoryPressureLevel level = effectivePressureLevel();
    // The checks run from critical down, so a single critical cause outranks any number of
    // attention causes.
    if (m.thermalState == kCritical || level == MemoryPressureLevel::critical
        || m.diskSmartStatus == DiskMonitor::SMARTStatus::failing)
        return DashboardHealth::critical;
    // Example: CPU at 90 with everything else normal yields attention. A low battery counts only
    // when its level is known, below 20 and unplugged.
    if (m.thermalState == kSerious || m.thermalState == kFair || level == MemoryPressureLevel::warning
        || m.cpuUsage > 85 || diskUsedFraction() > 0.95
        || (m.batteryPercentage && *m.batteryPercentage < 20 && !m.isBatteryPluggedIn))
        return DashboardHealth::attention;
    return DashboardHealth::nominal;
}

QString DashboardPresenter::healthReason() const
{
    const MemoryPressureLevel level = effectivePressureLevel();
    // Separates a warning the system reported from one that comes only from the estimate, which
    // gets a longer reason.
    const bool reported = m.memoryPressureLevel != MemoryPressureLevel::unavailable;
    // The checks follow overallHealth's order, so the reason names the first cause behind the
    // verdict. With no cause, it says nothing needs attention.
    if (m.thermalState == kCritical)
        return QStringLiteral("Thermal state is critical.");
    if (level == MemoryPressureLevel::critical)
        return QStringLiteral("Memory pressure is critical.");
    if (m.diskSmartStatus == DiskMonitor::SMARTStatus::failing)
        return QStringLiteral("The disk is reporting a S.M.A.R.T. failure.");
    // Example: "Serious" reads "Thermal state is serious."
    if (m.thermalState == kSerious || m.thermalState == kFair)
        return QStringLiteral("Thermal state is ") + m.thermalState.toLower() + QLatin1Char('.');
    if (level == MemoryPressureLevel::warning && reported)
        return m.systemName + QStringLiteral(" reports elevated memory pressure.");
    if (level == MemoryPressureLevel::warning)
        return QStringLiteral("Memory pressure is elevated on Corvanta' counter estimate, because ") + m.systemName
            + QStringLiteral(" has not reported a pressure event yet.");
    // Example: a usage of 91.4 reads "CPU has been above 85%, currently 91%."
    if (m.cpuUsage > 85)
        return QStringLiteral("CPU has been above 85%, currently ") + percentText(m.cpuUsage) + QLatin1Char('.');
    if (diskUsedFraction() > 0.95)
        return QStringLiteral("The startup disk is over 95% full.");
    if (m.batteryPercentage && *m.batteryPercentage < 20 && !m.isBatteryPluggedIn)
        return QStringLiteral("Battery is below 20% and not plugged in.");
    return QStringLiteral("Nothing needs attention.");
}

QString DashboardPresenter::healthLabel(DashboardHealth health)
{
    switch (health) {
    case DashboardHealth::nominal: return QStringLiteral("Nominal");
    case DashboardHealth::attention: return QStringLiteral("Attention");
    case DashboardHealth::critical: return QStringLiteral("Critical");
    }
    // The fallback after each of these switches returns an empty or default value, reached only
    // for a value outside the enumerators.
    return {};
}

QString DashboardPresenter::healthSymbol(DashboardHealth health)
{
    switch (health) {
    case DashboardHealth::nominal: return QStringLiteral("checkmark");
    case DashboardHealth::attention: return QStringLiteral("exclamationmark");
    case DashboardHealth::critical: return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

DashboardTint DashboardPresenter::healthColor(DashboardHealth health)
{
    switch (health) {
    case DashboardHealth::nominal: return DashboardTint::green();
    case DashboardHealth::attention: return DashboardTint::of(NamedColor::Orange);
    case DashboardHealth::critical: return DashboardTint::of(NamedColor::Red);
    }
    return {};
}

QString DashboardPresenter::healthAccessibleName() const
{
    // Reads, for example, "System status: Attention. Battery is below 20% and not plugged in."
    return QStringLiteral("System status: ") + healthLabel(overallHealth()) + QStringLiteral(". ") + healthReason();
}

QString DashboardPresenter::statusMessage() const
{
    // The estimate replaces the summary only while the system reports no level and the estimate is
    // elevated. Critical and warning each get their own wording.
    if (m.memoryPressureLevel == MemoryPressureLevel::unavailable
        && MemoryPressureLevels::isElevated(m.estimatedMemoryPressureLevel)) {
        return m.estimatedMemoryPressureLevel == MemoryPressureLevel::critical
            ? QStringLiteral("Memory use is high by Corvanta\u2019 counter estimate.")
            : QStringLiteral("Memory use is elevated by Corvanta\u2019 counter estimate.");
    }
    return m.statusSummary;
}

// --- Gauges, memory, cards -----------------------------------------------------

GaugeModel DashboardPresenter::cpuGauge() const
{
    // In remaining mode the gauge shows the free share: 100 minus the clamped usage.
    const bool remaining = m.gaugeValueMode == GaugeValueMode::remaining;
    const double c = clamped(m.cpuUsage, 0, 100);
    const double v = remaining ? 100 - c : c;
    // The word tests the raw usage, while the colour tests the clamped one. A NaN reading
    // therefore reads Nominal, is tinted blue and shows the dash as its title.
    const QString word = m.cpuUsage > 90 ? QStringLiteral("Critical")
        : m.cpuUsage > 75                ? QStringLiteral("Elevated")
                                         : QStringLiteral("Nominal");
    GaugeModel gauge;
    // Example: usage 80 in remaining mode gives progress 0.2, title "20%", detail "Free ·
    // Elevated", and orange.
    gauge.progress = v / 100;
    gauge.color = DashboardTint::of(c > 90 ? NamedColor::Red : c > 75 ? NamedColor::Orange : NamedColor::Blue);
    gauge.title = std::isfinite(m.cpuUsage) ? percentText(v) : QStringLiteral("\u2014");
    gauge.subtitle = QStringLiteral("CPU");
    gauge.detail = remaining ? QStringLiteral("Free \u00B7 ") + word : word;
    gauge.diameter = isDetailed() ? 94 : 80;
    return gauge;
}

GaugeModel DashboardPresenter::ramGauge() const
{
    const bool remaining = m.gaugeValueMode == GaugeValueMode::remaining;
    const double used = m.ramUsedFraction;
    // The formatted bytes are split at spaces: "12.4 GB" gives title "12.4" and unit "GB". A text
    // with no space becomes the title, with no unit.
    const QString text = SystemMonitor::formatBytes(remaining ? m.ramAvailableBytes : m.ramUsedBytes);
    const QStringList pieces = text.split(QLatin1Char(' '));
    GaugeModel gauge;
    gauge.progress = remaining ? m.ramAvailableFraction : m.ramUsedFraction;
    // The colour follows the used fraction even in remaining mode, so nearly full memory is tinted
    // red whichever value the gauge shows.
    gauge.color = DashboardTint::of(used > 0.9 ? NamedColor::Red : used > 0.75 ? NamedColor::Orange : NamedColor::Purple);
    gauge.title = pieces.isEmpty() ? text : pieces.first();
    gauge.subtitle = QStringLiteral("RAM");
    gauge.unit = pieces.size() >= 2 ? pieces.last() : QString();
    gauge.detail = remaining ? QStringLiteral("Free") : QStringLiteral("Used");
    gauge.diameter = isDetailed() ? 94 : 80;
    return gauge;
}

std::vector<MemoryStatModel> DashboardPresenter::memoryBreakdown() const
{
    // Four rows in fixed order, each with a label, a formatted byte count and a colour.
    return {
        { QStringLiteral("Active"), SystemMonitor::formatBytes(m.ramActive), NamedColor::Blue },
        { QStringLiteral("Wired"), SystemMonitor::formatBytes(m.ramWired), NamedColor::Purple },
        { QStringLiteral("Compressed"), SystemMonitor::formatBytes(m.ramCompressed), NamedColor::Orange },
        { QStringLiteral("Swap"), SystemMonitor::formatBytes(m.ramSwap), NamedColor::Red },
    };
}

MetricCardModel DashboardPresenter::diskCard() const
{
    const double used = diskUsedFraction();
    const double free = std::max(0.0, 1 - used);
    long long freePercent = 0;
    // Also checking the ratio keeps a NaN or infinite quotient out of llround; such a disk shows
    // 0%.
    if (m.diskTotal > 0 && std::isfinite(m.diskFree / m.diskTotal))
        freePercent = std::llround(m.diskFree / m.diskTotal * 100); // halves away from zero
    MetricCardModel card;
    card.icon = QStringLiteral("internaldrive");
    // Example: 100 total and 5 free give used 0.95, a red icon, a detail starting "5% of", and a
    // red bar, since the free share 0.05 is at most 0.1.
    card.iconColor = DashboardTint::of(used > 0.9 ? NamedColor::Red : NamedColor::Orange);
    card.value = m.formattedDisk;
    card.label = QStringLiteral("Disk Available");
    card.detail = NumberFormat::integer(freePercent) + QStringLiteral("% of ") + SystemMonitor::formatDiskBytes(m.diskTotal);
    // The bar shows the free share, which the max above keeps from going below 0. A non-finite
    // share draws an empty bar.
    card.progress = std::isfinite(free) ? free : 0.0;
    card.progressColor = DashboardTint::of(free <= 0.1 ? NamedColor::Red : NamedColor::Blue);
    card.showSmartVerified = m.diskSmartStatus == DiskMonitor::SMARTStatus::verified;
    card.showSmartFailing = m.diskSmartStatus == DiskMonitor::SMARTStatus::failing;
    return card;
}

MetricCardModel DashboardPresenter::batteryCard(const std::function<bool(const QString&)>& hasSymbol) const
{
    const bool charging = m.isBatteryCharging;
    const bool plugged = m.isBatteryPluggedIn;
    const bool lowPower = m.isLowPowerModeEnabled;

    std::optional<QString> chargingIcon;
    if (charging) {
        // The first of these names that hasSymbol accepts becomes the icon. Without a callback,
        // none is chosen.
        for (const QString& name : { QStringLiteral("battery.100percent.bolt"), QStringLiteral("battery.100.bolt") }) {
            if (hasSymbol && hasSymbol(name)) {
                chargingIcon = name;
                break;
            }
        }
    }

    MetricCardModel card;
    card.icon = chargingIcon.value_or(QStringLiteral("battery.100"));
    card.iconColor = plugged ? DashboardTint::green() : DashboardTint::of(NamedColor::Orange);
    card.value = m.batteryPercentage ? QString::number(*m.batteryPercentage) + QLatin1Char('%') : QStringLiteral("N/A");
    card.label = QStringLiteral("Battery");
    // Without a charging icon, charging shows as a bolt among the status symbols instead.
    if (charging && !chargingIcon)
        card.statusSymbols << QStringLiteral("bolt.fill");
    // A battery that is plugged in but not charging gets the plug symbol; a charging one already
    // shows its bolt.
    if (!charging && plugged)
        card.statusSymbols << QStringLiteral("powerplug.fill");
    // Low Power Mode adds a leaf and turns the status symbol colour orange.
    if (lowPower) {
        card.statusSymbols << QStringLiteral("leaf.fill");
        card.statusSymbolColor = DashboardTint::of(NamedColor::Orange);
    }
    // The accent needs a known battery level. Charging wins over plugged in.
    if (m.batteryPercentage) {
        if (charging)
            card.accent = QStringLiteral("Charging");
        else if (plugged)
            card.accent = QStringLiteral("Plugged In");
    }
    // Low Power Mode takes over the detail line from the time. A time under one minute, or a
    // battery that is plugged in but not charging, leaves the detail unset.
    if (lowPower) {
        card.detail = QStringLiteral("Low Power Mode");
    } else if (m.batteryTimeRemaining && *m.batteryTimeRemaining >= 1) {
        const int minutes = *m.batteryTimeRemaining;
        // Example: 135 minutes gives "2h 15m"; 45 gives "45m".
        const QString time = minutes >= 60
            ? QString::number(minutes / 60) + QStringLiteral("h ") + QString::number(minutes % 60) + QLatin1Char('m')
            : QString::number(minutes) + QLatin1Char('m');
        if (charging)
            card.detail = time + QStringLiteral(" to full");
        else if (!plugged)
            card.detail = time + QStringLiteral(" remaining");
    }
    card.detailColor = DashboardTint::of(lowPower ? NamedColor::Orange : NamedColor::Secondary);
    return card;
}

QString DashboardPresenter::compactSpeed(QString text)
{
    // Spaces are removed first so the short units sit against the figures: "12.3 MB/s" becomes
    // "12.3MB/s" and then "12.3MB", and "5 kbps" becomes "5K".
    text.remove(QLatin1Char(' '));
    const std::pair<const char*, const char*> replacements[] = {
        { "mbps", "M" }, { "kbps", "K" }, { "gbps", "G" }, { "MB/s", "MB" },
        { "KB/s", "KB" }, { "GB/s", "GB" }, { "B/s", "B" },
    };
    for (const auto& [from, to] : replacements)
        text.replace(QLatin1String(from), QLatin1String(to), Qt::CaseInsensitive);
    return text;
}

QString DashboardPresenter::compactNetworkText() const
{
    QStringList lines;
    // Direction download shows only the down line and upload only the up line. Any other value
    // shows both, up first, one per line.
    if (m.networkDirection != NetworkDirection::download)
        lines << QStringLiteral("\u2191") + compactSpeed(m.formattedUpload);
    if (m.networkDirection != NetworkDirection::upload)
        lines << QStringLiteral("\u2193") + compactSpeed(m.formattedDownload);
    return lines.join(QLatin1Char('\n'));
}

std::vector<NetworkValueRun> DashboardPresenter::networkAttributedValue() const
{
    std::vector<std::pair<QString, QString>> rows;
    if (m.networkDirection != NetworkDirection::download)
        rows.emplace_back(QStringLiteral("\u2191"), m.formattedUpload);
    if (m.networkDirection != NetworkDirection::upload)
        rows.emplace_back(QStringLiteral("\u2193"), m.formattedDownload);

    std::vector<NetworkValueRun> runs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [arrow, text] = rows[i];
        // A line-break run goes between two rows, never before the first row.
        if (i > 0)
            runs.push_back({ NetworkValueRun::Style::lineBreak, QStringLiteral("\n") });
        // The first word is the figure, the rest (without "/s") the unit.
        const QString trimmedStart = text.mid(int(std::find_if(text.begin(), text.end(),
                                                               [](QChar c) { return c != QLatin1Char(' '); })
                                                  - text.begin()));
        const qsizetype space = trimmedStart.indexOf(QLatin1Char(' '));
        const QString number = space < 0 ? trimmedStart : trimmedStart.left(space);
        QString unit = space < 0 ? QString() : trimmedStart.mid(space + 1);
        unit.remove(QStringLiteral("/s"));
        runs.push_back({ NetworkValueRun::Style::figure, arrow + (number.isEmpty() ? text : number) });
        if (!unit.isEmpty())
            runs.push_back({ NetworkValueRun::Style::unit, QLatin1Char(' ') + unit });
    }
    return runs;
}

MetricCardModel DashboardPresenter::networkCard() const
{
    MetricCardModel card;
    card.icon = QStringLiteral("network");
    card.iconColor = DashboardTint::of(NamedColor::Cyan);
    card.value = compactNetworkText();
    card.label = QStringLiteral("Network");
    // Two lines hold both directions. The attributed runs carry the same figures, with the units
    // styled separately.
    card.valueLineLimit = 2;
    card.attributedValue = networkAttributedValue();
    card.detail = QStringLiteral("Live Activity");
    card.detailColor = DashboardTint::of(NamedColor::Cyan);
    return card;
}

QString DashboardPresenter::memoryPressureUsage() const
{
    // Pairs the system's level label with the estimate in whole percent, or with the dash when the
    // estimate is not a number.
    return m.systemName + QStringLiteral(": ") + MemoryPressureLevels::label(m.memoryPressureLevel)
        + QStringLiteral("; estimate: ") + percentText(m.memoryPressurePercentage);
}

SelectedInsight DashboardPresenter::memoryPressureInsight() const
{
    return SelectedInsight(InsightMetricType::systemMemoryPressure(MemoryPressureLevels::label(m.memoryPressureLevel)),
                           memoryPressureUsage(), InsightContextMode::live, std::nullopt);
}

std::optional<SelectedInsight> DashboardPresenter::batteryInsight() const
{
    // No insight is offered without a known battery level.
    if (!m.batteryPercentage)
        return std::nullopt;
    // Charging outranks plugged in, matching the battery card's accent.
    const QString health = m.isBatteryCharging ? QStringLiteral("Charging")
        : m.isBatteryPluggedIn                 ? QStringLiteral("Plugged In")
                                               : QStringLiteral("On Battery");
    const QString usage = QString::number(*m.batteryPercentage) + QStringLiteral("% (") + health + QLatin1Char(')');
    return SelectedInsight(
        InsightMetricType::systemBattery(health, m.batteryPercentage, m.batteryCycleCount, m.batteryHealth), usage,
        InsightContextMode::live, std::nullopt);
}

// --- Bluetooth, charts, processes -------------------------------------------------

std::vector<BluetoothItemModel> DashboardPresenter::bluetoothItems() const
{
    std::vector<BluetoothItemModel> items;
    for (const BluetoothDevice& device : m.bluetoothDevices) {
        BluetoothItemModel item;
        item.id = device.id();
        item.icon = device.iconName();
        // A device names itself: shown on one line, set off.
        item.name = device.name.isEmpty() ? QString() : ProcessNameText::isolated(device.name);
        // A negative level means there is none, and the item then has no battery text. A level of
        // exactly 20 is red; 21 and up is primary.
        if (device.batteryLevel >= 0) {
            item.battery = QString::number(device.batteryLevel) + QLatin1Char('%');
            item.batteryColor = device.batteryLevel > 20 ? NamedColor::Primary : NamedColor::Red;
        }
        items.push_back(item);
    }
    return items;
}

int DashboardPresenter::cpuChartSeconds() const
{
    // The sample count times the refresh interval, rounded: 60 samples at an interval of 2 give
    // 120.
    return int(std::lround(double(m.cpuHistory.size()) * m.refreshInterval));
}

int DashboardPresenter::networkChartSeconds() const
{
    return int(std::lround(double(m.networkHistory.size()) * m.refreshInterval));
}

QString DashboardPresenter::cpuCaption() const
{
    const double c = clamped(m.cpuUsage, 0, 100);
    if (m.gaugeValueMode == GaugeValueMode::remaining)
        return NumberFormat::fixed(100 - c, 0) + QStringLiteral("% free");
    return NumberFormat::fixed(c, 0) + QStringLiteral("% used");
}

double DashboardPresenter::networkChartScale() const
{
    // Starts at 1 and becomes the largest finite up or down value across the history. An empty
    // history, or one with no finite value, keeps 1.
    double scale = 1;
    bool any = false;
    double highest = 0;
    for (const SystemMonitor::NetworkSample& sample : m.networkHistory) {
        const double larger = std::max(sample.up, sample.down);
        if (std::isfinite(larger) && (!any || larger > highest)) {
            highest = larger;
            any = true;
        }
    }
    if (any)
        scale = highest;
    return scale;
}

std::vector<ProcessRowModel> DashboardPresenter::processRows(bool isCPU) const
{
    const QList<ProcessDetail>& list = isCPU ? m.topCPU : m.topRAM;
    const int limit = topProcessLimit();
    std::vector<ProcessRowModel> rows;
    // Ranks start at 1, and the list is cut at topProcessLimit, so each card gets at most 4 or 5
    // rows.
    for (int i = 0; i < list.size() && i < limit; ++i) {
        const ProcessDetail& process = list.at(i);
        rows.push_back({ i + 1, process, isCPU ? process.cpuUsageString() : process.memoryString() });
    }
    return rows;
}

SelectedInsight DashboardPresenter::processInsight(const ProcessRowModel& row, bool isCPU)
{
    InsightMetricType type = isCPU ? InsightMetricType::processCPU(row.process.name)
                                   : InsightMetricType::processRAM(row.process.name);
    return SelectedInsight(std::move(type), row.usage, InsightContextMode::live, std::nullopt);
}

// --- Alert, footer, footnote -----------------------------------------------------

std::optional<ProcessDetail>
DashboardPresenter::killableAlertProcess(const std::function<bool(std::int64_t)>& exists) const
{
    // Without an alert process name, no process can be offered for stopping.
    if (!m.alertProcess)
        return std::nullopt;
    QList<ProcessDetail> kept;
    // Only processes with exactly the alert's name that ProcessControl allows to be signalled are
    // kept.
    for (const ProcessDetail& process : m.allProcesses) {
        if (process.name == *m.alertProcess && ProcessControl::canSignal(process.id, process.name))
            kept.push_back(process);
    }
    // Busiest first; the stable sort keeps the process list's order among equal CPU usage. The
    // first process that exists confirms is returned, and with no exists callback none is.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ProcessDetail& a, const ProcessDetail& b) { return a.cpuUsage > b.cpuUsage; });
    for (const ProcessDetail& process : kept) {
        if (exists && exists(process.id))
            return process;
    }
    return std::nullopt;
}

std::optional<AlertBannerModel> DashboardPresenter::alertBanner(const std::function<bool(std::int64_t)>& exists) const
{
    if (!m.alertMessage)
        return std::nullopt;
    AlertBannerModel banner;
    // Without a title of its own, the banner uses a default title.
    banner.title = m.alertTitle.value_or(QStringLiteral("Corvanta alert"));
    banner.message = *m.alertMessage;
    banner.systemImage = m.alertIcon;
    banner.color = m.alertColor;
    banner.stopProcess = killableAlertProcess(exists);
    // The stop help is set only when a process can be stopped, naming it together with its PID.
    if (banner.stopProcess)
        banner.stopHelp = QStringLiteral("Ask ") + ProcessNameText::isolated(banner.stopProcess->name) + QStringLiteral(" (PID ")
            + QString::number(banner.stopProcess->id) + QStringLiteral(") to quit");
    banner.detailTitle = m.alertDestination == SmartAlertDestination::aiExplanation ? QStringLiteral("Explain")
                                                                                    : QStringLiteral("View");
    switch (m.alertDestination) {
    case SmartAlertDestination::none: banner.viewHelp = QStringLiteral("View details"); break;
    case SmartAlertDestination::aiExplanation:
        banner.viewHelp = QStringLiteral("Explain the recorded incident snapshot with AI");
        break;
    case SmartAlertDestination::incidents: banner.viewHelp = QStringLiteral("Open incident timeline"); break;
    case SmartAlertDestination::history: banner.viewHelp = QStringLiteral("Open system history"); break;
    }
    // The detail action is offered only when the alert has a destination other than none.
    banner.hasDetail = m.alertDestination != SmartAlertDestination::none;
    banner.alert = m.alert();
    return banner;
}

DashboardDestination DashboardPresenter::alertDetail() const
{
    DashboardDestination destination;
    // Every alert destination closes the popover first, even one that opens nothing afterwards.
    destination.closesPopover = true;
    switch (m.alertDestination) {
    case SmartAlertDestination::history:
        destination.kind = DashboardDestination::Kind::center;
        destination.centerSection = QStringLiteral("history");
        break;
    case SmartAlertDestination::incidents:
        destination.kind = DashboardDestination::Kind::center;
        destination.centerSection = QStringLiteral("incidents");
        break;
    case SmartAlertDestination::aiExplanation:
        // Without a stored AI context, the destination keeps its default kind and carries no
        // insight.
        if (const auto& c = m.alertAIContext) {
            destination.kind = DashboardDestination::Kind::insight;
            // The reason "CPU" picks the CPU insight; any other reason picks RAM. The historical
            // snapshot mode and the stored summary present the incident as recorded.
            destination.insight = SelectedInsight(c->reason == QStringLiteral("CPU")
                                                      ? InsightMetricType::processCPU(c->processName)
                                                      : InsightMetricType::processRAM(c->processName),
                                                  c->usageContext, InsightContextMode::historicalSnapshot,
                                                  c->displaySummary);
        }
        break;
    case SmartAlertDestination::none: break;
    }
    return destination;
}

std::vector<FooterItemModel> DashboardPresenter::footerItems() const
{
    const bool detailed = isDetailed();
    // Subtitles appear only in the detailed view.
    auto subtitle = [detailed](const QString& text) { return detailed ? std::optional<QString>(text) : std::nullopt; };
    const QString machine = capitalized(m.machineNoun);
    // The order here matches footerDestination's indices: 0 for incidents, 1 for history, 2 for
    // diagnose.
    return {
        { QStringLiteral("dashboard.footer.incidents"), QStringLiteral("waveform.path.ecg.rectangle"), NamedColor::Orange,
          QStringLiteral("Incidents"),
          subtitle(m.alertMessage ? QStringLiteral("Active issue") : QStringLiteral("No active issues")), 0.08, 0.17,
          NamedColor::Orange, QStringLiteral("Explain sustained CPU, memory, thermal, network, and battery events"),
          QStringLiteral("Open incident timeline") },
        { QStringLiteral("dashboard.footer.history"), QStringLiteral("clock.arrow.circlepath"), NamedColor::Secondary,
          QStringLiteral("History"), subtitle(QStringLiteral("View past sessions")), 0.055, 0.13, NamedColor::Primary,
          QStringLiteral("View historical charts and trends"), std::nullopt },
        { QStringLiteral("dashboard.footer.diagnose"), QStringLiteral("wand.and.stars"), NamedColor::Purple,
          QStringLiteral("Diagnose"), subtitle(QStringLiteral("Run checks")), 0.11, 0.2, NamedColor::Purple,
          QStringLiteral("Diagnose My ") + machine + QStringLiteral(" with AI"), QStringLiteral("Diagnose My ") + machine },
    };
}

DashboardDestination DashboardPresenter::footerDestination(int index)
{
    DashboardDestination destination;
    destination.closesPopover = true;
    // Any index other than 0 or 1, negative ones included, opens the AI diagnosis.
    switch (index) {
    case 0:
        destination.kind = DashboardDestination::Kind::center;
        destination.centerSection = QStringLiteral("incidents");
        break;
    case 1:
        destination.kind = DashboardDestination::Kind::center;
        destination.centerSection = QStringLiteral("history");
        break;
    default:
        destination.kind = DashboardDestination::Kind::insight;
        destination.insight = SelectedInsight(InsightMetricType::systemDiagnosis(), std::nullopt,
                                              InsightContextMode::live, std::nullopt);
        break;
    }
    return destination;
}

QString DashboardPresenter::footnote() const
{
    // Joins the CPU model, the total RAM followed by " RAM", and the system name and version with
    // " | ".
    return m.cpuModel + QStringLiteral(" | ") + SystemMonitor::formatBytes(m.ramTotal) + QStringLiteral(" RAM | ")
        + m.systemNameAndVersion;
}

namespace DashboardSections {

QString objectName(DashboardSection section)
{
    // Gives each section a fixed object name under "dashboard."; a value outside the enumerators
    // gets an empty name.
    switch (section) {
    case DashboardSection::header: return QStringLiteral("dashboard.header");
    case DashboardSection::alertBanner: return QStringLiteral("dashboard.alertBanner");
    case DashboardSection::statusStrip: return QStringLiteral("dashboard.statusStrip");
    case DashboardSection::gauges: return QStringLiteral("dashboard.gauges");
    case DashboardSection::memoryPressure: return QStringLiteral("dashboard.memoryPressure");
    case DashboardSection::memoryBreakdown: return QStringLiteral("dashboard.memoryBreakdown");
    case DashboardSection::metricCards: return QStringLiteral("dashboard.metricCards");
    case DashboardSection::bluetooth: return QStringLiteral("dashboard.bluetooth");
    case DashboardSection::activityCharts: return QStringLiteral("dashboard.activityCharts");
    case DashboardSection::processCards: return QStringLiteral("dashboard.processCards");
    case DashboardSection::recordingBar: return QStringLiteral("dashboard.recordingBar");
    case DashboardSection::footer: return QStringLiteral("dashboard.footer");
    case DashboardSection::footnote: return QStringLiteral("dashboard.footnote");
    }
    return {};
}

} // namespace DashboardSections
