/*
 * Samples the machine on a background loop and publishes the readings as observable properties on
 * the object's own thread. runLoop() runs one cycle, sleeps for the configured refresh interval
 * and repeats; each cycle, guarded by the cycle coordinator, reads every sampler off the main
 * thread, queues publish() onto the object's thread and waits until that publication has run or
 * the monitor stops. publish() assigns the properties and feeds notifications, smart alerts, the
 * incident engine and the history store. Extra cycles after a forced refresh or a power-source
 * change run on a small task pool through the same coordinator, and the display methods build text
 * from the published values and the settings.
 */
#include "monitoring/SystemMonitor.h"

#include "common/ByteCountFormatter.h"
#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "monitoring/BatteryPowerSourceObserver.h"
#include "monitoring/CancellableSleeper.h"
#include "monitoring/MachineSamplers.h"
#include "monitoring/MonitoringSamplers.h"
#include "monitoring/Sleeper.h"
#include "monitoring/SystemInfo.h"
#include "platform/LowPowerModeSource.h"
#include "platform/PowerSourceChangeSource.h"
#include "platform/RunningSystem.h"
#include "platform/ThermalStateSource.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/NetworkSpeedFormatter.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>

// The defaults key under which the last battery cycle count is kept between runs.
const QString SystemMonitor::lastKnownBatteryCycleCountKey = QStringLiteral("lastKnownBatteryCycleCount");

