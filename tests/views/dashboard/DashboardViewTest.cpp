// The dashboard's widgets: which sections exist in each style, what each
// action opens, the alert banner, the live refresh and the pictures.
#include "views/dashboard/DashboardView.h"

#include "app/DashboardServices.h"
#include "alerts/FakeNotificationCenter.h"
#include "alerts/NotificationManager.h"
#include "alerts/SmartAlertMonitor.h"
#include "app/QuietBluetooth.h"
#include "app/QtPrinters.h"
#include "history/DatabaseManager.h"
#include "monitoring/MonitorHarness.h"
#include "monitoring/ProcessControl.h"
#include "platform/ProcessSignaller.h"
#include "support/AccessibleEventLog.h"
#include "support/DiskLimit.h"
#include "support/FakeClock.h"
#include "support/HeldAnimations.h"
#include "support/ViewPictures.h"
#include "views/dashboard/DashboardNavigator.h"
#include "views/dashboard/DashboardStatusStrip.h"
#include "views/dashboard/HoverButton.h"
#include "views/dashboard/SessionRecordingBar.h"
#include "views/dashboard/DashboardIconButton.h"
#include "views/dashboard/DashboardPillButton.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/DashboardActionLabel.h"
#include "views/kit/MetricCard.h"
#include "views/kit/PageMessage.h"
#include "views/kit/PremiumGauge.h"
#include "common/ProcessNameText.h"
#include "views/kit/ProcessRow.h"
#include "views/kit/SessionCsvExport.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/SmartAlertBanner.h"
#include "views/kit/SparklineView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTextDocument>
#include <QFocusFrame>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace dashboardviewtest {

namespace {

constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

// Records every navigation request as a string in `calls`, in the order it arrives, so a test can
// compare the exact sequence, for example { "close", "center:history" } for a button that closes
// the popover before opening the center. Each SelectedInsight is kept whole in `insights`, so its
// type, usage string and context mode can be checked afterwards.
class FakeNavigator final : public DashboardNavigator {
public:
    void closePopover() override { calls << QStringLiteral("close"); }
    // The section is appended after a colon, so opening the history section logs "center:history".
    void showCenter(SystemMonitor&, const QString& section) override { calls << QStringLiteral("center:") + section; }
    void showInsight(SystemMonitor&, const SelectedInsight& insight) override
    {
        calls << QStringLiteral("insight");
        insights.push_back(insight);
    }
    // A request without a tab is logged as "settings:none", which is what the header's settings
    // button is expected to send.
    void showSettings(const std::optional<QString>& tab) override
    {
        calls << QStringLiteral("settings:") + tab.value_or(QStringLiteral("none"));
    }

    QStringList calls;
    std::vector<SelectedInsight> insights;
};

// A save question answered at once with a fixed path.
class FixedSaveDialog final : public SaveFileDialog {
public:
    // The answer is given synchronously, before ask returns, so an export runs to its end inside
    // the click that stopped the recording; the request is kept so its suggested name can be
    // checked.
    void ask(QWidget*, const Request& request, std::function<void(const QString&)> done) override
    {
        asked = request;
        done(path);
    }
    QString path;
    // Stays empty until the dashboard asks, which is how the recording test proves that stopping
    // went through the save flow.
    std::optional<Request> asked;
};

// Live processes the test decides on.
class FakeSignaller final : public ProcessSignaller {
public:
    // The test's own process ID is none of the PIDs that fill() registers, so no stop action can
    // ever aim at the test runner.
    std::int64_t ownPid() const override { return 4242; }
    // Only processes the test put in `live` are reported as running; any other PID yields nullopt.
    std::optional<LiveProcess> inspect(std::int64_t pid) override
    {
        auto it = live.find(pid);
        if (it == live.end())
            return std::nullopt;
        return it->second;
    }
    // Every call is recorded, even one that fails, so a test can see both that a signal was
    // attempted and which PID and signal it carried. The return value is `sendError`: 0 for
    // success, or an errno such as ESRCH that the test sets.
    int sendSignal(std::int64_t pid, int signal) override
    {
        sent.emplace_back(pid, signal);
        return sendError;
    }
    // Keyed by PID; each entry holds the name and start time that inspect hands back.
    std::map<std::int64_t, LiveProcess> live;
    std::vector<std::pair<std::int64_t, int>> sent;
    int sendError = 0;
};

// Builds one process entry with a start time derived from its id, for example 2101 gives 3101, so
// each process has a distinct start time; fill() registers the same name and start time with the
// fake signaller.
ProcessDetail process(qint64 id, const QString& name, double cpu, double ram, std::uint64_t resident)
{
    ProcessDetail p;
    p.id = id;
    p.name = name;
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    p.residentBytes = resident;
    p.kind = QStringLiteral("User");
    p.startTime = 1000 + std::uint64_t(id);
    return p;
}

// The monitor, alerts, settings, database, clock, folder and bluetooth members that the tests use
// directly come through the protected DashboardServices base, so a test changes a service and then
// watches the view react to it.
class DashboardViewTest : public ::testing::Test, protected DashboardServices {
protected:
    // Gauges, hover tints and the banner's leaving stay where a test looks at
    // them until it jumps them to their end.
    testsupport::HeldAnimations heldAnimations;

