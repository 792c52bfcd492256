// What a screen reader reads in the popover's dashboard, in each style, with
// and without the alert banner and a recording: every text and figure the
// dashboard draws reaches the accessible tree, cards and gauges read as one
// element each, and decorative symbols are left out.
#include "AccessibleTree.h"

#include "app/DashboardServices.h"
#include "views/dashboard/DashboardNavigator.h"
#include "views/dashboard/DashboardSymbol.h"
#include "views/dashboard/DashboardView.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/DashboardActionLabel.h"
#include "views/kit/MemoryStatView.h"
#include "views/kit/MetricCard.h"
#include "views/kit/PremiumGauge.h"
#include "views/kit/PressureIndicator.h"
#include "platform/RunningSystem.h"
#include "views/kit/ProcessRow.h"
#include "views/kit/SessionCsvExport.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/SmartAlertBanner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Bytes in a binary gigabyte, so 16 * GiB below gives a RAM total of 17179869184 bytes.
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

// Answers each save request at once with an empty QString and shows nothing, so the test never
// waits on a dialog.
class NoSaveDialog final : public SaveFileDialog {
public:
    void ask(QWidget*, const Request&, std::function<void(const QString&)> done) override { done({}); }
};

// Builds a "User" process whose resident bytes are its RAM figure times 1e8, cut to a whole
// number: 9.5 gives 950000000.
ProcessDetail process(qint64 id, const QString& name, double cpu, double ram)
{
    ProcessDetail p;
    p.id = id;
    p.name = name;
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    p.residentBytes = std::uint64_t(ram * 1e8);
    p.kind = QStringLiteral("User");
    return p;
}

// Inherits DashboardServices as a protected base, which supplies the monitor, alerts and
// showDashboard that the test uses unqualified.
class DashboardAccessibilityTest : public ::testing::Test, protected DashboardServices {
protected:
    // Fills the monitor with fixed figures so that every card, gauge, chart and list has something
    // to draw and to read aloud.
    DashboardAccessibilityTest()
    {
        SystemMonitor& m = monitor;
        m.cpuUsage = 37.5;
        m.ramTotal = 16 * GiB;
        m.ramFree = 6.2 * GiB;
        m.ramActive = 5.1 * GiB;
        m.ramWired = 2.4 * GiB;
        m.ramCompressed = 1.1 * GiB;
        // 1.073741824 is GiB / 1e9, so the disk total is 270.55 * GiB bytes and the free space is
        // 194.72 * GiB bytes.
        m.diskTotal = 270.55e9 * 1.073741824;
        m.diskFree = 194.72e9 * 1.073741824;
        m.batteryPercentage = 82;
        m.memoryPressureLevel = MemoryPressureLevel::normal;
        m.estimatedMemoryPressureLevel = MemoryPressureLevel::normal;
        m.memoryPressurePercentage = 34;
        m.uploadSpeed = 1.25e6;
        m.downloadSpeed = 12.5e6;
        QList<double> cpu;
        QList<SystemMonitor::NetworkSample> network;
        // Thirty samples: CPU runs from 30 to 59, the first network field from 4e5 to 6.9e5, and
        // the second from 2e6 to 4.9e6.
        for (int i = 0; i < 30; ++i) {
            cpu << 30 + i;
            network << SystemMonitor::NetworkSample { 4e5 + i * 1e4, 2e6 + i * 1e5 };
        }
        m.cpuHistory = cpu;
        m.networkHistory = network;
        const QList<ProcessDetail> all { process(2101, QStringLiteral("firefox-esr"), 31.2, 9.5),
                                         process(2202, QStringLiteral("cc1plus"), 24.8, 6.1),
                                         process(2303, QStringLiteral("Xorg"), 6.3, 1.5) };
        m.allProcesses = all;
        // Both top lists come from the same three processes, ranked by the member that is passed
        // in.
        m.topCPU = SystemMonitor::leaders(all, &ProcessDetail::cpuUsage);
        m.topRAM = SystemMonitor::leaders(all, &ProcessDetail::ramUsage);
    }
    ~DashboardAccessibilityTest() override
    {
        // The view is freed first, then deferred deletions are flushed, so objects it left to
        // deleteLater go before the navigator, the dialog and the services are destroyed.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DashboardView& makeView(DashboardStyle style)
    {
        // Assigning replaces any earlier view, which is destroyed here, so only one dashboard
        // exists at a time.
        view = showDashboard(style, navigator, saveDialog);
        return *view;
    }

    void expectReadable(const char* state) { AccessibleTree::expectReadable(view.get(), state); }

    QuietNavigator navigator;
    NoSaveDialog saveDialog;
    // Declared after the navigator and the dialog it is given, so it would also be destroyed
    // before them.
    std::unique_ptr<DashboardView> view;
};

} // namespace