namespace {

// Enough for the on-demand cycle and a few overlapping power-source retries.
constexpr int kTaskThreads = 4;

QString percentText(double percent)
{
    return NumberFormat::fixed(percent, 0) + QLatin1Char('%');
}

// Keeps a history at most kHistoryLength long by dropping the oldest entry before appending; at
// full length a new value removes the first one and the size stays the same.
template <typename T>
void appendBounded(Published<QList<T>>& history, T value)
{
    // The removal and the append are two changes, each announced.
    if (history->size() >= SystemMonitor::kHistoryLength) {
        // Each step edits a copy and assigns it back, so every change goes through the Published
        // assignment.
        QList<T> trimmed = history.get();
        trimmed.removeFirst();
        history = std::move(trimmed);
    }
    QList<T> extended = history.get();
    extended.append(std::move(value));
    history = std::move(extended);
}

// Values outside int's range are pinned to its ends rather than wrapped, e.g. a stored count above
// INT_MAX becomes INT_MAX.
int clampedToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

SystemMonitor::SystemMonitor()
    : SystemMonitor(Dependencies {})
{
}

// Each dependency left empty falls back to the shared or default instance, or to a newly made
// sleeper and samplers.
SystemMonitor::SystemMonitor(Dependencies dependencies, QObject* parent)
    : ObservableObject(parent)
    , m_settings(dependencies.settings ? *dependencies.settings : AppSettings::shared())
    , m_defaults(dependencies.defaults ? *dependencies.defaults : UserDefaults::standard())
    , m_clock(dependencies.clock ? *dependencies.clock : Clock::shared())
    , m_lowPowerMode(dependencies.lowPowerMode ? *dependencies.lowPowerMode : LowPowerModeSource::shared())
    , isLowPowerModeEnabled(this, m_lowPowerMode.isLowPowerModeEnabled())
    , m_collaborators(std::move(dependencies.collaborators))
    , m_sleeper(dependencies.sleeper ? std::move(dependencies.sleeper) : std::make_shared<CancellableSleeper>())
    , m_samplers(dependencies.samplers ? std::move(dependencies.samplers) : std::make_unique<MachineSamplers>())
{
    m_taskPool.setMaxThreadCount(kTaskThreads);

    // The low-power flag follows the system's change notice on the main thread.
    connect(&m_lowPowerMode, &LowPowerModeSource::powerStateDidChange, this,
            [this] { isLowPowerModeEnabled = m_lowPowerMode.isLowPowerModeEnabled(); });

    auto powerSourceChanges = dependencies.powerSourceChanges ? std::move(dependencies.powerSourceChanges)
                                                              : PowerSourceChangeSource::createDefault();
    // Each power-source change the observer reports starts a battery refresh sequence.
    m_batteryPowerSourceObserver = std::make_unique<BatteryPowerSourceObserver>(
        [this] { refreshBatteryAfterPowerSourceChange(); }, std::move(powerSourceChanges));

    // With startMonitoring false no loop thread runs, and cycles come only from the refresh
    // methods.
    if (dependencies.startMonitoring)
        startMonitoring();
}

SystemMonitor::~SystemMonitor()
{
    // Destroyed first, so its callback can no longer queue battery refreshes while the monitor
    // shuts down.
    m_batteryPowerSourceObserver.reset();
    {
        std::lock_guard lock(m_hopLock);
        // Set under m_hopLock so a cycle waiting for its publication sees the flag and stops
        // waiting.
        m_stopping.store(true, std::memory_order_release);
    }
    m_hopDone.notify_all();
    // Cancelling wakes the loop and any power-source sequence from their sleeps, and every later
    // sleep returns at once.
    m_sleeper->cancel();
    if (m_monitoringThread.joinable())
        m_monitoringThread.join();
    // A cycle still running on a task thread finishes before the samplers
    // are destroyed; a publication already queued for this object is dropped
    // with it.
    m_taskPool.clear();
    m_taskPool.waitForDone();
}

// --- The loop -------------------------------------------------------------------

void SystemMonitor::startMonitoring()
{
    m_monitoringThread = std::thread([this] { runLoop(); });
}

void SystemMonitor::runLoop()
{
    // The first cycle runs at once, before any sleep.
    updateMetrics();
    while (!isStopping()) {
        // Read afresh before every sleep: a change applies from the next one.
        const double interval = RefreshFrequencies::timeInterval(m_settings.refreshFrequencyFromAnyThread());
        // Seconds become nanoseconds, e.g. a 1.5 s interval gives 1 500 000 000 ns.
        const auto duration = std::chrono::nanoseconds(std::llround(interval * 1e9));
        // A sleep cut short by cancel() ends the loop without another cycle.
        if (!m_sleeper->sleep(duration) || isStopping())
            return;
        updateMetrics();
    }
}

MonitoringCycleCoordinator::Outcome SystemMonitor::updateMetrics()
{
    // The coordinator decides whether the cycle runs; its outcome, such as skippedAlreadyRunning,
    // goes back to the caller.
    return m_cycleCoordinator.run([this] {
        if (!isStopping())
            collectAndPublishMetrics();
    });
}

void SystemMonitor::collectAndPublishMetrics()
{
    // One after another on this thread: each read takes tens of microseconds,
    // less than waking a worker thread for it would cost.
    MonitoringSamplers& samplers = *m_samplers;
    CycleResults results;
    results.cpuUsage = samplers.cpuUsage();
    results.ram = samplers.ramUsage();
    results.disk = samplers.diskUsage(m_clock.uptime());
    results.battery = samplers.batteryUsage(m_clock.uptime());
    results.network = samplers.networkSpeed();
    results.processes = samplers.processes(m_clock.uptime());
    // A stop during the sampling skips publishing, so nothing is queued for an object that is
    // going away.
    if (isStopping())
        return;
    results.isLowPowerModeEnabled = m_lowPowerMode.isLowPowerModeEnabled();
    // Read here rather than on the main thread: the thermal zones are files
    // whose reading may take a while.
    results.thermalState = samplers.thermalState();

    // The flag is shared with the queued call so the waiting cycle learns when its own publication
    // has run.
    auto published = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        this,
        [this, results, published] {
            // Runs on the object's thread; the flag is set under m_hopLock so the waiter cannot
            // miss the change.
            publish(results);
            {
                std::lock_guard lock(m_hopLock);
                *published = true;
            }
            m_hopDone.notify_all();
        },
        Qt::QueuedConnection);