    // The fake signaller is made shared before any view exists, so every stop action the banner
    // takes reaches the fake and not a real process.
    DashboardViewTest()
    {
        ProcessSignaller::setShared(&signaller);
        fill();
    }
    // The view goes first, while the shared signaller is still installed; clearing the signaller
    // only afterwards, and then flushing deferred deletes, makes sure that widgets scheduled with
    // deleteLater are gone before the next test builds its own.
    ~DashboardViewTest() override
    {
        view.reset();
        ProcessSignaller::setShared(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A busy, realistic machine.
    void fill()
    {
        SystemMonitor& m = monitor;
        // 37.5% CPU in use leaves 62.5% free, the 0.625 that the gauge test expects once its first
        // sweep ends.
        m.cpuUsage = 37.5;
        m.ramTotal = 16 * GiB;
        m.ramFree = 6.2 * GiB;
        m.ramActive = 5.1 * GiB;
        m.ramWired = 2.4 * GiB;
        m.ramCompressed = 1.1 * GiB;
        m.ramSwap = 0.5 * GiB;
        m.diskTotal = 494.38e9;
        m.diskFree = 187.9e9;
        m.diskSmartStatus = DiskMonitor::SMARTStatus::verified;
        m.batteryPercentage = 82;
        m.batteryTimeRemaining = 130;
        m.memoryPressureLevel = MemoryPressureLevel::normal;
        m.estimatedMemoryPressureLevel = MemoryPressureLevel::normal;
        m.memoryPressurePercentage = 34;
        m.uploadSpeed = 1.25e6;
        m.downloadSpeed = 12.5e6;
        QList<double> cpu;
        QList<SystemMonitor::NetworkSample> network;
        // Sixty samples of each history: CPU swings about 30 ± 20 and the network rates follow a
        // sine and a cosine, so the charts have a full, varied minute to draw.
        for (int i = 0; i < 60; ++i) {
            cpu << 30 + 20 * std::sin(i / 6.0);
            network << SystemMonitor::NetworkSample { 4e5 + 3e5 * std::sin(i / 5.0), 2e6 + 1.5e6 * std::cos(i / 7.0) };
        }
        m.cpuHistory = cpu;
        m.networkHistory = network;
        const QList<ProcessDetail> all {
            process(2101, QStringLiteral("firefox-esr"), 31.2, 9.5, 1'610'000'000),
            process(2202, QStringLiteral("cc1plus"), 24.8, 6.1, 980'000'000),
            process(2303, QStringLiteral("<b>x</b>"), 12.4, 3.2, 510'000'000),
            process(2404, QStringLiteral("Xorg"), 6.3, 1.5, 240'000'000),
            process(2505, QStringLiteral("pipewire"), 2.1, 0.4, 60'000'000),
            process(2606, QStringLiteral("thunderbird"), 1.5, 4.4, 720'000'000),
        };
        m.allProcesses = all;
        // Both leader lists are derived from the same six processes, by CPU and by RAM, the same
        // way the keyboard-focus test derives them when it republishes.
        m.topCPU = SystemMonitor::leaders(all, &ProcessDetail::cpuUsage);
        m.topRAM = SystemMonitor::leaders(all, &ProcessDetail::ramUsage);
        // Every listed process counts as live with its name and start time, so the stop button
        // finds the process it names; a PID missing here would look already gone.
        for (const ProcessDetail& p : all)
            signaller.live[p.id] = { p.name, p.startTime };
    }

    // Assigning to `view` destroys any earlier popover, so each call builds a fresh one from the
    // services as they stand now.
    DashboardView& makeView(DashboardStyle style)
    {
        view = showDashboard(style, navigator, saveDialog);
        return *view;
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return view->findChild<T*>(name);
    }

    // Visibility is judged relative to the view, so a section counts as shown even when the
    // popover window itself is not mapped.
    bool shown(const QString& name) const
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(view.get());
    }

    // A fatal ASSERT inside this void helper returns only from the helper; the calling test keeps
    // running with the failure recorded. Processing events after the click lets queued reactions,
    // such as a rebuilt section, land before the caller checks.
    void click(const QString& name)
    {
        QWidget* widget = find(name);
        ASSERT_TRUE(widget) << name.toStdString();
        ASSERT_TRUE(widget->isVisibleTo(view.get())) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    // The cycle count goes to the battery lifecycle check; raiseAlert(800) is what produces the
    // "Battery needs attention" banner in the alert-banner test.
    void raiseAlert(int cycles)
    {
        alerts.checkBatteryLifecycle(cycles, std::nullopt);
        QCoreApplication::processEvents();
    }

    // A CPU alert naming `top`, after a minute of high load.
    void raiseCpuAlert(const ProcessDetail& top)
    {
        // Two checks at 95% CPU with the clock advanced 61 s after each, so the second check comes
        // more than a minute after the first and the sustained-load alert fires, naming `top`.
        for (int i = 0; i < 2; ++i) {
            alerts.checkSystemState(95, MemoryPressureLevel::normal, top, std::nullopt, monitor.allProcesses);
            clock.advance(61);
        }
        QCoreApplication::processEvents();
    }

    // Returns a default-constructed ProcessDetail when no process has that name.
    ProcessDetail running(const QString& name) const
    {
        for (const ProcessDetail& p : monitor.allProcesses.get())
            if (p.name == name)
                return p;
        return {};
    }

    // Only rows visible to the view count, sorted top to bottom by y, so index 0 is the rank-1 row
    // whatever order the widgets were created in.
    std::vector<ProcessRow*> rows(const char* column) const
    {
        std::vector<ProcessRow*> found;
        for (ProcessRow* row : find(column)->findChildren<ProcessRow*>(QStringLiteral("dashboard.processRow")))
            if (row->isVisibleTo(view.get()))
                found.push_back(row);
        std::sort(found.begin(), found.end(), [](ProcessRow* a, ProcessRow* b) { return a->y() < b->y(); });
        return found;
    }

    FakeNavigator navigator;
    FixedSaveDialog saveDialog;
    FakeSignaller signaller;
    std::unique_ptr<DashboardView> view;
};

// The union of every section in any style; the order check below skips those that are not shown.
const QStringList kAllSections {
    "dashboard.header",        "dashboard.alertBanner",  "dashboard.statusStrip",  "dashboard.gauges",
    "dashboard.memoryPressure", "dashboard.memoryBreakdown", "dashboard.metricCards", "dashboard.bluetooth",
    "dashboard.activityCharts", "dashboard.processCards", "dashboard.recordingBar", "dashboard.footer",
    "dashboard.footnote",
};

} // namespace

TEST_F(DashboardViewTest, SectionsOrderAndWidthFollowStyleAlertAndBluetooth)
{
    // Every style crossed with alert on or off and Bluetooth devices present or not, each on a
    // freshly built view.
    for (const DashboardStyle style : DashboardStyles::allCases) {
        for (const bool alert : { false, true }) {
            for (const bool devices : { false, true }) {
                SCOPED_TRACE(DashboardStyles::rawValue(style).toStdString() + (alert ? " alert" : "")
                             + (devices ? " devices" : ""));
                // Clears the previous pass's alert, so only a pass that raises one sees a banner.
                alerts.dismissAlert();
                if (alert)
                    raiseAlert(800 + (devices ? 50 : 0));
                settings.showBluetoothDevices = true;
                bluetooth.monitor->connectedDevices = devices
                    ? QList<BluetoothDevice> { { "Keyboard K380", 64, true }, { "MX Master", 18, true } }
                    : QList<BluetoothDevice> {};
                DashboardView& v = makeView(style);

                const bool minimal = style == DashboardStyle::minimal;
                const bool detailed = style == DashboardStyle::detailed;
                QStringList expected { "dashboard.header" };
                // The alert banner takes the status strip's place; minimal without an alert has
                // neither, which pushes an empty string that removeAll drops at the end.
                expected << (alert ? "dashboard.alertBanner" : minimal ? QString() : "dashboard.statusStrip");
                expected << "dashboard.gauges" << "dashboard.memoryPressure";
                if (detailed)
                    expected << "dashboard.memoryBreakdown";
                if (!minimal)
                    expected << "dashboard.metricCards";
                if (detailed && devices)
                    expected << "dashboard.bluetooth";
                if (detailed)
                    expected << "dashboard.activityCharts" << "dashboard.processCards";
                expected << "dashboard.recordingBar" << "dashboard.footer";
                if (detailed)
                    expected << "dashboard.footnote";
                expected.removeAll(QString());

                // Pairs of (top edge in view coordinates, name), sorted so the list reads top to
                // bottom; two sections at the same height would fall back to name order.
                std::vector<std::pair<int, QString>> visible;
                for (const QString& name : kAllSections) {
                    if (shown(name))
                        visible.emplace_back(find(name)->mapTo(&v, QPoint(0, 0)).y(), name);
                }
                std::sort(visible.begin(), visible.end());
                QStringList order;
                for (const auto& entry : visible)
                    order << entry.second;
                EXPECT_EQ(order, expected);

                // The popover's width is fixed by the style alone, whatever sections it holds.
                EXPECT_EQ(v.width(), int(DashboardStyles::popoverWidth(style)));
                if (detailed) {
                    // Counts every child named processRow, hidden or not, so this is the number of
                    // rows built: five, or four when the Bluetooth card takes room.
                    const int rows = int(find("dashboard.processCards.cpu")
                                             ->findChildren<QWidget*>(QStringLiteral("dashboard.processRow"))
                                             .size());
                    EXPECT_EQ(rows, devices ? 4 : 5);
                }
                // Subtitles only in the detailed style.
                EXPECT_EQ(find<DashboardActionLabel>("dashboard.footer.incidents.label")->subtitle().has_value(),
                          detailed);
            }
        }
    }
}

TEST_F(DashboardViewTest, HeaderStripAndFooterOpenTheirWindowsClosingThePopoverFirst)
{
    makeView(DashboardStyle::detailed);
    // Settings is the only entry that does not close the popover first.
    const struct {
        const char* button;
        QStringList calls;
    } cases[] = {
        { "dashboard.header.center", { "close", "center:overview" } },
        { "dashboard.header.history", { "close", "center:history" } },
        { "dashboard.header.settings", { "settings:none" } },
        { "dashboard.statusStrip", { "close", "center:overview" } },
        { "dashboard.footer.incidents", { "close", "center:incidents" } },
        { "dashboard.footer.history", { "close", "center:history" } },
        { "dashboard.footer.diagnose", { "close", "insight" } },
    };
    for (const auto& c : cases) {
        navigator.calls.clear();
        click(c.button);
        EXPECT_EQ(navigator.calls, c.calls) << c.button;
    }
    // The last insight comes from the diagnose button: a system diagnosis with no usage string, in
    // live mode.
    ASSERT_FALSE(navigator.insights.empty());
    EXPECT_EQ(navigator.insights.back().type(), InsightMetricType::systemDiagnosis());
    EXPECT_FALSE(navigator.insights.back().usageString());
    EXPECT_EQ(navigator.insights.back().contextMode(), InsightContextMode::live);
}

TEST_F(DashboardViewTest, HiddenDashboardDoesNoWorkAndShownOneRefreshesInPlace)
{
    DashboardView& v = makeView(DashboardStyle::detailed);
    // A shown view follows the monitor's publications.
    EXPECT_TRUE(v.isFollowing());
    QWidget* gauges = find("dashboard.gauges");
    // Taken before the change, so the check below proves that a publication updates the view
    // without building it again.
    const int builds = v.buildCount();

    monitor.cpuUsage = 91;
    QCoreApplication::processEvents();
    EXPECT_EQ(v.state().cpuUsage, 91);
    // The same gauges widget is still in place, not a replacement.
    EXPECT_EQ(find("dashboard.gauges"), gauges); // refreshed in place
    EXPECT_EQ(v.buildCount(), builds);
    // At 91% CPU the header's health badge reads "Attention".
    EXPECT_EQ(find<CapsuleBadge>("dashboard.header.health")->spec().text, "Attention");

    v.hide();
    // Hiding stops following: the state below stays at 91 although the monitor now says 10, and
    // the recording clock stops ticking.
    EXPECT_FALSE(v.isFollowing());
    monitor.cpuUsage = 10;
    QCoreApplication::processEvents();
    EXPECT_EQ(v.state().cpuUsage, 91);
    EXPECT_FALSE(v.recordingBar()->isTicking());

    // Showing again catches up with the latest publication.
    v.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.state().cpuUsage, 10);

    // A change of style re-lays the view at once.
    settings.dashboardStyle = DashboardStyle::minimal;
    QCoreApplication::processEvents();
    // 370 is the minimal style's width; minimal drops the metric cards at once.
    EXPECT_EQ(v.width(), 370);
    EXPECT_FALSE(shown("dashboard.metricCards"));
}

TEST_F(DashboardViewTest, RecordingBarStartsStopsAndExportsThroughTheSaveFlow)
{
    makeView(DashboardStyle::compact);
    auto* field = find<QLineEdit>("dashboard.recordingBar.name");
    ASSERT_TRUE(field);
    // Leading and trailing spaces are trimmed, so the session is named "Build run".
    QTest::keyClicks(field, QStringLiteral("  Build run  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(database.isRecording()); // Return does nothing

    click("dashboard.recordingBar.record");
    ASSERT_TRUE(database.isRecording());
    EXPECT_EQ(database.activeSessionName(), "Build run");
    EXPECT_TRUE(shown("dashboard.recordingBar.recording"));
    EXPECT_TRUE(view->recordingBar()->isTicking());
    // U+2068 and U+2069 isolate the session name from the text around it, so a name written right
    // to left cannot reorder "Recording:".
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.recordingBar.sessionName")->text(), "Recording: \u2068Build run\u2069");
    // 75 s on the fake clock and one manual tick show "01:15".
    clock.advance(75);
    view->recordingBar()->model().tick();
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.recordingBar.clock")->text(), "01:15");

    // The path is set before Stop because the fake dialog answers at once.
    saveDialog.path = folder.filePath(QStringLiteral("build.csv"));
    click("dashboard.recordingBar.stop");
    EXPECT_FALSE(database.isRecording());
    EXPECT_TRUE(shown("dashboard.recordingBar.idle"));
    // The field keeps the session's name after stopping.
    EXPECT_EQ(field->text(), "Build run");
    ASSERT_TRUE(saveDialog.asked);
    // The suggested file name is the session name plus ".csv".
    EXPECT_EQ(saveDialog.asked->suggestedName, "Build run.csv");
    QFile saved(saveDialog.path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The session recorded no samples, so the export writes "No data".
    EXPECT_EQ(saved.readAll(), "No data");
    EXPECT_FALSE(shown("dashboard.recordingBar.error"));

    // A failed write says so in the popover.
    click("dashboard.recordingBar.record");
    // A folder that does not exist makes the write fail, which must show as an error in the
    // popover.
    saveDialog.path = folder.filePath(QStringLiteral("missing/folder/x.csv"));
    click("dashboard.recordingBar.stop");
    EXPECT_TRUE(shown("dashboard.recordingBar.error"));
    EXPECT_FALSE(find<ShrinkToFitLabel>("dashboard.recordingBar.error")->text().isEmpty());
}

// A disk that fills while a session records: the recording row goes on with
// its name and clock and says under them that history is not being kept and
// why, readers hear it as it comes and with Stop & Export, and it goes by
// itself once a sample is written again. A popover opened meanwhile shows it
// at once.
TEST_F(DashboardViewTest, RecordingRowSaysWhileHistoryIsNotKeptUntilASampleIsWrittenAgain)
{
    // The event log collects what assistive technology is told; DiskLimit gives the store a disk
    // that the test can fill and clear on demand.
    testsupport::AccessibleEventLog reader;
    testsupport::DiskLimit disk;
    DatabaseManager store(folder.filePath(QStringLiteral("small-disk.sqlite")), disk.setUp(1'000'000));
    // The popover goes before the store it shows, however the test ends.
    struct ClosedFirst {
        std::unique_ptr<DashboardView>& popover;
        ~ClosedFirst() { popover.reset(); }
    } closedFirst { view };
    // Shows a new popover on the limited store, replacing any earlier one, and returns whether it
    // became the active window.
    const auto openPopover = [&] {
        view.reset();
        view = showDashboard(settings.dashboardStyle, navigator, saveDialog, {}, &store);
        view->activateWindow();
        return QTest::qWaitForWindowActive(view.get());
    };
    // Writes one session sample into the limited store; each call takes room on the limited disk.
    const auto sample = [&] { store.insertSessionSample(30, 40, 1e9, 0, 0, 30, MemoryPressureLevel::normal, {}, {}, 0); };
    const QString notKept = QStringLiteral("History is not being kept");
    const QString why = QStringLiteral("The disk is full. Samples are kept again as soon as there is room.");
    // What readers hear is the title and the reason joined by ". ".
    const QString heard = notKept + QStringLiteral(". ") + why;

    // The narrowest style is the strictest test of whether both lines fit whole.
    settings.dashboardStyle = DashboardStyle::minimal; // the narrowest
    ASSERT_TRUE(openPopover());
    QTest::keyClicks(find("dashboard.recordingBar.name"), QStringLiteral("fulltest"));
    click("dashboard.recordingBar.record");
    ASSERT_TRUE(store.isRecording());
    sample();
    auto* stop = find("dashboard.recordingBar.stop");
    // The keyboard went to Stop, and readers have presented it there.
    testsupport::letReadersPresent(PageMessage::kPresentingMs);
    // What Stop reads on arrival before any history problem, the baseline that the later checks
    // extend.
    const QString stopAlone = testsupport::heardOnArrival(stop);
    EXPECT_FALSE(shown("dashboard.recordingBar.notKept"));
    EXPECT_TRUE(testsupport::shownAnnouncements(view.get()).isEmpty());

    // The disk fills: samples fail until there is room.
    disk.fill();
    // Failed writes log to stderr; capturing it keeps that out of the test output. The loop writes
    // until the store stops keeping history, capped at 10,000 samples.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 10'000 && store.historyKeeping().isKept(); ++i)
        sample();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(store.historyKeeping().obstacle, HistoryKeeping::Obstacle::diskFull);
    // Polls the event loop until the notice appears or the default timeout passes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("dashboard.recordingBar.notKept"); }));
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.recordingBar.notKept.title")->text(), notKept);
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.recordingBar.notKept.reason")->text(), why);
    // Whole, in the popover fitted to it.
    view->resize(view->sizeHint());
    QCoreApplication::processEvents();
    for (const char* line : { "dashboard.recordingBar.notKept.title", "dashboard.recordingBar.notKept.reason" }) {
        const ShrinkToFitLabel::Fit fit = find<ShrinkToFitLabel>(line)->currentFit();
        EXPECT_FALSE(fit.truncated) << line << ": " << fit.lines.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.recordingBar.sessionName")->text(), "Recording: \u2068fulltest\u2069");
    EXPECT_TRUE(shown("dashboard.recordingBar.clock"));
    EXPECT_TRUE(shown("dashboard.recordingBar.stop"));
    EXPECT_FALSE(shown("dashboard.recordingBar.error"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testsupport::shownAnnouncements(view.get()).isEmpty(); }, 5000));
    EXPECT_EQ(testsupport::shownAnnouncements(view.get()), QStringList { heard });
    // Stop now reads its own text, a space, and then the notice, so a reader landing on it hears
    // why history is missing.
    EXPECT_EQ(testsupport::heardOnArrival(stop), stopAlone + QLatin1Char(' ') + heard);

    // The popover opened again while the disk is full shows it at once.
    ASSERT_TRUE(openPopover());
    EXPECT_TRUE(shown("dashboard.recordingBar.notKept"));
    stop = find("dashboard.recordingBar.stop");
    EXPECT_EQ(testsupport::heardOnArrival(stop), stopAlone + QLatin1Char(' ') + heard);

    // Room again: the next sample is kept and the row is as before.
    disk.makeRoom();
    // One sample that fits is enough for the store to keep history again.
    sample();
    ASSERT_TRUE(store.historyKeeping().isKept());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("dashboard.recordingBar.notKept"); }));
    EXPECT_EQ(testsupport::heardOnArrival(stop), stopAlone);
    EXPECT_TRUE(shown("dashboard.recordingBar.recording"));
}

// A start that a store keeping no history refused says why, in the words the
// history views use, whether the disk was full from the first start or
// filled since; readers are told it, and it goes once history is kept again.
TEST_F(DashboardViewTest, ARecordingAFullDiskRefusedSaysWhy)
{
    testsupport::AccessibleEventLog reader;
    for (const bool fullFromTheStart : { true, false }) {
        SCOPED_TRACE(fullFromTheStart ? "full from the first start" : "filled since");
        testsupport::DiskLimit disk;
        const QString path = folder.filePath(fullFromTheStart ? QStringLiteral("full.sqlite") : QStringLiteral("filled.sqlite"));
        std::unique_ptr<DatabaseManager> store;
        // openFull opens the store on a disk that is already full.
        if (fullFromTheStart) {
            store = disk.openFull(path);
        } else {
            store = std::make_unique<DatabaseManager>(path, disk.setUp(1'000'000));
            disk.fill();
            // Sessions until the full disk refuses one.
            testing::internal::CaptureStderr();
            // Each start and stop takes room; sessions are started until the full disk refuses
            // one, capped at 10,000.
            for (int i = 0; i < 10'000 && store->startSession(QStringLiteral("filler")); ++i)
                store->stopSession();
            testing::internal::GetCapturedStderr();
            ASSERT_EQ(store->historyKeeping().obstacle, HistoryKeeping::Obstacle::diskFull);
        }
        // Declared after `store` within each pass, so the popover is closed before that pass's
        // store is destroyed.
        struct ClosedFirst {
            std::unique_ptr<DashboardView>& popover;
            ~ClosedFirst() { popover.reset(); }
        } closedFirst { view };
        view = showDashboard(settings.dashboardStyle, navigator, saveDialog, {}, store.get());
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

        testing::internal::CaptureStderr();
        click("dashboard.recordingBar.record");
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(store->isRecording());
        // Three sentences: the refusal, the history state, and its cause, in the words the history
        // views use.
        const QString refused = QStringLiteral("Recording could not start. History is not being kept. The disk is full.");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("dashboard.recordingBar.error"); }));
        EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.recordingBar.error")->text(), refused);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return testsupport::shownAnnouncements(view.get()).contains(refused); }, 5000));

