/*
 * Tests DiskMonitor's cached volume reads, its SMART status names, its drive-health verdict and
 * storage-report walker, and its background drive query. A scripted volume source and a fixed
 * drive source replace the system. Volume reads are counted and drive queries are tallied, so
 * caching and de-duplication can be checked. A manual queue stands in for the dispatcher, keeping
 * the drive-health job until the test runs it. This shows what the monitor reports before, during
 * and after that job.
 */
#include "monitoring/DiskMonitor.h"
#include "platform/linux/StatvfsVolumeCapacitySource.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Answers scripted readings and counts how often the volume is read.
class ScriptedVolume final : public VolumeCapacitySource {
public:
    // Returns the front reading and counts every call. An empty script reads as a good zero pair.
    VolumeCapacityReading readStartupVolume() override
    {
        ++reads;
        if (readings.empty())
            return good(0, 0);
        auto next = readings.front();
        // The last scripted reading is kept, so once the script runs out it repeats forever.
        if (readings.size() > 1)
            readings.pop_front();
        return next;
    }
    static VolumeCapacityReading good(double free, double total)
    {
        VolumeCapacityReading r;
        r.ok = true;
        r.capacities.available = free;
        r.capacities.total = total;
        return r;
    }
    // Only the error text is set; every other field keeps its default.
    static VolumeCapacityReading failed(const QString& error)
    {
        VolumeCapacityReading r;
        r.error = error;
        return r;
    }
    std::deque<VolumeCapacityReading> readings;
    int reads = 0;
};

// Answers the same drive list, or failure, on every query and counts the queries.
class FixedDrives final : public DriveHealthSource {
public:
    explicit FixedDrives(std::optional<std::vector<DriveHealthEntry>> answer) : m_answer(std::move(answer)) {}
    std::optional<std::vector<DriveHealthEntry>> drives() override
    {
        ++queries;
        return m_answer;
    }
    int queries = 0;

private:
    std::optional<std::vector<DriveHealthEntry>> m_answer;
};