    // The cycle runs until its publication has ended, or the monitor goes.
    std::unique_lock lock(m_hopLock);
    // Waiting keeps the next cycle from starting before this one's results are published; the stop
    // flag releases it, since a queued publication may then never run.
    m_hopDone.wait(lock, [&] { return *published || isStopping(); });
}

void SystemMonitor::refreshRateLimitedMetrics()
{
    // The battery and disk caches are cleared first so the coming cycle reads them anew.
    m_samplers->invalidateBatteryCache();
    m_samplers->invalidateDiskUsageCache();
    // The cycle runs on the task pool rather than the caller's thread, because a cycle waits for a
    // publication on the object's thread.
    m_taskPool.start([this] {
        if (!isStopping())
            updateMetrics();
    });
}

void SystemMonitor::refreshBatteryAfterPowerSourceChange()
{
    // Each change starts its own sequence; nothing tracks earlier ones.
    m_taskPool.start([this] {
        if (isStopping())
            return;
        (void)m_sleeper->sleep(kPowerSourceFirstDelay); // a cut-short sleep is not an error here
        for (int attempt = 0;; ++attempt) {
            if (isStopping())
                return;
            m_samplers->invalidateBatteryCache();
            const auto outcome = updateMetrics();
            // Only a cycle skipped because another was running is retried, up to
            // kPowerSourceAttempts tries spaced by kPowerSourceRetryDelay; any other outcome ends
            // the sequence.
            if (outcome != MonitoringCycleCoordinator::Outcome::skippedAlreadyRunning
                || attempt + 1 >= kPowerSourceAttempts)
                return;
            (void)m_sleeper->sleep(kPowerSourceRetryDelay);
        }
    });
}

// --- Publishing ------------------------------------------------------------------

QList<ProcessDetail> SystemMonitor::leaders(const QList<ProcessDetail>& processes, double ProcessDetail::*value,
                                            int count)
{
    // A stable selection: an entry goes after every leader whose value is
    // not below its own, so equal values keep the sampled order.
    QList<ProcessDetail> result;
    // A count of zero or less selects nothing.
    if (count <= 0)
        return result;
    // One spare slot: an insert can make the list count + 1 long until the last entry is dropped.
    result.reserve(count + 1);
    for (const ProcessDetail& process : processes) {
        const double v = process.*value;
        auto position = std::find_if(result.begin(), result.end(),
                                     [&](const ProcessDetail& leader) { return leader.*value < v; });
        // Example with count 2 and values 5, 9, 5: the list becomes [5], then [9, 5]; the second 5
        // finds no leader below it and the list is full, so it is skipped and the first 5 keeps
        // its place.
        if (position == result.end() && result.size() >= count)
            continue;
        result.insert(position, process);
        if (result.size() > count)
            result.removeLast();
    }
    return result;
}

void SystemMonitor::recordBatteryCycleCount(int count, std::optional<int> health)
{
    // A record of 0 counts as none yet: a record of 300 and a count of 302 notify 300 to 302 and
    // store 302, while a record of 0 stores the count without notifying.
    const qlonglong recorded = m_defaults.integer(lastKnownBatteryCycleCountKey);
    if (recorded >= 1 && recorded < count) {
        m_collaborators.notifications->notifyBatteryCycleIncreased(clampedToInt(recorded), count, health);
        m_defaults.setInteger(lastKnownBatteryCycleCountKey, count);
    } else if (recorded == 0) {
        m_defaults.setInteger(lastKnownBatteryCycleCountKey, count);
    }
    // A higher or negative record stays: the count never goes down.
}

