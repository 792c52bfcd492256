/*
 * Samples the start-up volume's free and total space and the drives' S.M.A.R.T. verdict. Disk
 * usage is read on the caller's thread, gated by a MonitoringRefreshGate and cached. Drive health
 * is queried through the dispatcher, a detached thread by default, which writes its result into
 * State. State sits behind a shared_ptr, and the job keeps only a weak_ptr, so the monitor can be
 * destroyed while a query runs. Every State field is read and written under State::lock. The
 * static helpers turn a storage report into drive entries and reduce those entries to one verdict.
 */
#include "monitoring/DiskMonitor.h"

#include "common/Console.h"
#include "monitoring/MonitoringRefreshGate.h"
#include "platform/PropertyList.h"

#include <QVariantList>
#include <QVariantMap>
#include <mutex>
#include <thread>

// Shared by the monitor and its background query; refreshInProgress keeps at most one query queued
// or running.
struct DiskMonitor::State {
    mutable std::mutex lock;
    bool refreshInProgress = false;
    DriveHealth health;
    MonitoringRefreshGate usageRefreshGate { usageRefreshInterval };
    std::optional<DiskUsage> cachedDiskUsage;
};

QString DiskMonitor::rawValue(SMARTStatus status)
{
    switch (status) {
    case SMARTStatus::verified: return QStringLiteral("Verified");
    case SMARTStatus::failing: return QStringLiteral("Failing");
    case SMARTStatus::unknown: return QStringLiteral("Unknown");
    }
    // Reached only for a value outside the three enumerators.
    return QStringLiteral("Unknown");
}

std::optional<DiskMonitor::SMARTStatus> DiskMonitor::smartStatusFromRawValue(const QString& raw)
{
    // Compares against rawValue, so "Verified" matches but "verified" does not.
    for (SMARTStatus status : allSMARTStatuses) {
        if (rawValue(status) == raw)
            return status;
    }
    return std::nullopt;
}

DiskMonitor::DiskMonitor()
    : DiskMonitor(VolumeCapacitySource::createDefault(), DriveHealthSource::createDefault())
{
}

DiskMonitor::DiskMonitor(std::unique_ptr<VolumeCapacitySource> volume, std::shared_ptr<DriveHealthSource> drives,
                         Dispatcher dispatcher)
    : m_state(std::make_shared<State>())
    , m_volume(std::move(volume))
    , m_drives(std::move(drives))
    , m_dispatcher(std::move(dispatcher))
{
    // The first query starts at once, so smartStatus and diskModel answer unknown and "Unknown"
    // until it finishes.
    refreshSMARTStatus();
}

DiskMonitor::~DiskMonitor() = default;

void DiskMonitor::runDetached(std::function<void()> job)
{
    // The detached thread can outlive the monitor; refreshSMARTStatus hands it a weak_ptr for that
    // reason.
    std::thread(std::move(job)).detach();
}

DiskMonitor::SMARTStatus DiskMonitor::smartStatus() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->health.status;
}

QString DiskMonitor::diskModel() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->health.model;
}

DiskMonitor::DiskUsage DiskMonitor::getDiskUsage(double now)
{
    {
        std::lock_guard lock(m_state->lock);
        const bool refresh = m_state->usageRefreshGate.shouldRefresh(now);
        // The gate is asked on every call; with nothing cached yet, the volume is read even when
        // the gate says no.
        if (!refresh && m_state->cachedDiskUsage)
            return *m_state->cachedDiskUsage;
    }

    // The last good pair, or 0 and 0 before any success.
    const auto fallback = [this] {
        std::lock_guard lock(m_state->lock);
        return m_state->cachedDiskUsage.value_or(DiskUsage {});
    };

    // The read runs outside the lock, so concurrent callers may both read the volume and the last
    // to finish sets the cache.
    const VolumeCapacityReading reading = m_volume ? m_volume->readStartupVolume() : VolumeCapacityReading {};
    if (!reading.ok) {
        Console::printLine(QStringLiteral("Disk monitor error: ") + reading.error);
        return fallback();
    }
    const auto& capacities = reading.capacities;
    // Space available for important usage is preferred over plain available space; it is used only
    // when present.
    const std::optional<double> free = capacities.availableForImportantUsage ? capacities.availableForImportantUsage
                                                                             : capacities.available;
    // A missing free or total value falls back silently, unlike a failed read, which is logged.
    if (!free || !capacities.total)
        return fallback();

    const DiskUsage usage { *free, *capacities.total };
    std::lock_guard lock(m_state->lock);
    m_state->cachedDiskUsage = usage;
    return usage;
}

void DiskMonitor::invalidateUsageCache()
{
    std::lock_guard lock(m_state->lock);
    // Only the gate is replaced; cachedDiskUsage stays as the answer for a failed read.
    m_state->usageRefreshGate = MonitoringRefreshGate(usageRefreshInterval);
}