// Keeps dispatched jobs until the test runs them.
struct ManualQueue {
    std::vector<std::function<void()>> jobs;
    // Jobs are stored instead of run, so the monitor's dispatched drive query waits until
    // runAll().
    DiskMonitor::Dispatcher dispatcher()
    {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    void runAll()
    {
        // Swapping the list out first means jobs queued while these run are kept for the next
        // runAll() and not run in this pass.
        auto pending = std::exchange(jobs, {});
        for (auto& job : pending)
            job();
    }
};

struct Fixture {
    ScriptedVolume* volume = nullptr;
    std::unique_ptr<DiskMonitor> monitor;
    // The monitor gets no drive source and a dispatcher that drops every job, so only volume reads
    // matter. `volume` is a borrowed pointer into the object the monitor owns, valid while
    // `monitor` lives.
    explicit Fixture(std::deque<VolumeCapacityReading> readings)
    {
        auto owned = std::make_unique<ScriptedVolume>();
        owned->readings = std::move(readings);
        volume = owned.get();
        monitor = std::make_unique<DiskMonitor>(std::move(owned), nullptr, [](std::function<void()>) {});
    }
};

// A null argument leaves that optional field empty, for testing entries missing a name or status.
DriveHealthEntry drive(const char* name, const char* status)
{
    DriveHealthEntry entry;
    if (name)
        entry.deviceName = QString::fromUtf8(name);
    if (status)
        entry.smartStatus = QString::fromUtf8(status);
    return entry;
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(testsupport::fixturePath(QStringLiteral("samplers-a/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

// Raw values match case-sensitively, as "failing" is rejected, and every status round-trips
// through its raw value.
TEST(DiskMonitor, SMARTStatusRawValues)
{
    EXPECT_EQ(DiskMonitor::rawValue(DiskMonitor::SMARTStatus::verified), QStringLiteral("Verified"));
    EXPECT_EQ(DiskMonitor::smartStatusFromRawValue(QStringLiteral("Failing")), DiskMonitor::SMARTStatus::failing);
    EXPECT_FALSE(DiskMonitor::smartStatusFromRawValue(QStringLiteral("failing")));
    for (auto status : DiskMonitor::allSMARTStatuses)
        EXPECT_EQ(DiskMonitor::smartStatusFromRawValue(DiskMonitor::rawValue(status)), status);
}

// At 10 s the volume is read; at 11 s the cached pair is returned. At 15 s, exactly five seconds
// later, it is read again.
TEST(DiskMonitor, VolumeIsReadAtMostEveryFiveSeconds)
{
    Fixture f({ ScriptedVolume::good(100, 1000), ScriptedVolume::good(200, 1000) });
    EXPECT_EQ(f.monitor->getDiskUsage(10.0), (DiskMonitor::DiskUsage { 100, 1000 }));
    EXPECT_EQ(f.monitor->getDiskUsage(11.0), (DiskMonitor::DiskUsage { 100, 1000 }));
    EXPECT_EQ(f.volume->reads, 1);
    EXPECT_EQ(f.monitor->getDiskUsage(15.0), (DiskMonitor::DiskUsage { 200, 1000 }));
    EXPECT_EQ(f.volume->reads, 2);
    // A time before the last read reads again at once.
    f.monitor->getDiskUsage(3.0);
    EXPECT_EQ(f.volume->reads, 3);
    // So does the first call after the cache was invalidated.
    f.monitor->invalidateUsageCache();
    f.monitor->getDiskUsage(4.0);
    EXPECT_EQ(f.volume->reads, 4);
}

// A failed read with nothing cached yields the pair 0, 0. It also prints the error to stdout on
// every call, and the failure itself is never cached.
TEST(DiskMonitor, FailedReadPrintsAndFallsBackWithoutCachingNothing)
{
    Fixture f({ ScriptedVolume::failed(QStringLiteral("No such file or directory")) });
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.monitor->getDiskUsage(10.0), (DiskMonitor::DiskUsage { 0, 0 }));
    // Nothing is cached yet: the next call reads again and prints again.
    EXPECT_EQ(f.monitor->getDiskUsage(11.0), (DiskMonitor::DiskUsage { 0, 0 }));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Disk monitor error: No such file or directory\nDisk monitor error: No such file or directory\n");
    EXPECT_EQ(f.volume->reads, 2);
}

// Reads at 0, 5 and 10 s are each due. A reading lacking its total is ignored silently, while a
// failure prints but still answers the pair cached at 0 s.
TEST(DiskMonitor, FailuresAfterAGoodReadAnswerTheCachedPair)
{
    VolumeCapacityReading missingTotal;
    missingTotal.ok = true;
    missingTotal.capacities.available = 5;
    Fixture f({ ScriptedVolume::good(100, 1000), missingTotal, ScriptedVolume::failed(QStringLiteral("I/O error")) });
    f.monitor->getDiskUsage(0.0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.monitor->getDiskUsage(5.0), (DiskMonitor::DiskUsage { 100, 1000 })); // missing values: silent
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.monitor->getDiskUsage(10.0), (DiskMonitor::DiskUsage { 100, 1000 }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Disk monitor error: I/O error\n");
}

// When the capacity for important usage is present, it replaces the plain available figure as the
// free value.
TEST(DiskMonitor, ImportantUsageCapacityWinsOverThePlainOne)
{
    VolumeCapacityReading both = ScriptedVolume::good(100, 1000);
    both.capacities.availableForImportantUsage = 300;
    Fixture f({ both });
    EXPECT_EQ(f.monitor->getDiskUsage(0.0).free, 300.0);
}

// The statvfs source reports no important-usage capacity. For a missing path it reports failure
// with the system's text for the error.
TEST(DiskMonitor, StatvfsReadsARealVolumeAndReportsAMissingPath)
{
    QTemporaryDir dir;
    const auto reading = StatvfsVolumeCapacitySource(dir.path()).readStartupVolume();
    ASSERT_TRUE(reading.ok);
    ASSERT_TRUE(reading.capacities.total && reading.capacities.available);
    EXPECT_GT(*reading.capacities.total, 0.0);
    EXPECT_LE(*reading.capacities.available, *reading.capacities.total);
    EXPECT_FALSE(reading.capacities.availableForImportantUsage);

    const auto missing = StatvfsVolumeCapacitySource(dir.filePath(QStringLiteral("nowhere"))).readStartupVolume();
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QStringLiteral("No such file or directory"));
}

// Per the cases, any failing drive decides the verdict and names the model, whatever its position.
// Free-form texts such as "S.M.A.R.T. PASSED" and "smart check FAILED" count as verified and
// failing. "Not Supported" and unrecognised text leave the status unknown, and with no drives the
// model is "Unknown".
TEST(DiskMonitor, VerdictOverSeveralDrives)
{
    using S = DiskMonitor::SMARTStatus;
    struct Case {
        std::vector<DriveHealthEntry> drives;
        S status;
        const char* model;
    };
    const std::vector<Case> cases = {
        { {}, S::unknown, "Unknown" },
        { { drive("SSD", "Verified") }, S::verified, "SSD" },
        { { drive("SSD", "Failing") }, S::failing, "SSD" },
        { { drive("SSD", "Not Supported") }, S::unknown, "SSD" },
        { { drive("SSD", "S.M.A.R.T. PASSED") }, S::verified, "SSD" },
        { { drive("SSD", "smart check FAILED") }, S::failing, "SSD" },
        // A failing drive is never hidden by one listed after it.
        { { drive("Internal", "Verified"), drive("External", "Failing") }, S::failing, "External" },
        { { drive("External", "Failing"), drive("Internal", "Verified") }, S::failing, "External" },
        { { drive("A", "Verified"), drive("B", "Verified"), drive("C", nullptr) }, S::verified, "B" },
        { { drive("A", nullptr), drive(nullptr, "Verified") }, S::verified, "A" },
        { { drive("A", nullptr), drive("B", "garbled") }, S::unknown, "B" },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto health = DiskMonitor::verdict(cases[i].drives);
        EXPECT_EQ(health.status, cases[i].status) << i;
        EXPECT_EQ(health.model, QString::fromUtf8(cases[i].model)) << i;
    }
}

// A report must be an array of dictionaries whose _items hold physical_drive entries. Any other
// top-level shape fails, while an empty array gives an empty list.
TEST(DiskMonitor, StorageReportWalker)
{
    const auto two = DiskMonitor::driveEntries(fixtureBytes(QStringLiteral("storage_report_two_drives.plist")));
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ(two->at(0).deviceName, QStringLiteral("EXAMPLE SSD 512GB"));
    EXPECT_EQ(two->at(1).smartStatus, QStringLiteral("Failing"));
    EXPECT_EQ(DiskMonitor::verdict(*two),
              (DiskMonitor::DriveHealth { DiskMonitor::SMARTStatus::failing, QStringLiteral("Example External HDD") }));

    const auto unrecognised = DiskMonitor::driveEntries(fixtureBytes(QStringLiteral("storage_report_unrecognised.plist")));
    ASSERT_TRUE(unrecognised);
    EXPECT_EQ(DiskMonitor::verdict(*unrecognised),
              (DiskMonitor::DriveHealth { DiskMonitor::SMARTStatus::unknown, QStringLiteral("EXAMPLE NVME 1TB") }));

    const auto empty = DiskMonitor::driveEntries("<plist version=\"1.0\"><array/></plist>");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(DiskMonitor::driveEntries("this is no property list"));
    EXPECT_FALSE(DiskMonitor::driveEntries("<plist version=\"1.0\"><dict/></plist>"));
    EXPECT_FALSE(DiskMonitor::driveEntries("<plist version=\"1.0\"><array><string>x</string></array></plist>"));
    // Wrongly typed inner values are passed over.
    const auto odd = DiskMonitor::driveEntries(
        "<plist version=\"1.0\"><array><dict><key>_items</key><array><dict><key>physical_drive</key><dict>"
        "<key>device_name</key><integer>7</integer><key>smart_status</key><string>Verified</string>"
        "</dict></dict></array></dict><dict><key>_items</key><string>none</string></dict></array></plist>");
    // The entry whose _items is a string is skipped, and the integer device name leaves the name
    // empty while the status is kept.
    ASSERT_TRUE(odd);
    ASSERT_EQ(odd->size(), 1u);
    EXPECT_FALSE(odd->at(0).deviceName);
    EXPECT_EQ(odd->at(0).smartStatus, QStringLiteral("Verified"));
}

// Construction dispatches exactly one drive query. Until it runs, the monitor answers unknown and
// "Unknown". A refresh request while that query is queued adds no job.
TEST(DiskMonitor, DriveHealthIsQueriedOnceAtCreationOffTheCallingThread)
{
    ManualQueue queue;
    auto drives = std::make_shared<FixedDrives>(std::vector<DriveHealthEntry> { drive("EXAMPLE SSD", "Verified") });
    DiskMonitor monitor(std::make_unique<ScriptedVolume>(), drives, queue.dispatcher());
    ASSERT_EQ(queue.jobs.size(), 1u);
    EXPECT_EQ(monitor.smartStatus(), DiskMonitor::SMARTStatus::unknown);
    EXPECT_EQ(monitor.diskModel(), QStringLiteral("Unknown"));
    // A second request while the first is queued adds nothing.
    monitor.refreshSMARTStatus();
    EXPECT_EQ(queue.jobs.size(), 1u);
    queue.runAll();
    EXPECT_EQ(drives->queries, 1);
    EXPECT_EQ(monitor.smartStatus(), DiskMonitor::SMARTStatus::verified);
    EXPECT_EQ(monitor.diskModel(), QStringLiteral("EXAMPLE SSD"));
}

// A failed query leaves the earlier unknown verdict in place and marks the query finished, so a
// later refresh queues a new job.
TEST(DiskMonitor, FailedDriveQueryKeepsThePreviousVerdict)
{
    ManualQueue queue;
    auto drives = std::make_shared<FixedDrives>(std::nullopt);
    DiskMonitor monitor(std::make_unique<ScriptedVolume>(), drives, queue.dispatcher());
    queue.runAll();
    EXPECT_EQ(monitor.smartStatus(), DiskMonitor::SMARTStatus::unknown);
    EXPECT_EQ(monitor.diskModel(), QStringLiteral("Unknown"));
    // The query is over, so another may be queued.
    monitor.refreshSMARTStatus();
    EXPECT_EQ(queue.jobs.size(), 1u);
}

// The monitor is destroyed before its queued job runs. The job still runs but queries no drives.
TEST(DiskMonitor, DroppedMonitorSkipsOrDiscardsItsQuery)
{
    ManualQueue queue;
    auto drives = std::make_shared<FixedDrives>(std::vector<DriveHealthEntry> { drive("SSD", "Failing") });
    {
        DiskMonitor monitor(std::make_unique<ScriptedVolume>(), drives, queue.dispatcher());
    }
    queue.runAll(); // nothing left to report to: no query at all
    EXPECT_EQ(drives->queries, 0);
}