// E.g. a last row at 1000 s and now at 900 s after the clock moved back: the difference is
// negative, yet a row is due.
bool SystemMonitor::isHistoryRowDue(double now) const
{
    // A clock set back also makes a row due; otherwise history would stop
    // until the clock caught up with the last row.
    return now - m_lastDbInsertTime >= kHistoryRowInterval || now < m_lastDbInsertTime;
}

// Runs on the object's thread once per cycle; the numbered steps run in this order, and later ones
// read values that earlier ones published, such as thermalState and batteryPercentage.
void SystemMonitor::publish(const CycleResults& results)
{
    // A cycle without a CPU reading only primed the counters: its 0 would be
    // a false dip in every chart and a false baseline for the incidents.
    const std::optional<double>& cpu = results.cpuUsage;

    // 1. CPU, memory, disk and the low-power flag.
    if (cpu)
        cpuUsage = *cpu;
    ramFree = results.ram.available;
    ramActive = results.ram.active;
    ramWired = results.ram.wired;
    ramCompressed = results.ram.compressed;
    ramSwap = results.ram.swap;
    ramTotal = results.ram.total;
    diskFree = results.disk.free;
    diskTotal = results.disk.total;
    // The SMART status and disk model come from the samplers directly, not from the cycle's
    // results.
    diskSmartStatus = m_samplers->smartStatus();
    diskModel = m_samplers->diskModel();
    isLowPowerModeEnabled = results.isLowPowerModeEnabled;

    // 2. Battery, only when the sampler found one.
    if (const auto& battery = results.battery) {
        // Without a battery reading nothing in this step changes, so the battery values published
        // earlier stay.
        batteryPercentage = std::optional<int>(battery->percentage);
        isBatteryCharging = battery->isCharging;
        isBatteryPluggedIn = battery->isPluggedIn;
        batteryCycleCount = battery->cycleCount;
        batteryHealth = battery->healthPercent;
        batteryTimeRemaining = battery->timeRemaining;
        if (battery->cycleCount)
            recordBatteryCycleCount(*battery->cycleCount, battery->healthPercent);
    }

    // 3–5. Histories and speeds.
    if (cpu)
        appendBounded(cpuHistory, *cpu);
    appendBounded(networkHistory, NetworkSample { results.network.upload, results.network.download });
    uploadSpeed = results.network.upload;
    downloadSpeed = results.network.download;

    // 6. Processes and their leaders.
    allProcesses = results.processes;
    // topCPU and topRAM are published first; their first entries feed the alerts and the incident
    // observation below.
    topCPU = leaders(results.processes, &ProcessDetail::cpuUsage);
    topRAM = leaders(results.processes, &ProcessDetail::ramUsage);
    const std::optional<ProcessDetail> topCpuProcess =
        topCPU->isEmpty() ? std::nullopt : std::optional<ProcessDetail>(topCPU->first());
    const std::optional<ProcessDetail> topRamProcess =
        topRAM->isEmpty() ? std::nullopt : std::optional<ProcessDetail>(topRAM->first());

    // 7. Memory pressure: the estimate, then the kernel's level, notifying
    // each change into an elevated level.
    memoryPressurePercentage = results.ram.estimatedPressurePercentage;
    estimatedMemoryPressureLevel = results.ram.estimatedPressureLevel;
    const MemoryPressureLevel kernelLevel = m_samplers->kernelMemoryPressureLevel();
    memoryPressureLevel = kernelLevel;
    // Only a change notifies, and only into an elevated level; a return to a lower level is
    // recorded without a notice.
    if (kernelLevel != m_lastObservedPressureLevel) {
        if (MemoryPressureLevels::isElevated(kernelLevel))
            m_collaborators.notifications->notifyMemoryPressure(kernelLevel);
        m_lastObservedPressureLevel = kernelLevel;
    }

    // 8–10. The smart alerts.
    if (cpu)
        m_collaborators.alerts->checkSystemState(*cpu, kernelLevel, topCpuProcess, topRamProcess, results.processes);
    thermalState = ThermalStates::text(results.thermalState);
    m_collaborators.alerts->checkThermalState(thermalState.get());
    m_collaborators.alerts->checkBatteryLifecycle(batteryCycleCount.get(), batteryHealth.get());

    // 11. The incident engine's observation.
    IncidentObservation observation;
    observation.timestamp = m_clock.now();
    observation.systemUptime = m_clock.uptime();
    // The observation is filled even without a CPU reading, but goes to the engine only with one;
    // the history row below reuses it.
    observation.cpuUsage = cpu.value_or(0.0);
    observation.memoryPressureState = kernelLevel;
    observation.estimatedMemoryPressure = results.ram.estimatedPressurePercentage;
    observation.thermalState = thermalState.get();
    observation.uploadSpeed = results.network.upload;
    observation.downloadSpeed = results.network.download;
    if (results.battery) {
        observation.batteryPercentage = results.battery->percentage;
        observation.isCharging = results.battery->isCharging;
    }
    if (topCpuProcess) {
        observation.topCPUProcess = topCpuProcess->name;
        observation.topCPUUsage = topCpuProcess->cpuUsage;
    }
    if (topRamProcess) {
        observation.topRAMProcess = topRamProcess->name;
        observation.topRAMBytes = topRamProcess->residentBytes;
    }
    if (cpu)
        m_collaborators.incidents->observe(observation);

    // 12. Battery notifications, on the published percentage.
    if (const std::optional<int> percentage = batteryPercentage.get()) {
        const bool lowBatteryWanted = m_settings.notificationsEnabled.get() && m_settings.notifyOnLowBattery.get();
        // The tracker observes on every cycle so it keeps following the charge; whether a
        // low-battery notice is wanted is passed separately.
        const BatteryAlertDecision decision = m_batteryAlertTracker.observe(
            *percentage, isBatteryPluggedIn.get(), clampedToInt(m_settings.lowBatteryThreshold.get()),
            lowBatteryWanted);
        if (m_settings.notificationsEnabled.get()) {
            if (decision.shouldNotifyLowBattery)
                m_collaborators.notifications->notifyLowBattery(*percentage);
            else if (decision.dischargeMilestone)
                m_collaborators.notifications->notifyBatteryDischargeMilestone(*decision.dischargeMilestone);
        }
    }

    // 13. A history row at most every 10 s, then its merge into an open incident.
    const double now = static_cast<double>(m_clock.now().toMSecsSinceEpoch()) / 1000.0;
    if (cpu && isHistoryRowDue(now)) {
        std::optional<int> batteryPercent;
        if (results.battery)
            batteryPercent = results.battery->percentage;
        m_collaborators.history->insertSnapshot(
            *cpu, results.ram.estimatedPressurePercentage, results.disk.free, results.network.upload,
            results.network.download, results.ram.estimatedPressurePercentage, kernelLevel, thermalState.get(),
            batteryPercent, observation.isCharging, observation.topCPUProcess, observation.topCPUUsage,
            observation.topRAMProcess, observation.topRAMBytes, observation.timestamp);
        // The incident engine gets the observation as persisted only once its row has been
        // written.
        m_collaborators.incidents->recordPersistedObservation(observation);
        m_lastDbInsertTime = now;
    }

    // 14. A session sample on every cycle while recording.
    if (cpu && m_collaborators.history->isRecording()) {
        m_collaborators.history->insertSessionSample(
            *cpu, results.ram.estimatedPressurePercentage, results.disk.free, results.network.upload,
            results.network.download, results.ram.estimatedPressurePercentage, kernelLevel, thermalState.get(),
            topCpuProcess ? topCpuProcess->name : QString(), topCpuProcess ? topCpuProcess->cpuUsage : 0.0);
    }
}