        // Room again: once a row is written, the line goes by itself.
        disk.makeRoom();
        // Any successful write, here a snapshot, makes the store keep history again, which must
        // clear the error line.
        store->insertSnapshot(1, 2, 3, 4, 5, 6, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {}, {}, 0,
                              {}, 0, clock.now());
        ASSERT_TRUE(store->historyKeeping().isKept());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("dashboard.recordingBar.error"); }));
        // Recording works again; stopping here lets the next pass start clean.
        click("dashboard.recordingBar.record");
        EXPECT_TRUE(store->isRecording());
        store->stopSession();
    }
}

// The dated name a blank field records under is shown whole in every style,
// also where the month's abbreviation is longer.
TEST_F(DashboardViewTest, RecordingRowShowsTheDefaultSessionNameWhole)
{
    // A fixed late-December evening, so the default name built from the date is the same on every
    // run.
    clock.setNow(QDateTime(QDate(2026, 12, 28), QTime(23, 58)));
    // English again for the tests after this one, however it ends.
    struct EnglishAfter {
        // Restores US English at scope exit, even when an ASSERT returns early.
        ~EnglishAfter() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } englishAfter;
    const QLocale locales[] = { QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany) };
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const DashboardStyle style : { DashboardStyle::minimal, DashboardStyle::compact, DashboardStyle::detailed }) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(int(style)));
            makeView(style);
            click("dashboard.recordingBar.record");
            ASSERT_TRUE(database.isRecording());
            view->resize(view->sizeHint());
            QCoreApplication::processEvents();
            auto* name = find<ShrinkToFitLabel>("dashboard.recordingBar.sessionName");
            // The expected text wraps the session's actual default name in directional isolates,
            // so it holds in every locale.
            EXPECT_EQ(name->text(), QStringLiteral("Recording: \u2068") + database.activeSessionName().value_or(QString())
                                        + QChar(0x2069));
            const ShrinkToFitLabel::Fit fit = name->currentFit();
            EXPECT_FALSE(fit.truncated) << fit.lines.join(QLatin1Char('|')).toStdString();
            // A scale of 1.0 means the label was not shrunk, and a height of at least
            // heightForWidth means no line was clipped.
            EXPECT_EQ(fit.scale, 1.0);
            EXPECT_GE(name->height(), name->heightForWidth(name->width()));
            // Stopped directly, so the next pass's click starts a new session.
            database.stopSession();
        }
    }
}

