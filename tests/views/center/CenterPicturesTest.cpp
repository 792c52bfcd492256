// Pictures of the Center window on each section, light and dark, into
// build/pictures/center-<section>-{light,dark}.png.
#include "support/ViewPictures.h"
#include "views/center/CenterOverviewModel.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/CorvantaCenterView.h"
#include "views/history/HistoryView.h"
#include "views/incidents/IncidentTimelineView.h"

#include "CenterTestSupport.h"

#include <QTest>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace centerpicturestest {

namespace {

using namespace centertest;

// Bytes in a gibibyte, kept as a double so the RAM figures below stay fractional until they are
// cast.
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

// Like centertest::process, but it also fills residentBytes so the process lists show a memory
// size. Because it is declared in this file's own namespace, unqualified calls in SetUp find this
// one.
ProcessDetail process(qint64 id, const char* name, double cpu, double ram)
{
    ProcessDetail p;
    p.id = id;
    p.name = QString::fromLatin1(name);
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    // Resident bytes are 16% of a gibibyte per unit of ramUsage: 8.1 gives 1.296 GiB, which
    // truncates to 1,391,569,403 bytes.
    p.residentBytes = static_cast<std::uint64_t>(ram * 0.16 * GiB);
    p.kind = QStringLiteral("User");
    return p;
}

class CenterPicturesTest : public CenterFixture {
protected:
    void SetUp() override
    {
        // Writes the store's history through the seed connection and sets the live monitor's
        // figures, all before any view exists, so each section loads this data.
        const std::int64_t now = kNow;
        seed().begin();
        // 360 samples 10 s apart run from kNow - 3600 to kNow - 10, filling the last hour.
        for (int i = 0; i < 360; ++i) {
            testsupport::SeedSample sample;
            sample.timestamp = now - 3600 + i * 10;
            // A slow wave plus an i % 7 step keeps the CPU chart from being a smooth curve; at i =
            // 0 the value is 25.
            sample.cpu = 25 + 20 * std::sin(i / 18.0) + (i % 7);
            sample.memoryPressure = 45 + 10 * std::cos(i / 30.0);
            sample.download = 200'000 + 150'000 * std::sin(i / 9.0);
            sample.upload = 40'000;
            seed().sample(sample);
        }
        // An incident begun half an hour ago with no end set here, beside a memory incident that
        // ended 110 minutes ago after 100 s of recovery.
        testsupport::SeedIncident cpu;
        cpu.startedAt = now - 1800;
        cpu.topCPUProcess = QStringLiteral("compiler");
        seed().incident(cpu);
        testsupport::SeedIncident memory;
        memory.kind = QStringLiteral("memory");
        memory.startedAt = now - 7200;
        memory.endedAt = now - 6600;
        memory.recoveryStartedAt = now - 6700;
        seed().incident(memory);
        seed().commit();

        monitor.cpuUsage = 42;
        QList<double> cpuHistory;
        QList<SystemMonitor::NetworkSample> networkHistory;
        // The first network value climbs by 300 a point and reaches 37,700 at i = 59, the same as
        // uploadSpeed below.
        for (int i = 0; i < 60; ++i) {
            cpuHistory << 30 + 15 * std::sin(i / 6.0);
            networkHistory << SystemMonitor::NetworkSample { 20'000.0 + i * 300, 150'000 + 90'000 * std::sin(i / 5.0) };
        }
        monitor.cpuHistory = cpuHistory;
        monitor.networkHistory = networkHistory;
        monitor.uploadSpeed = 37'700;
        monitor.downloadSpeed = 212'000;
        monitor.ramTotal = 16 * GiB;
        monitor.memoryPressurePercentage = 58;
        monitor.estimatedMemoryPressureLevel = MemoryPressureLevel::warning;
        monitor.diskTotal = 512e9;
        monitor.diskFree = 180e9;
        monitor.diskSmartStatus = DiskMonitor::SMARTStatus::verified;
        monitor.batteryPercentage = 76;
        monitor.isBatteryPluggedIn = true;
        monitor.isBatteryCharging = true;
        monitor.thermalState = QStringLiteral("Nominal");
        const QList<ProcessDetail> processes { process(101, "compiler", 63.2, 8.1), process(102, "browser", 21.4, 14.9),
                                               process(103, "music-player", 4.2, 2.3),
                                               process(104, "indexer", 3.1, 1.2), process(105, "terminal", 1.0, 0.8) };
        monitor.allProcesses = processes;
        // The top CPU and RAM lists are taken from the same five processes, so they agree with
        // allProcesses.
        monitor.topCPU = SystemMonitor::leaders(processes, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(processes, &ProcessDetail::ramUsage);
    }

    // Starts on the overview; the test switches sections only by setting its selection.
    CorvantaCenterNavigationModel navigation { CorvantaCenterSection::overview };
};

// Each section is chosen, its loads are awaited, and it is drawn in light and dark. The pixel at
// (10, 400) must differ between the two renders.
TEST_F(CenterPicturesTest, EverySection)
{
    CorvantaCenterView view(monitor, navigation, services());
    view.resize(1280, 820);
    view.show();
    for (CorvantaCenterSection section : CorvantaCenterSections::allCases) {
        SCOPED_TRACE(CorvantaCenterSections::rawValue(section).toStdString());
        navigation.selection = section;
        settle();
        waitForSection(view.detailView());
        const auto pictures = testsupport::renderPicture(&view, QStringLiteral("center-")
                                                                    + CorvantaCenterSections::rawValue(section),
                                                         QSize(1280, 820));
        EXPECT_FALSE(pictures.light.isNull());
        EXPECT_NE(pictures.light.pixel(10, 400), pictures.dark.pixel(10, 400));
    }
}

} // namespace

} // namespace centerpicturestest
