#pragma once

#include "common/Clock.h"
#include "platform/DriveHealthSource.h"
#include "platform/VolumeCapacitySource.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Free and total space of the start-up volume, re-read at most every 5 s, and
// the drive's S.M.A.R.T. verdict and model, looked up once when the monitor
// is made.
class DiskMonitor {
public:
    enum class SMARTStatus { verified, failing, unknown };
    static constexpr std::array<SMARTStatus, 3> allSMARTStatuses { SMARTStatus::verified, SMARTStatus::failing,
                                                                    SMARTStatus::unknown };
    // "Verified", "Failing", "Unknown".
    static QString rawValue(SMARTStatus status);
    // Exact match of a raw value; none for any other text.
    static std::optional<SMARTStatus> smartStatusFromRawValue(const QString& raw);

    struct DiskUsage {
        double free = 0;
        double total = 0;
        bool operator==(const DiskUsage&) const = default;
    };

    struct DriveHealth {
        SMARTStatus status = SMARTStatus::unknown;
        QString model = QStringLiteral("Unknown");
        bool operator==(const DriveHealth&) const = default;
    };

    // Runs a job off the calling thread (the drive-health query).
    using Dispatcher = std::function<void(std::function<void()>)>;

    static constexpr double usageRefreshInterval = 5.0;

    DiskMonitor();
    DiskMonitor(std::unique_ptr<VolumeCapacitySource> volume, std::shared_ptr<DriveHealthSource> drives,
                Dispatcher dispatcher = runDetached);
    ~DiskMonitor();
    DiskMonitor(const DiskMonitor&) = delete;
    DiskMonitor& operator=(const DiskMonitor&) = delete;

    SMARTStatus smartStatus() const;
    QString diskModel() const;

    // Free and total bytes; now is system uptime in seconds. Between reads,
    // and when a read fails, the last good pair (or 0 and 0) is answered.
    DiskUsage getDiskUsage(double now = Clock::shared().uptime());
    // Makes the next getDiskUsage read the volume; the cached pair stays.
    void invalidateUsageCache();

    // Queues one drive-health query unless one is queued or running.
    void refreshSMARTStatus();

    // The verdict over a list of drives: failing when any drive fails, else
    // verified when any is verified, else unknown. The model is that of the
    // last drive with the verdict's status, or, when no status is known, of
    // the last drive with a name. An empty list gives unknown and "Unknown".
    static DriveHealth verdict(const std::vector<DriveHealthEntry>& drives);
    // The status a drive's status text stands for: "verified" or "passed"
    // give verified, "failing" or "failed" give failing (any case); none else.
    static std::optional<SMARTStatus> statusFromText(const QString& text);
    // Drive entries of a storage report (a property list: an array of
    // dictionaries whose "_items" hold "physical_drive" dictionaries with
    // "device_name" and "smart_status"); none when the report is unusable.
    static std::optional<std::vector<DriveHealthEntry>> driveEntries(const QByteArray& storageReport);

    static void runDetached(std::function<void()> job);

private:
    struct State;

    std::shared_ptr<State> m_state;
    std::unique_ptr<VolumeCapacitySource> m_volume;
    std::shared_ptr<DriveHealthSource> m_drives;
    Dispatcher m_dispatcher;
};