TEST_F(DashboardViewTest, RecordingClockShowsEverySecondOnceHoweverLateItsTicksCome)
{
    makeView(DashboardStyle::minimal);
    SessionRecordingBar* bar = view->recordingBar();
    click("dashboard.recordingBar.record");
    ASSERT_TRUE(bar->isTicking());
    auto* clockText = find<ShrinkToFitLabel>("dashboard.recordingBar.clock");
    // Parses "MM:SS" into seconds, so "01:15" gives 75; any other shape gives -1 and fails the
    // comparison.
    const auto shownSeconds = [clockText] {
        const QStringList parts = clockText->text().split(QLatin1Char(':'));
        return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -1;
    };
    // Moves the fake clock forward by milliseconds.
    const auto advanceMs = [this](int ms) { clock.setNow(clock.now().addMSecs(ms)); };

    // The popover opens again 0.613 s into the recording.
    advanceMs(613);
    view->hide();
    view->show();
    ASSERT_TRUE(bar->isTicking());
    EXPECT_EQ(shownSeconds(), 0);

    // Each tick comes when the bar asked for it, or later (a busy machine).
    int expected = 0;
    // Each tick is late by (i × 53) mod 400 ms on top of the interval the bar asked for: 0 for i =
    // 0, 53 for i = 1, 24 for i = 8. Each tick must show exactly one second more, never skipping
    // or repeating one, so 400 ticks end at 400 s, "06:40".
    for (int i = 0; i < 400; ++i) {
        advanceMs(bar->tickInterval() + (i * 53) % 400);
        bar->tick();
        ASSERT_TRUE(bar->isTicking());
        ASSERT_EQ(shownSeconds(), ++expected) << "tick " << i << ": " << clockText->text().toStdString();
    }
    EXPECT_EQ(clockText->text(), "06:40");
}

// Memory pressure and the battery card open insights without closing the popover.
TEST_F(DashboardViewTest, MemoryPressureAndBatteryOpenLiveInsightsWithoutClosing)
{
    makeView(DashboardStyle::detailed);
    click("dashboard.memoryPressure");
    click("dashboard.metricCards.battery");
    EXPECT_EQ(navigator.calls, (QStringList { "insight", "insight" }));
    ASSERT_EQ(navigator.insights.size(), 2u);
    // The pressure insight carries the level "Normal"; the battery insight carries "On Battery"
    // and 82%, from fill().
    EXPECT_EQ(navigator.insights[0].type(), InsightMetricType::systemMemoryPressure("Normal"));
    EXPECT_EQ(navigator.insights[1].type(), InsightMetricType::systemBattery("On Battery", 82, std::nullopt, std::nullopt));
    EXPECT_EQ(navigator.insights[1].usageString(), "82% (On Battery)");

    // Without a battery the card does nothing.
    monitor.batteryPercentage = std::nullopt;
    QCoreApplication::processEvents();
    click("dashboard.metricCards.battery");
    EXPECT_EQ(navigator.calls.size(), 2);
}

// The CPU gauge shows what is left: 30% in use gives "70%" and a progress of 0.7.
TEST_F(DashboardViewTest, LivePiecesShowThePresentersValuesAndFollowEachPublication)
{
    monitor.cpuUsage = 30;
    DashboardView& v = makeView(DashboardStyle::detailed);
    // Jumps the held opening sweep to its end so the progress reads its target.
    v.finishAnimations();
    auto* cpu = find<PremiumGauge>("dashboard.gauges.cpu");
    auto* disk = find<MetricCard>("dashboard.metricCards.disk");
    auto* network = find<MetricCard>("dashboard.metricCards.network");
    auto* sparkline = find<SparklineView>("dashboard.activityCharts.cpuSparkline");
    ASSERT_TRUE(cpu && disk && network && sparkline);
    EXPECT_EQ(cpu->title(), "70%"); // remaining mode
    EXPECT_EQ(cpu->detail(), "Free \u00B7 Nominal");
    EXPECT_DOUBLE_EQ(cpu->animatedProgress(), 0.7);
    EXPECT_EQ(find<PremiumGauge>("dashboard.gauges.ram")->subtitle(), "RAM");
    EXPECT_EQ(disk->content().label, "Disk Available");
    EXPECT_TRUE(disk->content().showSmartVerified);
    ASSERT_TRUE(network->content().attributedValue);
    const QString networkText = StyledTexts::plainText(*network->content().attributedValue);
    // Upload on the first line after an up arrow and download on a second after a down arrow, with
    // no "/s" unit.
    EXPECT_TRUE(networkText.startsWith("\u2191") && networkText.contains("\n\u2193")) << networkText.toStdString();
    EXPECT_FALSE(networkText.contains("/s"));
    EXPECT_EQ(network->content().valueLineLimit, 2);
    EXPECT_EQ(sparkline->data().size(), 60);

    // One publication: the same widgets take the new values.
    monitor.cpuUsage = 80;
    // A cycle appends to both histories, so both are extended here as one would.
    QList<double> history = monitor.cpuHistory;
    history.append(80);
    monitor.cpuHistory = history;
    QList<SystemMonitor::NetworkSample> rates = monitor.networkHistory; // a cycle adds to both
    rates.append({ 1000, 2000 });
    monitor.networkHistory = rates;
    // 20e9 free of 494.38e9 is about 4%, low enough for a red disk icon.
    monitor.diskFree = 20e9;
    QCoreApplication::processEvents();
    // The same gauge widget takes the new value; no new widget is built.
    EXPECT_EQ(find<PremiumGauge>("dashboard.gauges.cpu"), cpu);
    // 80% in use leaves "20%", and the detail turns to "Elevated".
    EXPECT_EQ(cpu->title(), "20%");
    EXPECT_EQ(cpu->detail(), "Free \u00B7 Elevated");
    // The arc glides to the new value in 0.3 s.
    EXPECT_DOUBLE_EQ(cpu->runningAnimationSeconds(), PremiumGauge::kGlideSeconds);
    v.finishAnimations();
    EXPECT_DOUBLE_EQ(cpu->animatedProgress(), 0.2);
    EXPECT_EQ(disk->content().iconColor, ViewColor(NamedColor::Red));
    // The sparkline grows from 60 to 61 points with the appended sample.
    EXPECT_EQ(sparkline->data().size(), 61);
}

// In compact style the gauges sweep up on opening and buttons fade into their hover tint.
TEST_F(DashboardViewTest, GaugesSweepUpOnOpeningAndButtonsEaseIntoTheirHoverTint)
{
    DashboardView& v = makeView(DashboardStyle::compact);
    auto* cpu = find<PremiumGauge>("dashboard.gauges.cpu");
    EXPECT_DOUBLE_EQ(cpu->runningAnimationSeconds(), PremiumGauge::kFirstSweepSeconds);
    // The held sweep has not reached 0.625, the 62.5% left free at 37.5% CPU.
    EXPECT_LT(cpu->animatedProgress(), 0.625);

    auto* footer = find<HoverButton>("dashboard.footer.history");
    auto* header = find<DashboardIconButton>("dashboard.header.settings");
    ASSERT_TRUE(footer && header);
    // The footer button's opacity before any hover, which leaving must return to.
    const double away = footer->currentOpacity();
    for (QWidget* button : { static_cast<QWidget*>(footer), static_cast<QWidget*>(header) }) {
        // A synthetic enter event starts each button's hover fade without moving the real mouse.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(button, &enter);
    }
    // The footer fades in 0.15 s and the header icon in 0.18 s.
    EXPECT_DOUBLE_EQ(footer->hoverFade().seconds(), 0.15);
    EXPECT_DOUBLE_EQ(header->hoverFade().seconds(), 0.18);
    EXPECT_TRUE(footer->hoverFade().isRunning());
    EXPECT_TRUE(header->hoverFade().isRunning());
    // Held mid-fade, the footer stays below its 0.13 hover opacity.
    EXPECT_LT(footer->currentOpacity(), 0.13);

    v.finishAnimations();
    EXPECT_DOUBLE_EQ(cpu->animatedProgress(), 0.625);
    EXPECT_DOUBLE_EQ(footer->currentOpacity(), 0.13);
    EXPECT_DOUBLE_EQ(header->hoverFade().value(), 1.0);

    // Leaving eases back; pressing shows the hover tint at once.
    QEvent leave(QEvent::Leave);
    // Leaving fades back, and finishing the animation lands exactly on the resting opacity.
    QApplication::sendEvent(footer, &leave);
    v.finishAnimations();
    EXPECT_DOUBLE_EQ(footer->currentOpacity(), away);
    // Pressing jumps straight to the hover tint, with no fade.
    footer->setDown(true);
    EXPECT_DOUBLE_EQ(footer->currentOpacity(), 0.13);
}