// --- Display strings ---------------------------------------------------------------

QString SystemMonitor::formatBytes(double bytes)
{
    return ByteCountFormatter::string(ByteCountFormatter::clampedByteCount(bytes),
                                      ByteCountFormatter::CountStyle::Memory,
                                      ByteCountFormatter::UseMB | ByteCountFormatter::UseGB | ByteCountFormatter::UseTB);
}

QString SystemMonitor::formatDiskBytes(double bytes)
{
    return ByteCountFormatter::string(ByteCountFormatter::clampedByteCount(bytes),
                                      ByteCountFormatter::CountStyle::File,
                                      ByteCountFormatter::UseMB | ByteCountFormatter::UseGB | ByteCountFormatter::UseTB);
}

QString SystemMonitor::durationText(int minutes)
{
    // E.g. 135 minutes gives "2h 15m".
    const int hours = minutes / 60;
    return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes - hours * 60) + QLatin1Char('m');
}

QString SystemMonitor::formattedCPU() const
{
    return percentText(cpuUsage);
}

double SystemMonitor::ramUsedBytes() const
{
    // A negative sum is shown as zero.
    const double used = ramActive + ramWired + ramCompressed;
    return used < 0 ? 0 : used;
}

double SystemMonitor::ramAvailableBytes() const
{
    return ramFree < 0 ? 0 : ramFree.get();
}