TEST_F(DashboardAccessibilityTest, EveryDrawnTextIsSpokenInEveryStyleWithBannerAndRecording)
{
    // Starts at 1000 and rises by 50 for each style, so each battery check gets a count that no
    // earlier call passed: 1050, then 1100, and so on.
    int cycles = 1000;
    for (const DashboardStyle style : DashboardStyles::allCases) {
        SCOPED_TRACE(DashboardStyles::rawValue(style).toStdString());
        // Clears the banner raised for the previous style, so that the "plain" state has none.
        alerts.dismissAlert();
        makeView(style);
        expectReadable("plain");

        alerts.checkBatteryLifecycle(cycles += 50, std::nullopt);
        // Lets queued work run so that the banner is shown before the checks.
        QCoreApplication::processEvents();
        ASSERT_TRUE(view->findChild<SmartAlertBanner*>() && view->findChild<SmartAlertBanner*>()->isVisibleTo(view.get()));
        expectReadable("with the alert banner");

        auto* record = view->findChild<QAbstractButton*>(QStringLiteral("dashboard.recordingBar.record"));
        ASSERT_TRUE(record);
        // Starts a recording, so the recording bar's widgets are in the tree for the third check.
        record->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(view->findChild<QWidget*>(QStringLiteral("dashboard.recordingBar.recording"))->isVisibleTo(view.get()));
        expectReadable("while recording");
        // Stops the recording before the next style's view is made.
        view->findChild<QAbstractButton*>(QStringLiteral("dashboard.recordingBar.stop"))->click();
        QCoreApplication::processEvents();
    }
}

// The elements the Parts name, with the label they give or, where they give
// none, the visible texts in order.
TEST_F(DashboardAccessibilityTest, CardsGaugesRowsAndCaptionsReadAsTheirLabels)
{
    // Only the detailed style is walked here.
    makeView(DashboardStyle::detailed);
    const AccessibleNode tree = AccessibleTree::walk(view.get());
    // Dumped once so that each failure message can show the whole tree.
    const std::string listing = tree.dump().toStdString();

    // One element per card, childless. (The pressure indicator is read as the name of the button that holds it.)
    for (const char* name : { "dashboard.metricCards.disk", "dashboard.metricCards.network" }) {
        const AccessibleNode* card = tree.findObject(QString::fromLatin1(name));
        ASSERT_TRUE(card) << name << "\n" << listing;
        // A card with the StaticText role and no children is read as one element.
        EXPECT_EQ(card->role, QAccessible::StaticText) << name;
        EXPECT_TRUE(card->children.empty()) << name;
    }
    auto* disk = view->findChild<MetricCard*>(QStringLiteral("dashboard.metricCards.disk"));
    const MetricCard::Content& content = disk->content();
    ASSERT_TRUE(content.detail);
    // The disk card's name is its label, value and detail joined by ", ".
    EXPECT_EQ(tree.findObject(QStringLiteral("dashboard.metricCards.disk"))->name,
              content.label + ", " + content.value + ", " + *content.detail);

    // Each gauge is matched to its node by objectName; its name comes from
    // PremiumGauge::accessibilityLabel, and its value starts with the title.
    for (auto* gauge : view->findChildren<PremiumGauge*>()) {
        const AccessibleNode* node = tree.findObject(gauge->objectName());
        ASSERT_TRUE(node) << gauge->objectName().toStdString();
        EXPECT_EQ(node->name, PremiumGauge::accessibilityLabel(gauge->subtitle(), gauge->title(), gauge->unit(), gauge->detail()));
        EXPECT_TRUE(node->value.startsWith(gauge->title())) << "the figure is the gauge's value";
        EXPECT_TRUE(node->children.empty());
    }

    // The pressure card is one button read by its indicator's label.
    EXPECT_TRUE(tree.find(QAccessible::Button,
                          PressureIndicator::accessibilityLabel(MemoryPressureLevel::normal, MemoryPressureLevel::normal, 34,
                                                                RunningSystem::name())))
        << listing;
    // The section captions are read as plain static texts.
    for (const char* caption : { "Top CPU", "Top RAM", "CPU History", "Network Activity" })
        EXPECT_TRUE(tree.find(QAccessible::StaticText, QString::fromLatin1(caption))) << caption << "\n" << listing;
    EXPECT_TRUE(tree.find(QAccessible::Chart, QStringLiteral("CPU activity chart"))) << listing;
    EXPECT_TRUE(tree.find(QAccessible::Chart, QStringLiteral("Network activity chart"))) << listing;

    // A process row reads rank, name and usage, and can be pressed.
    auto* row = view->findChild<ProcessRow*>(QStringLiteral("dashboard.processRow"));
    ASSERT_TRUE(row);
    // The row is found through a label built from its own rank, name and usage, and it must offer
    // the press action.
    const AccessibleNode* rowNode = tree.find(QAccessible::Button, ProcessRow::accessibilityLabel(row->rank(), row->name(), row->usage()));
    ASSERT_TRUE(rowNode) << listing;
    EXPECT_TRUE(rowNode->actions.contains(QAccessibleActionInterface::pressAction()));

    // Decorative symbols are not in the tree.
    for (const AccessibleNode* node : tree.all())
        EXPECT_NE(node->role, QAccessible::Graphic) << node->dump().toStdString();
    // Each symbol still has an accessible interface, but that interface reports the invisible
    // state, which keeps it out of what is read.
    for (auto* symbol : view->findChildren<DashboardSymbol*>()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(symbol);
        ASSERT_TRUE(iface);
        EXPECT_TRUE(iface->state().invisible);
    }
}