TEST_F(DashboardViewTest, AlertBannerStopsExplainsAndDismissesAndTheNextAlertComes)
{
    DashboardView& v = makeView(DashboardStyle::compact);
    // The process with PID 2101, which the stop tooltip and signal must name.
    const ProcessDetail firefox = running(QStringLiteral("firefox-esr"));
    raiseCpuAlert(firefox);
    ASSERT_TRUE(shown("dashboard.alertBanner"));
    // While an alert shows, the status strip gives way to the banner.
    EXPECT_FALSE(shown("dashboard.statusStrip"));
    auto* banner = find<SmartAlertBanner>("dashboard.alertBanner");
    EXPECT_EQ(banner->content().title, "High CPU detected");
    EXPECT_TRUE(shown("smartAlertBanner.stop"));
    // The tooltip isolates the process name and gives its PID.
    EXPECT_EQ(find("smartAlertBanner.stop")->toolTip(), QStringLiteral("Ask \u2068firefox-esr\u2069 (PID 2101) to quit"));
    EXPECT_EQ(find<QAbstractButton>("smartAlertBanner.detail")->text(), "Explain");

    // Explain: closes the popover, then the recorded snapshot.
    click("smartAlertBanner.detail");
    EXPECT_EQ(navigator.calls, (QStringList { "close", "insight" }));
    EXPECT_EQ(navigator.insights.back().type(), InsightMetricType::processCPU("firefox-esr"));
    EXPECT_EQ(navigator.insights.back().contextMode(), InsightContextMode::historicalSnapshot);

    // A stop that fails keeps the alert and says why in the banner.
    signaller.sendError = ESRCH;
    click("smartAlertBanner.stop");
    EXPECT_TRUE(alerts.activeAlertMessage.get());
    // The name in it is set off from the sentence.
    EXPECT_EQ(banner->content().message, QStringLiteral("\u200E\u2068firefox-esr\u2069 is no longer running."));
    EXPECT_TRUE(shown("dashboard.alertBanner"));

    // A stop that goes through signals the process and the banner leaves.
    signaller.sendError = 0;
    signaller.sent.clear();
    click("smartAlertBanner.stop");
    // Exactly one signal, 15, the standard termination request, sent to PID 2101.
    EXPECT_EQ(signaller.sent, (std::vector<std::pair<std::int64_t, int>> { { 2101, 15 } }));
    EXPECT_FALSE(alerts.activeAlertMessage.get());
    // The banner stays visible while its leave animation is held; finishing it shows the strip
    // again.
    EXPECT_TRUE(v.isAlertLeaving());
    EXPECT_TRUE(shown("dashboard.alertBanner")); // on its way out
    v.finishAnimations();
    EXPECT_FALSE(shown("dashboard.alertBanner"));
    EXPECT_TRUE(shown("dashboard.statusStrip"));

    // The next alert comes, and Dismiss clears it without signalling.
    raiseCpuAlert(firefox);
    ASSERT_TRUE(shown("dashboard.alertBanner"));
    signaller.sent.clear();
    navigator.calls.clear();
    click("smartAlertBanner.dismiss");
    EXPECT_TRUE(signaller.sent.empty());
    EXPECT_TRUE(navigator.calls.isEmpty()); // the popover stays open
    v.finishAnimations();
    EXPECT_FALSE(shown("dashboard.alertBanner"));

    // And after it another kind of alert comes too.
    raiseAlert(800);
    ASSERT_TRUE(shown("dashboard.alertBanner"));
    EXPECT_EQ(banner->content().title, "Battery needs attention");
    // Its two-line message is shown whole.
    QCoreApplication::processEvents();
    auto* message = find<ShrinkToFitLabel>("smartAlertBanner.message");
    // Its message takes two lines, and both the label and the banner's row are tall enough to show
    // them.
    EXPECT_EQ(message->currentFit().lines.size(), 2);
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_GE(find("dashboard.alertBannerRow")->height(), banner->height());
    EXPECT_FALSE(shown("smartAlertBanner.stop"));
    EXPECT_FALSE(shown("smartAlertBanner.detail"));
}

// Another alert takes the monitor's place before the dashboard has caught up.
void replaceAlert(SmartAlertMonitor& alerts, const QString& title, const QString& process,
                  SmartAlertDestination destination)
{
    // Writes the monitor's alert fields directly with no event processing, so the dashboard still
    // shows the earlier alert until the event loop runs; the AI context is cleared.
    alerts.activeAlertTitle = std::optional<QString>(title);
    alerts.activeAlertMessage = std::optional<QString>(title + QStringLiteral(": ") + process);
    alerts.activeAlertProcess = std::optional<QString>(process);
    alerts.activeAlertDestination = destination;
    alerts.activeAlertAIContext = std::optional<SmartAlertAIContext>();
}

TEST_F(DashboardViewTest, AlertBannerActsOnceOnTheAlertAndProcessItShows)
{
    DashboardView& v = makeView(DashboardStyle::compact);
    raiseCpuAlert(running(QStringLiteral("firefox-esr")));
    auto* banner = find<SmartAlertBanner>("dashboard.alertBanner");
    ASSERT_TRUE(shown("dashboard.alertBanner"));
    auto* stop = find("smartAlertBanner.stop");
    auto* detail = find("smartAlertBanner.detail");
    auto* dismiss = find("smartAlertBanner.dismiss");

    // A new alert arrives, and Stop is clicked before the banner shows it:
    // the shown process is asked to quit, and the new alert stays.
    replaceAlert(alerts, QStringLiteral("High memory"), QStringLiteral("cc1plus"), SmartAlertDestination::history);
    // Clicked before the event loop runs, Stop acts on the process the banner shows, PID 2101, not
    // on the replacement's process.
    QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
    EXPECT_EQ(signaller.sent, (std::vector<std::pair<std::int64_t, int>> { { 2101, 15 } }));
    EXPECT_EQ(alerts.activeAlertTitle.get(), "High memory");
    QCoreApplication::processEvents();
    // Once events run, the banner leaves with its old content while the new alert waits in the
    // monitor.
    ASSERT_TRUE(v.isAlertLeaving());
    EXPECT_EQ(banner->content().title, "High CPU detected"); // it leaves as it was

    // On its way out, none of its buttons acts, however often clicked.
    signaller.sent.clear();
    navigator.calls.clear();
    // Two rounds of clicks on each button, all while the banner is leaving.
    for (int i = 0; i < 2; ++i) {
        for (QWidget* button : { stop, detail, dismiss }) {
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QCoreApplication::processEvents();
        }
    }
    EXPECT_TRUE(signaller.sent.empty());
    EXPECT_TRUE(navigator.calls.isEmpty());
    EXPECT_EQ(alerts.activeAlertTitle.get(), "High memory");
    EXPECT_TRUE(v.isAlertLeaving());

    // Once gone, the new alert shows, and its actions are its own.
    v.finishAnimations();
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown("dashboard.alertBanner"));
    EXPECT_EQ(banner->content().title, "High memory");
    // Now the stop tip names the new alert's process, PID 2202.
    EXPECT_EQ(stop->toolTip(), QStringLiteral("Ask \u2068cc1plus\u2069 (PID 2202) to quit"));

    // Another replaces it unseen: View leads where the shown one leads.
    replaceAlert(alerts, QStringLiteral("Battery"), QStringLiteral("thunderbird"), SmartAlertDestination::incidents);
    // The replacement leads to incidents, but the click follows the shown alert's destination,
    // history.
    QTest::mouseClick(detail, Qt::LeftButton, {}, detail->rect().center());
    EXPECT_EQ(navigator.calls, (QStringList { "close", "center:history" }));
    QCoreApplication::processEvents();
    // Once events run, the banner shows the replacement, and its stop tip names PID 2606.
    EXPECT_EQ(stop->toolTip(), QStringLiteral("Ask \u2068thunderbird\u2069 (PID 2606) to quit"));

    // And once more: Dismiss lets the shown banner go and keeps the new alert.
    replaceAlert(alerts, QStringLiteral("Thermal"), QStringLiteral("Xorg"), SmartAlertDestination::none);
    // Dismiss lets the shown banner go but leaves the monitor's new alert, which then shows.
    QTest::mouseClick(dismiss, Qt::LeftButton, {}, dismiss->rect().center());
    EXPECT_EQ(alerts.activeAlertTitle.get(), "Thermal");
    EXPECT_TRUE(v.isAlertLeaving());
    v.finishAnimations();
    QCoreApplication::processEvents();
    EXPECT_EQ(banner->content().title, "Thermal");
    EXPECT_TRUE(signaller.sent.empty());
}