double SystemMonitor::ramUsedFraction() const
{
    // The negated test also catches a NaN total, so no division happens then.
    if (!(ramTotal > 0))
        return 0;
    return std::min(ramUsedBytes() / ramTotal, 1.0);
}

double SystemMonitor::ramAvailableFraction() const
{
    if (!(ramTotal > 0))
        return 0;
    return std::min(ramAvailableBytes() / ramTotal, 1.0);
}

QString SystemMonitor::formattedRAM() const
{
    // Four displays: used or remaining memory, either as a percentage of the total or in bytes.
    const bool remaining = m_settings.gaugeValueMode.get() == GaugeValueMode::remaining;
    if (m_settings.valueFormat.get() == ValueFormat::percentage)
        return percentText((remaining ? ramAvailableFraction() : ramUsedFraction()) * 100);
    return formatBytes(remaining ? ramAvailableBytes() : ramUsedBytes());
}

QString SystemMonitor::formattedDisk() const
{
    if (m_settings.valueFormat.get() == ValueFormat::percentage) {
        // The percentage is the free share, e.g. 100 GB free of 500 GB gives 20%; with no total it
        // is 0%.
        const double share = diskTotal > 0 ? diskFree / diskTotal : 0;
        return percentText(share * 100);
    }
    return formatDiskBytes(diskFree);
}

QString SystemMonitor::formattedBattery() const
{
    if (const std::optional<int> percentage = batteryPercentage.get())
        return QString::number(*percentage) + QLatin1Char('%');
    return QStringLiteral("N/A");
}

QString SystemMonitor::formattedMemoryPressure() const
{
    // When the kernel gives no level the estimate stands in, marked "Est. ".
    if (memoryPressureLevel == MemoryPressureLevel::unavailable)
        return QStringLiteral("Est. ") + MemoryPressureLevels::label(estimatedMemoryPressureLevel);
    return MemoryPressureLevels::label(memoryPressureLevel);
}

MemoryPressureLevel SystemMonitor::displayedMemoryPressureLevel() const
{
    return memoryPressureLevel == MemoryPressureLevel::unavailable ? estimatedMemoryPressureLevel.get()
                                                                   : memoryPressureLevel.get();
}

QString SystemMonitor::formatNetworkSpeed(double bytesPerSecond) const
{
    return NetworkSpeedFormatter::string(bytesPerSecond, m_settings.networkFormat.get());
}

QString SystemMonitor::formattedUpload() const
{
    return formatNetworkSpeed(uploadSpeed);
}

QString SystemMonitor::formattedDownload() const
{
    return formatNetworkSpeed(downloadSpeed);
}