void DiskMonitor::refreshSMARTStatus()
{
    {
        std::lock_guard lock(m_state->lock);
        // A call made while a query is queued or running is dropped, not queued behind it.
        if (m_state->refreshInProgress)
            return;
        m_state->refreshInProgress = true;
    }
    std::weak_ptr<State> weakState = m_state;
    // The job captures copies rather than this, so it never touches the monitor object itself.
    std::shared_ptr<DriveHealthSource> drives = m_drives;
    m_dispatcher([weakState, drives] {
        // Skips a possibly slow query when the monitor is already gone.
        if (weakState.expired())
            return; // the monitor is gone
        std::optional<DriveHealth> health;
        if (drives) {
            if (const auto entries = drives->drives())
                health = verdict(*entries);
        }
        const auto state = weakState.lock();
        if (!state)
            return; // dropped while the query ran: the result goes nowhere
        std::lock_guard lock(state->lock);
        // A failed query keeps the previous health but still clears the flag, so a later refresh
        // can run.
        if (health)
            state->health = *health;
        state->refreshInProgress = false;
    });
}

std::optional<DiskMonitor::SMARTStatus> DiskMonitor::statusFromText(const QString& text)
{
    const QString lower = text.toLower();
    // Matching is by substring on lowercased text, and the verified words are tested first:
    // "PASSED" gives verified.
    if (lower.contains(QLatin1String("verified")) || lower.contains(QLatin1String("passed")))
        return SMARTStatus::verified;
    if (lower.contains(QLatin1String("failing")) || lower.contains(QLatin1String("failed")))
        return SMARTStatus::failing;
    return std::nullopt;
}

DiskMonitor::DriveHealth DiskMonitor::verdict(const std::vector<DriveHealthEntry>& drives)
{
    bool anyFailing = false;
    bool anyVerified = false;
    const auto statusOf = [](const DriveHealthEntry& drive) {
        // A missing status text or one with no known word counts as unknown.
        return drive.smartStatus ? statusFromText(*drive.smartStatus).value_or(SMARTStatus::unknown)
                                 : SMARTStatus::unknown;
    };
    for (const DriveHealthEntry& drive : drives) {
        const SMARTStatus status = statusOf(drive);
        anyFailing = anyFailing || status == SMARTStatus::failing;
        anyVerified = anyVerified || status == SMARTStatus::verified;
    }
    DriveHealth health;
    // Failing outranks verified: drives (A, verified), (B, failing), (C, verified) give failing,
    // and the model loop below names B.
    health.status = anyFailing ? SMARTStatus::failing : anyVerified ? SMARTStatus::verified : SMARTStatus::unknown;

    std::optional<QString> lastNamed;
    std::optional<QString> lastWithVerdict;
    for (const DriveHealthEntry& drive : drives) {
        if (!drive.deviceName)
            continue;
        lastNamed = drive.deviceName;
        // When the verdict is unknown, no drive qualifies here, so the model is the last named
        // drive.
        if (health.status != SMARTStatus::unknown && statusOf(drive) == health.status)
            lastWithVerdict = drive.deviceName;
    }
    if (lastWithVerdict)
        health.model = *lastWithVerdict;
    else if (lastNamed)
        health.model = *lastNamed;
    return health;
}

std::optional<std::vector<DriveHealthEntry>> DiskMonitor::driveEntries(const QByteArray& storageReport)
{
    const auto root = PropertyList::parse(storageReport);
    // A root that is not an array, or any section that is not a dictionary, rejects the whole
    // report.
    if (!root || root->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList sections = root->toList();
    for (const QVariant& section : sections) {
        if (section.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
    }
    std::vector<DriveHealthEntry> entries;
    for (const QVariant& section : sections) {
        const QVariant items = section.toMap().value(QStringLiteral("_items"));
        if (items.typeId() != QMetaType::QVariantList)
            continue;
        const QVariantList list = items.toList();
        // Only an array whose every element is a dictionary counts.
        bool allDictionaries = true;
        for (const QVariant& item : list)
            allDictionaries = allDictionaries && item.typeId() == QMetaType::QVariantMap;
        // One non-dictionary element drops that section's whole "_items" array.
        if (!allDictionaries)
            continue;
        for (const QVariant& item : list) {
            const QVariant drive = item.toMap().value(QStringLiteral("physical_drive"));
            if (drive.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap fields = drive.toMap();
            // An entry is kept even with neither field as text; verdict then treats it as unknown
            // and nameless.
            DriveHealthEntry entry;
            const QVariant name = fields.value(QStringLiteral("device_name"));
            if (name.typeId() == QMetaType::QString)
                entry.deviceName = name.toString();
            const QVariant status = fields.value(QStringLiteral("smart_status"));
            if (status.typeId() == QMetaType::QString)
                entry.smartStatus = status.toString();
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}