TEST_F(DashboardViewTest, ProcessRowsOpenTheirInsightAndShowOutsideNamesAsPlainText)
{
    makeView(DashboardStyle::detailed);
    const std::vector<ProcessRow*> cpuRows = rows("dashboard.processCards.cpu");
    const std::vector<ProcessRow*> ramRows = rows("dashboard.processCards.ram");
    ASSERT_EQ(cpuRows.size(), 5u);
    ASSERT_EQ(ramRows.size(), 5u);
    // The third CPU leader, PID 2303 at 12.4%, keeps its name literally as markup text.
    EXPECT_EQ(cpuRows[2]->name(), "<b>x</b>");
    EXPECT_EQ(cpuRows[2]->rank(), 3);
    // Readers hear rank, name and usage, as in "3. <b>x</b>, " followed by the usage figure.
    EXPECT_EQ(cpuRows[2]->accessibleName(), "3. <b>x</b>, " + cpuRows[2]->usage());

    // A row opens its process's insight and leaves the popover open.
    QTest::mouseClick(ramRows[0], Qt::LeftButton, {}, ramRows[0]->rect().center());
    QTest::mouseClick(cpuRows[2], Qt::LeftButton, {}, cpuRows[2]->rect().center());
    EXPECT_EQ(navigator.calls, (QStringList { "insight", "insight" }));
    ASSERT_EQ(navigator.insights.size(), 2u);
    EXPECT_EQ(navigator.insights[0].type(), InsightMetricType::processRAM("firefox-esr"));
    EXPECT_EQ(navigator.insights[0].usageString(), monitor.topRAM.get().front().memoryString());
    EXPECT_EQ(navigator.insights[1].type(), InsightMetricType::processCPU("<b>x</b>"));
    EXPECT_EQ(navigator.insights[1].contextMode(), InsightContextMode::live);

    // A publication moves each row with its process: the same rows, in the
    // new order; a click opens the process its row shows now.
    QList<ProcessDetail> top = monitor.topCPU;
    std::reverse(top.begin(), top.end());
    monitor.topCPU = top;
    const std::vector<ProcessRow*> reversed(cpuRows.rbegin(), cpuRows.rend());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows("dashboard.processCards.cpu") == reversed; }));
    EXPECT_EQ(cpuRows[0]->name(), top.back().name);
    // The widget that was rank 1 now shows rank 5 and opens the process it now shows.
    EXPECT_EQ(cpuRows[0]->rank(), 5);
    QTest::mouseClick(cpuRows[0], Qt::LeftButton, {}, cpuRows[0]->rect().center());
    ASSERT_EQ(navigator.insights.size(), 3u);
    EXPECT_EQ(navigator.insights[2].type(), InsightMetricType::processCPU(top.back().name));

    // The same name in an alert: the stop button's tip shows it literally.
    raiseCpuAlert(running(QStringLiteral("<b>x</b>")));
    const QString tip = find("smartAlertBanner.stop")->toolTip();
    EXPECT_TRUE(tip.contains("&lt;b&gt;x&lt;/b&gt;")) << tip.toStdString();
    EXPECT_TRUE(find<SmartAlertBanner>("dashboard.alertBanner")->content().message.contains("<b>x</b>"));
    // Every label in the view is plain text, so no process name is ever rendered as markup.
    for (QLabel* label : view->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

// The keyboard on a top process row stays with its process wherever the
// ranking moves it; where its process leaves the leaders, it stays in its
// place, readers hear what the row shows now, and Return opens that.
TEST_F(DashboardViewTest, AKeyboardOnATopProcessRowStaysWithItsProcessAndOpensWhatWasLastRead)
{
    testsupport::AccessibleEventLog reader;
    makeView(DashboardStyle::detailed);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const std::vector<ProcessRow*> before = rows("dashboard.processCards.cpu");
    ASSERT_EQ(before.size(), 5u);
    // Before any change, the top CPU row is PID 2101.
    ASSERT_EQ(before[0]->pid(), 2101);
    before[0]->setFocus(Qt::TabFocusReason);
    // Null when the focus is on anything other than a process row.
    const auto keyboardsRow = [] { return qobject_cast<ProcessRow*>(QApplication::focusWidget()); };
    QList<ProcessDetail> all = monitor.allProcesses;
    // Publishes the edited processes, then waits until each visible row shows rank i + 1 and the
    // PID at topCPU[i].
    const auto publish = [&] {
        monitor.allProcesses = all;
        monitor.topCPU = SystemMonitor::leaders(all, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(all, &ProcessDetail::ramUsage);
        // Until the rows stand in their new order.
        return QTest::qWaitFor([&] {
            const std::vector<ProcessRow*> shown = rows("dashboard.processCards.cpu");
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (shown[i]->rank() != int(i) + 1 || shown[i]->pid() != monitor.topCPU.get()[qsizetype(i)].id)
                    return false;
            return true;
        });
    };

    // cc1plus takes the lead: the keyboard stays on firefox-esr, second
    // now, and Tab goes on from there in rank order.
    all[1].cpuUsage = 50;
    ASSERT_TRUE(publish());
    ASSERT_TRUE(keyboardsRow());
    EXPECT_EQ(keyboardsRow()->pid(), 2101);
    EXPECT_EQ(keyboardsRow()->rank(), 2);
    const std::vector<ProcessRow*> ranked = rows("dashboard.processCards.cpu");
    EXPECT_EQ(ranked[1], keyboardsRow());
    // Still the same five widgets, and the focus chain follows rank order.
    EXPECT_EQ(std::set<ProcessRow*>(ranked.begin(), ranked.end()), std::set<ProcessRow*>(before.begin(), before.end()));
    EXPECT_EQ(ranked[1]->nextInFocusChain(), ranked[2]);
    EXPECT_EQ(ranked[0]->nextInFocusChain(), ranked[1]);
    EXPECT_TRUE(testsupport::shownAnnouncements(view.get()).isEmpty());

    // firefox-esr leaves the leaders: the keyboard stays second, on the
    // process now there, and readers hear it.
    all[0].cpuUsage = 0;
    ASSERT_TRUE(publish());
    ASSERT_TRUE(keyboardsRow());
    EXPECT_EQ(keyboardsRow()->rank(), 2);
    EXPECT_EQ(keyboardsRow()->pid(), 2303);
    EXPECT_EQ(rows("dashboard.processCards.cpu")[1], keyboardsRow());
    // The change under the keyboard is announced once, in the row's accessible name.
    EXPECT_EQ(testsupport::shownAnnouncements(view.get()), QStringList { keyboardsRow()->accessibleName() });

    // Return opens what the row shows now, PID 2303's CPU insight.
    QTest::keyClick(keyboardsRow(), Qt::Key_Return);
    ASSERT_EQ(navigator.insights.size(), 1u);
    EXPECT_EQ(navigator.insights[0].type(), InsightMetricType::processCPU("<b>x</b>"));
}

TEST_F(DashboardViewTest, PicturesOfTheThreeStyles)
{
    for (const DashboardStyle style : DashboardStyles::allCases) {
        DashboardView& v = makeView(style);
        v.finishAnimations();
        const QString name = QStringLiteral("dashboard-") + DashboardStyles::rawValue(style).toLower();
        // Renders the view in both light and dark appearance; the pixel at (5, 5) must differ
        // between them.
        const testsupport::Pictures pictures = testsupport::renderPicture(&v, name);
        EXPECT_FALSE(pictures.light.isNull());
        EXPECT_NE(pictures.light.pixel(5, 5), pictures.dark.pixel(5, 5));
    }
    // The alert picture shows 97% CPU, a battery alert and two devices in detailed style.
    monitor.cpuUsage = 97;
    raiseAlert(812);
    settings.showBluetoothDevices = true;
    bluetooth.monitor->connectedDevices = QList<BluetoothDevice> { { "Keyboard K380", 64, true }, { "MX Master 3", 18, true } };
    DashboardView& alerted = makeView(DashboardStyle::detailed);
    alerted.finishAnimations();
    testsupport::renderPicture(&alerted, QStringLiteral("dashboard-detailed-alert"));
}

namespace {

QAccessibleInterface* accessible(QWidget* widget)
{
    // A missing or invalid interface is recorded as a failure, but the pointer is still returned
    // to the caller.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    EXPECT_TRUE(iface && iface->isValid());
    return iface;
}

// The controls of the view that Tab stops at, as shown now.
std::vector<QWidget*> tabStops(QWidget& view)
{
    // A Tab stop has tab focus, is visible and enabled, and has no focus proxy, since a proxy's
    // target is counted in its place; the list is in child order, not tab order.
    std::vector<QWidget*> stops;
    for (QWidget* widget : view.findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isVisibleTo(&view)
            && widget->isEnabled())
            stops.push_back(widget);
    return stops;
}

QRect placeIn(QWidget& view, QWidget* widget)
{
    // The widget's rectangle in the view's coordinates, so controls in different sections can be
    // compared.
    return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
}

} // namespace

TEST_F(DashboardViewTest, PopoverControlsAreNamedByTheirLabelsOrTheirTexts)
{
    DashboardView& v = makeView(DashboardStyle::detailed);
    // These names come from the labels that the controls draw.
    const QString pressure = find("dashboard.memoryPressure.indicator")->accessibleName();
    const QString battery = accessible(find("dashboard.metricCards.battery.card"))->text(QAccessible::Name);
    const QString history = find("dashboard.footer.history.label")->accessibleName();
    EXPECT_TRUE(pressure.startsWith("Memory pressure. ")) << pressure.toStdString();
    EXPECT_TRUE(battery.contains("Battery")) << battery.toStdString();
    EXPECT_TRUE(history.startsWith("History")) << history.toStdString();
    const struct {
        const char* control;
        QAccessible::Role role;
        QString name;
        QString description;
    } cases[] = {
        { "dashboard.memoryPressure", QAccessible::Button, pressure, "Explain memory pressure" },
        { "dashboard.metricCards.battery", QAccessible::Button, battery, "Explain battery state" },
        { "dashboard.footer.history", QAccessible::Button, history, "View historical charts and trends" },
        { "dashboard.footer.incidents", QAccessible::Button, "Open incident timeline", {} },
        { "dashboard.header.settings", QAccessible::Button, "Open settings", {} },
        { "dashboard.recordingBar.name", QAccessible::EditableText, "Session name (optional)", {} },
        { "dashboard.recordingBar.record", QAccessible::Button, "Record", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        QAccessibleInterface* iface = accessible(find(c.control));
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        if (!c.description.isEmpty()) {
            EXPECT_EQ(iface->text(QAccessible::Description), c.description);
        }
    }
    // A button drawn by a card is one element: the card does not speak twice.
    EXPECT_EQ(accessible(find("dashboard.memoryPressure"))->childCount(), 0);
    EXPECT_EQ(accessible(find("dashboard.metricCards.battery"))->childCount(), 0);
    // Pressing it as an assistive technology does acts as a click.
    accessible(find("dashboard.memoryPressure"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(navigator.calls, QStringList { "insight" });

    // Recording: "Stop & Export" shows and reads with its ampersand, which
    // is no mnemonic.
    v.recordingBar()->startRecording();
    auto* stop = find<DashboardPillButton>("dashboard.recordingBar.stop");
    ASSERT_TRUE(stop && stop->isVisibleTo(&v));
    EXPECT_EQ(stop->title(), "Stop & Export");
    EXPECT_EQ(accessible(stop)->text(QAccessible::Name), "Stop & Export");
    // An empty mnemonic means the ampersand is shown literally and is not an accelerator.
    EXPECT_TRUE(QKeySequence::mnemonic(stop->text()).isEmpty());

    // Whatever the state, no control of the popover goes unnamed.
    for (QWidget* control : tabStops(v))
        EXPECT_FALSE(accessible(control)->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
}

TEST_F(DashboardViewTest, TabWalksTheControlsInLayoutOrderAndTheFocusIsAlwaysDrawn)
{
    // An alert first, so the banner's buttons are part of the Tab order.
    raiseAlert(800);
    DashboardView& v = makeView(DashboardStyle::detailed);
    v.finishAnimations();
    ASSERT_TRUE(shown("dashboard.alertBanner"));
    ASSERT_EQ(rows("dashboard.processCards.cpu").size(), 5u);
    QApplication::setActiveWindow(&v);
    // No focus, so the unfocused grab shows no focus frame for any control to compare against.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    const QImage unfocused = v.grab().toImage();
    QTest::keyClick(&v, Qt::Key_Tab);

    const std::vector<QWidget*> stops = tabStops(v);
    std::vector<QWidget*> visited;
    // At most one more Tab than there are stops; the walk ends when the focus returns to the first
    // control or is lost.
    for (std::size_t i = 0; i <= stops.size() && QApplication::focusWidget(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!visited.empty() && focus == visited.front())
            break;
        visited.push_back(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    ASSERT_FALSE(visited.empty());
    EXPECT_EQ(QApplication::focusWidget(), visited.front()); // round and back to the top
    EXPECT_EQ(visited.front()->objectName(), "dashboard.header.center");
    // Every control once.
    std::vector<QWidget*> sortedVisited = visited, sortedStops = stops;
    std::sort(sortedVisited.begin(), sortedVisited.end());
    std::sort(sortedStops.begin(), sortedStops.end());
    EXPECT_EQ(sortedVisited, sortedStops);

    for (std::size_t i = 0; i < visited.size(); ++i) {
        QWidget* focus = visited[i];
        SCOPED_TRACE(std::to_string(i) + " " + focus->objectName().toStdString());
        const QRect here = placeIn(v, focus);
        // Each control lies below the one before, or to its right.
        if (i > 0) {
            const QRect before = placeIn(v, visited[i - 1]);
            // Layout order: each control's top is no higher than the one before, or it lies past
            // that control's right edge on the same row.
            EXPECT_TRUE(here.top() >= before.top() || here.left() >= before.right())
                << visited[i - 1]->objectName().toStdString();
        }
        // And its focus shows: the pixels around it change.
        focus->setFocus(Qt::TabFocusReason);
        const QImage focused = v.grab().toImage();
        // A 2-pixel margin around the control, clipped to the image, must differ between the
        // unfocused and focused grabs.
        const QRect around = here.adjusted(-2, -2, 2, 2) & QRect(QPoint(0, 0), unfocused.size());
        bool changed = false;
        for (int y = around.top(); y <= around.bottom() && !changed; ++y)
            for (int x = around.left(); x <= around.right() && !changed; ++x)
                changed = unfocused.pixel(x, y) != focused.pixel(x, y);
        EXPECT_TRUE(changed);
    }
    // The process rows, above the recording bar, come before it.
    const auto at = [&](QWidget* widget) { return std::find(visited.begin(), visited.end(), widget) - visited.begin(); };
    EXPECT_LT(at(rows("dashboard.processCards.ram").back()), at(find("dashboard.recordingBar.name")));
    // The battery card comes before the first CPU row, which sits lower.
    EXPECT_LT(at(find("dashboard.metricCards.battery")), at(rows("dashboard.processCards.cpu").front()));
}

TEST_F(DashboardViewTest, ReturnAndSpacePressTheFocusedButtonAndRecordHandsTheFocusToStop)
{
    DashboardView& v = makeView(DashboardStyle::detailed);
    QApplication::setActiveWindow(&v);
    const struct {
        const char* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList calls;
    } cases[] = {
        { "dashboard.footer.history", Qt::Key_Return, {}, { "close", "center:history" } },
        { "dashboard.header.settings", Qt::Key_Enter, Qt::KeypadModifier, { "settings:none" } },
        { "dashboard.memoryPressure", Qt::Key_Space, {}, { "insight" } },
        { "dashboard.metricCards.battery", Qt::Key_Return, {}, { "insight" } },
        { "dashboard.statusStrip", Qt::Key_Space, {}, { "close", "center:overview" } },
        // Return with a modifier is not a press.
        { "dashboard.footer.history", Qt::Key_Return, Qt::ControlModifier, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + QKeySequence(c.key).toString().toStdString());
        navigator.calls.clear();
        QWidget* control = find(c.control);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        QTest::keyClick(control, c.key, c.modifiers);
        EXPECT_EQ(navigator.calls, c.calls);
    }
    // Return on the top CPU row opens that process's insight.
    auto* row = rows("dashboard.processCards.cpu").front();
    row->setFocus(Qt::TabFocusReason);
    navigator.calls.clear();
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_EQ(navigator.calls, QStringList { "insight" });

    // Return in the name field starts nothing; on Record it records, and the
    // focus goes to Stop & Export, then back to Record when it stops.
    auto* field = find("dashboard.recordingBar.name");
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(database.isRecording());
    QWidget* record = find("dashboard.recordingBar.record");
    record->setFocus(Qt::TabFocusReason);
    // Space on Record starts recording and moves the focus to Stop & Export.
    QTest::keyClick(record, Qt::Key_Space);
    ASSERT_TRUE(database.isRecording());
    EXPECT_EQ(QApplication::focusWidget(), find("dashboard.recordingBar.stop"));
    // Set before Return on Stop, because the fake dialog exports at once.
    saveDialog.path = folder.filePath(QStringLiteral("keys.csv"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(database.isRecording());
    // After stopping, the focus returns to Record.
    EXPECT_EQ(QApplication::focusWidget(), record);

    // Started by a click with the focus elsewhere, it leaves the focus there.
    find("dashboard.header.center")->setFocus(Qt::TabFocusReason);
    click("dashboard.recordingBar.record");
    ASSERT_TRUE(database.isRecording());
    EXPECT_EQ(QApplication::focusWidget(), find("dashboard.header.center"));
}

// At the card's real width every shown device keeps its symbol and its whole
// level (red at 20 or less), names give way first, and the devices that do
// not fit are summed up as "+N": none is lost in silence.
TEST_F(DashboardViewTest, BluetoothCardKeepsEveryShownLevelWholeAndSumsUpTheRest)
{
    // Names cycle through eight, with the index appended from the ninth on, so i = 8 gives "Desk
    // Keyboard8". Levels are (i × 37) mod 101, giving 0, 37, 74 and 10 for i = 0 to 3, so some
    // fall in the red range.
    const auto many = [](int count) {
        const QStringList names { "Desk Keyboard", "Travel Mouse", "Studio Headphones", "Game Controller",
                                  "Living Room Speaker", "Trackpad", "Pen", "Office Mouse" };
        QList<BluetoothDevice> devices;
        for (int i = 0; i < count; ++i)
            devices.append({ names[i % names.size()] + (i >= names.size() ? QString::number(i) : QString()),
                             std::int64_t((i * 37) % 101), true });
        return devices;
    };
    const struct {
        const char* what;
        QList<BluetoothDevice> devices;
        bool namesWhole;
    } cases[] = {
        { "three short names", { { "Keys", 64, true }, { "Mouse", 18, true }, { "Buds", -1, true } }, true },
        { "four long names", many(4), false },
        { "eight devices", many(8), false },
        { "thirty-two devices", many(32), false },
    };
    settings.showBluetoothDevices = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bluetooth.monitor->connectedDevices = c.devices;
        DashboardView& v = makeView(DashboardStyle::detailed);
        v.finishAnimations();
        ASSERT_TRUE(shown("dashboard.bluetooth"));
        auto* row = find("dashboard.bluetooth.devices");
        ASSERT_NE(row, nullptr);
        const QRect inRow = row->rect();

        int shownDevices = 0;
        for (QWidget* device : row->findChildren<QWidget*>(QStringLiteral("dashboard.bluetooth.device"))) {
            if (!device->isVisibleTo(row))
                continue;
            ++shownDevices;
            // Every shown device lies inside the card's row.
            EXPECT_TRUE(inRow.contains(device->geometry())) << "a device outside the card";
            const QString spoken = QAccessible::queryAccessibleInterface(device)->text(QAccessible::Name);
            // A device is matched by its spoken name, which equals the device name or starts with
            // it followed by ", "; the last match in the list wins.
            const BluetoothDevice* model = nullptr;
            for (const BluetoothDevice& d : c.devices)
                if (spoken.startsWith(d.name + QStringLiteral(", ")) || spoken == d.name)
                    model = &d;
            ASSERT_NE(model, nullptr) << spoken.toStdString();
            auto* level = device->findChild<ShrinkToFitLabel*>(QStringLiteral("dashboard.bluetooth.device.level"));
            if (model->batteryLevel < 0) {
                EXPECT_EQ(level, nullptr);
                continue;
            }
            ASSERT_NE(level, nullptr);
            EXPECT_TRUE(level->isVisibleTo(device));
            EXPECT_EQ(level->currentFit().lines, QStringList { QString::number(model->batteryLevel) + "%" });
            EXPECT_EQ(level->currentFit().scale, 1.0);
            // Red at 20% or less, the primary colour otherwise; each level shows whole at full
            // scale.
            EXPECT_EQ(level->color(), ViewColor(model->batteryLevel <= 20 ? NamedColor::Red : NamedColor::Primary));
            auto* name = device->findChild<ShrinkToFitLabel*>(QStringLiteral("dashboard.bluetooth.device.name"));
            ASSERT_NE(name, nullptr);
            // Only the short names must show untruncated; long names may give way.
            if (c.namesWhole) {
                EXPECT_FALSE(name->isVisibleTo(device) && name->currentFit().truncated) << spoken.toStdString();
            }
        }
        EXPECT_GT(shownDevices, 0);
        auto* more = find<ShrinkToFitLabel>("dashboard.bluetooth.more");
        ASSERT_NE(more, nullptr);
        // The devices not shown must be summed as "+N", and the sum must fit the card.
        const int hidden = int(c.devices.size()) - shownDevices;
        EXPECT_EQ(more->isVisibleTo(row), hidden > 0);
        if (hidden > 0) {
            EXPECT_EQ(more->text(), "+" + QString::number(hidden));
            EXPECT_TRUE(inRow.contains(more->geometry())) << "the sum outside the card";
            EXPECT_FALSE(more->currentFit().truncated);
        }
    }
}

// The first cycle only primes the counters; then 52 cycles follow, and at i = 20 the CPU reading
// fails, so the CPU history gains 51 readings while the network history holds more.
TEST_F(DashboardViewTest, BothActivityChartsShowAndNameTheSameSpanOfSampling)
{
    // Sampling as it starts: the first cycle only primes the counters and
    // has no CPU reading; later a CPU reading fails once.
    monitor.cpuHistory = QList<double>();
    monitor.networkHistory = QList<SystemMonitor::NetworkSample>();
    SystemMonitor::CycleResults cycle;
    cycle.network.upload = 1000;
    cycle.network.download = 5000;
    cycle.cpuUsage = std::nullopt;
    monitor.publish(cycle);
    for (int i = 0; i < 52; ++i) {
        cycle.cpuUsage = i == 20 ? std::nullopt : std::optional<double>(20 + i % 7);
        cycle.network.upload = 1000 + 10 * i;
        monitor.publish(cycle);
    }
    ASSERT_NE(monitor.cpuHistory.get().size(), monitor.networkHistory.get().size());
    makeView(DashboardStyle::detailed);
    const QString cpu = find<ShrinkToFitLabel>("dashboard.activityCharts.cpuSeconds")->text();
    const QString network = find<ShrinkToFitLabel>("dashboard.activityCharts.networkSeconds")->text();
    // 51 readings at 2 s each give "102s", and the network label names the same span.
    EXPECT_EQ(cpu, QString::number(51 * 2) + QLatin1Char('s'));
    EXPECT_EQ(network, cpu);
    // The charts draw that span: the newest entries of each history.
    const auto* cpuChart = find<SparklineView>("dashboard.activityCharts.cpuSparkline");
    const auto* networkChart = find<NetworkSparklineView>("dashboard.activityCharts.networkSparkline");
    ASSERT_TRUE(cpuChart && networkChart);
    // Both charts draw 51 points, and the network chart's are the newest samples of its history.
    EXPECT_EQ(cpuChart->data().size(), 51);
    EXPECT_EQ(networkChart->data().size(), 51);
    EXPECT_EQ(networkChart->data().back(), monitor.networkHistory.get().back());

    // Once both histories are full they cover the same last minute.
    for (int i = 0; i < 70; ++i) {
        cycle.cpuUsage = 30;
        monitor.publish(cycle);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.activityCharts.cpuSeconds")->text(), QStringLiteral("120s"));
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.activityCharts.networkSeconds")->text(), QStringLiteral("120s"));
}

TEST_F(DashboardViewTest, TheNetworkChartShowsItsSamplesWhileTheCpuHasNoReading)
{
    monitor.cpuHistory = QList<double>();
    monitor.networkHistory = QList<SystemMonitor::NetworkSample>();
    SystemMonitor::CycleResults cycle;
    cycle.cpuUsage = std::nullopt;
    // Three network samples with no CPU reading at all.
    for (int i = 0; i < 3; ++i) {
        cycle.network.upload = 1000 + 10 * i;
        monitor.publish(cycle);
    }
    ASSERT_TRUE(monitor.cpuHistory.get().isEmpty());
    makeView(DashboardStyle::detailed);
    const auto* networkChart = find<NetworkSparklineView>("dashboard.activityCharts.networkSparkline");
    ASSERT_TRUE(networkChart);
    EXPECT_EQ(networkChart->data().size(), 3);
    // Three samples at 2 s each give "6s", even though the CPU history is empty.
    EXPECT_EQ(find<ShrinkToFitLabel>("dashboard.activityCharts.networkSeconds")->text(), QStringLiteral("6s"));
}

// Until its first sample the network chart's place says "Waiting for
// samples": the popover's first stop reads it with the chart's title, and it
// is told where it appears while the popover is shown. Once a sample has
// come, or in a style without the chart, the stop reads as it always did.
TEST_F(DashboardViewTest, TheNetworkChartsWaitIsReadWithTheFirstStopUntilItsFirstSample)
{
    // An empty network history means the detailed chart's place waits for samples.
    monitor.networkHistory = QList<SystemMonitor::NetworkSample>();
    testsupport::AccessibleEventLog reader;
    DashboardView& v = makeView(DashboardStyle::compact);
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // Compact has no network chart, so the first stop reads only its own text.
    const QString own = testsupport::heardOnArrival(find("dashboard.header.center"));
    EXPECT_TRUE(own.startsWith(QStringLiteral("Open Corvanta Center")));
    EXPECT_FALSE(own.contains(QStringLiteral("Waiting")));

    // Switching to detailed adds the waiting chart, which is announced once and appended to the
    // first stop's text.
    settings.dashboardStyle = DashboardStyle::detailed;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testsupport::shownAnnouncements(&v).isEmpty(); }, 5000));
    const QString waiting = QStringLiteral("Network Activity. Waiting for samples.");
    EXPECT_EQ(testsupport::shownAnnouncements(&v), QStringList { waiting });
    EXPECT_EQ(testsupport::heardOnArrival(find("dashboard.header.center")),
              QStringLiteral("Open Corvanta Center ") + waiting);

    // The sections built anew show on the next pass of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("dashboard.activityCharts.waiting"); }, 5000));
    SystemMonitor::CycleResults cycle;
    cycle.network.upload = 1000;
    // The first network sample replaces the waiting note with the chart.
    monitor.publish(cycle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("dashboard.activityCharts.networkSparkline"); }, 5000));
    EXPECT_FALSE(shown("dashboard.activityCharts.waiting"));
    EXPECT_EQ(testsupport::heardOnArrival(find("dashboard.header.center")), own);
    // Still one announcement, so the sample's arrival added none.
    EXPECT_EQ(testsupport::shownAnnouncements(&v).size(), 1);
}

TEST_F(DashboardViewTest, TopProcessNamesGetTheSameRoomInBothColumnsAndTheirTipsNameThemWhole)
{
    // One process leads both columns: its memory figure is wider than its
    // CPU share, up to the widest either column shows (a share of many
    // cores, a figure just under a gigabyte written with its thousands).
    constexpr std::uint64_t MiB = 1024ull * 1024;
    struct Case {
        double cpu;
        std::uint64_t resident;
        const char* cpuShown;
        const char* ramShown;
    };
    // One process leads both columns. 4,980,000,000 bytes ÷ 2^30 ≈ 4.64 GB; 1023.9 MiB shows as
    // "1,023.9 MB" with a thousands separator; 1600% is a share spread over many cores.
    const Case cases[] = {
        { 95.0, std::uint64_t(608.1 * MiB), "95.0%", "608.1 MB" },
        { 0.4, std::uint64_t(999.9 * MiB), "0.4%", "999.9 MB" },
        { 250.0, 4'980'000'000, "250.0%", "4.64 GB" },
        { 100.0, std::uint64_t(1023.9 * MiB), "100.0%", "1,023.9 MB" },
        { 1600.0, std::uint64_t(123.45 * 1024 * MiB), "1600.0%", "123.45 GB" },
    };
    std::vector<ProcessRow*> cpuRows;
    std::vector<ProcessRow*> ramRows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ramShown);
        // PID 2101 leads both columns; PID 2202 has half its CPU share and little memory.
        const QList<ProcessDetail> all {
            process(2101, QStringLiteral("memory-hog-with-long-name"), c.cpu, 30.1, c.resident),
            process(2202, QStringLiteral("<b>x</b>"), c.cpu / 2, 0.5, 61'000'000),
        };
        monitor.allProcesses = all;
        monitor.topCPU = SystemMonitor::leaders(all, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(all, &ProcessDetail::ramUsage);
        makeView(DashboardStyle::detailed);
        cpuRows = rows("dashboard.processCards.cpu");
        ramRows = rows("dashboard.processCards.ram");
        ASSERT_EQ(cpuRows.size(), 2u);
        ASSERT_EQ(ramRows.size(), 2u);
        ASSERT_EQ(cpuRows[0]->usage(), QLatin1String(c.cpuShown));
        ASSERT_EQ(ramRows[0]->usage(), QLatin1String(c.ramShown));
        // The two columns' rows have the same width, so the name room is compared fairly.
        ASSERT_EQ(cpuRows[0]->width(), ramRows[0]->width());
        // Repainted at once, before the checks read the shown names and scales.
        for (ProcessRow* row : { cpuRows[0], cpuRows[1], ramRows[0], ramRows[1] })
            row->repaint();
        // Names get one room in both columns, and are cut alike, in the
        // middle; every figure stays whole and legible.
        EXPECT_TRUE(cpuRows[0]->shownName().contains(QChar(0x2026))) << cpuRows[0]->shownName().toStdString();
        EXPECT_EQ(ramRows[0]->shownName(), cpuRows[0]->shownName());
        for (ProcessRow* row : { cpuRows[1], ramRows[0], ramRows[1] })
            EXPECT_EQ(row->nameRoom(), cpuRows[0]->nameRoom()) << row->usage().toStdString();
        for (ProcessRow* row : { cpuRows[0], cpuRows[1], ramRows[0], ramRows[1] }) {
            EXPECT_EQ(row->shownUsage(), row->usage());
            EXPECT_GE(row->usageScale(), ProcessRow::kLeastUsageScale) << row->usage().toStdString();
        }
        // The column's figures are drawn at one size.
        EXPECT_EQ(cpuRows[1]->usageScale(), cpuRows[0]->usageScale());
        EXPECT_EQ(ramRows[1]->usageScale(), ramRows[0]->usageScale());
    }

    // The tip names the whole process first, escaped; readers hear the name
    // in the row's name and what a click does as its description.
    for (const ProcessRow* row : { cpuRows[0], cpuRows[1], ramRows[1] }) {
        SCOPED_TRACE(row->name().toStdString());
        // The tooltip is parsed as HTML, so its entities turn back into the literal name for
        // comparison.
        QTextDocument tip;
        tip.setHtml(row->toolTip());
        EXPECT_EQ(tip.toPlainText(),
                  ProcessNameText::sentence(ProcessNameText::isolated(row->name()))
                      + QStringLiteral("\nAI insight: tap to explain this process"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<ProcessRow*>(row))->text(QAccessible::Description),
                  QStringLiteral("AI insight: tap to explain this process"));
    }
}

} // namespace dashboardviewtest