QString SystemMonitor::tooltipText() const
{
    const QString bullet = QStringLiteral("\n\u2022 ");
    const SystemInfo& info = SystemInfo::shared();

    const QString processor = QStringLiteral("CPU Load: ") + percentText(cpuUsage) + bullet
        + QStringLiteral("Model: ") + info.cpuModel + bullet + QStringLiteral("Cores: ")
        + QString::number(info.physicalCores) + QStringLiteral(" Physical, ") + QString::number(info.logicalCores)
        + QStringLiteral(" Logical");

    const QString memory = QStringLiteral("Memory Available: ") + formatBytes(ramFree) + QStringLiteral(" of ")
        + formatBytes(ramTotal) + bullet + RunningSystem::name() + QStringLiteral(" Pressure: ")
        + MemoryPressureLevels::label(memoryPressureLevel) + bullet + QStringLiteral("Estimated Pressure: ")
        + MemoryPressureLevels::label(estimatedMemoryPressureLevel) + QStringLiteral(" (")
        + NumberFormat::fixed(memoryPressurePercentage, 0) + QStringLiteral("%)") + bullet
        + QStringLiteral("Active: ") + formatBytes(ramActive) + bullet + QStringLiteral("Wired: ")
        + formatBytes(ramWired) + bullet + QStringLiteral("Compressed: ") + formatBytes(ramCompressed) + bullet
        + QStringLiteral("Swap Used: ") + formatBytes(ramSwap);

    QString disk = QStringLiteral("Disk Free: ") + formatDiskBytes(diskFree) + QStringLiteral(" of ")
        + formatDiskBytes(diskTotal);
    // The disk model and S.M.A.R.T. lines appear only when the status is known.
    if (diskSmartStatus != DiskMonitor::SMARTStatus::unknown) {
        disk += bullet + QStringLiteral("Model: ") + diskModel.get() + bullet + QStringLiteral("S.M.A.R.T.: ")
            + DiskMonitor::rawValue(diskSmartStatus);
    }

    const QString network = QStringLiteral("Network Speed") + bullet + QStringLiteral("Up: ")
        + formatNetworkSpeed(uploadSpeed) + QStringLiteral(" | Down: ") + formatNetworkSpeed(downloadSpeed);

    // Without a battery there is no charge and no power source to name: a
    // machine without one runs on external power, not on battery.
    QString battery = QStringLiteral("Battery: ") + formattedBattery();
    if (batteryPercentage->has_value()) {
        if (isBatteryCharging)
            battery += QStringLiteral(" (Charging)");
        else if (isBatteryPluggedIn)
            battery += QStringLiteral(" (Plugged In, Not Charging)");
        else
            battery += QStringLiteral(" (On Battery)");
    }
    // Charging shows the time to full and on battery the time remaining; plugged in without
    // charging shows no time.
    if (const std::optional<int> minutes = batteryTimeRemaining.get()) {
        if (isBatteryCharging)
            battery += bullet + QStringLiteral("Time to Full: ") + durationText(*minutes);
        else if (!isBatteryPluggedIn)
            battery += bullet + QStringLiteral("Time Remaining: ") + durationText(*minutes);
    }
    battery += bullet + QStringLiteral("Low Power Mode: ")
        + (isLowPowerModeEnabled ? QStringLiteral("On") : QStringLiteral("Off"));
    const std::optional<int> health = batteryHealth.get();
    const std::optional<int> cycles = batteryCycleCount.get();
    // Health appears only when both health and cycle count are known.
    if (health && cycles) {
        battery += bullet + QStringLiteral("Health: ") + QString::number(*health) + QStringLiteral("% (")
            + NumberFormat::counted(*cycles, u"Cycle", u"Cycles") + QLatin1Char(')');
    }

    const QString blankLine = QStringLiteral("\n\n");
    // The sections are parted by a blank line.
    return processor + blankLine + memory + blankLine + disk + blankLine + network + blankLine + battery;
}
